#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/TextTypes.h"

namespace eng {

/// One line of a text, as a range of its code points. `end` excludes the line break and any spaces at
/// which the line was wrapped; spaces before a hard break or at the end of the text stay and count.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0;

    bool operator==(const LineRange&) const = default;
};

/// True for the scripts that wrap between any two characters (Chinese, Japanese kana, Korean syllables,
/// full-width forms).
[[nodiscard]] bool isWideScript(char32_t c);

/// Splits `text` into lines. `advances[i]` is the width of code point i. A `maxWidth` of 0 or less breaks
/// only at line breaks ('\n'). Otherwise a line ends at the last opportunity before it would exceed
/// `maxWidth`: after a run of spaces, or beside a wide-script character (never before closing punctuation).
/// A word longer than a line breaks at the letter that overflows. Spaces alone never start a new line.
/// An empty text has no lines; a text ending in '\n' ends with an empty line.
[[nodiscard]] std::vector<LineRange> breakLines(std::u32string_view text, const std::vector<float>& advances,
                                                float maxWidth);

/// What `layOutText` places, in points, measured from the text block's top-left corner, y down.
struct PlacedGlyph {
    std::size_t index = 0;  // into the text
    float penX = 0;         // pen position at the glyph's origin
    float baseline = 0;     // distance of the line's baseline below the block's top
};

struct TextBlock {
    std::vector<LineRange> lines;
    std::vector<PlacedGlyph> glyphs;  // printable code points only; spaces and breaks take room, no glyph
    Size size;                        // width of the widest line (or the wrap box), height of all lines
};

/// Font measures a layout needs, in points.
struct LineMetrics {
    float ascender = 0;    // above the baseline
    float descender = 0;   // below the baseline, negative
    float lineHeight = 0;  // baseline to baseline
};

struct LayoutOptions {
    float maxWidth = 0;  // wrap width; 0: no wrapping
    float boxWidth = 0;  // width to align in; 0: the widest line
    TextHAlignment hAlignment = TextHAlignment::Left;
    float lineHeight = 0;  // 0: the font's
    float lineSpacing = 0;
};

/// Lays out lines: each line's box is `lineHeight` high with the font's ascender-to-descender band centred in
/// it, lines follow each other with `lineSpacing` between them, and each line is aligned in the box width.
/// `kerning[i]` is the adjustment between code point i - 1 and i (0 for the first).
[[nodiscard]] TextBlock layOutText(std::u32string_view text, const std::vector<float>& advances,
                                   const std::vector<float>& kerning, const LineMetrics& metrics,
                                   const LayoutOptions& options);

}  // namespace eng
