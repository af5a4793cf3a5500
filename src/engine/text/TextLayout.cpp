#include "engine/text/TextLayout.h"

#include <algorithm>
#include <array>

namespace eng {
namespace {

struct CodeRange {
    char32_t first, last;
};

// Scripts written without spaces between words: a line may end between any two of their characters.
constexpr std::array kWideRanges{
    CodeRange{0x1100, 0x11FF},    // Hangul jamo
    CodeRange{0x2E80, 0x2FDF},    // CJK radicals
    CodeRange{0x3000, 0x30FF},    // CJK punctuation, kana
    CodeRange{0x3100, 0x31FF},    // bopomofo, kana extensions
    CodeRange{0x3200, 0x4DBF},    // enclosed CJK, extension A
    CodeRange{0x4E00, 0x9FFF},    // CJK unified ideographs
    CodeRange{0xAC00, 0xD7AF},    // Hangul syllables
    CodeRange{0xF900, 0xFAFF},    // compatibility ideographs
    CodeRange{0xFE30, 0xFE4F},    // compatibility forms
    CodeRange{0xFF00, 0xFFEF},    // full-width forms
    CodeRange{0x20000, 0x3FFFF},  // supplementary ideographs
};

// Punctuation that closes a phrase and so never begins a line.
constexpr std::u32string_view kClosingPunctuation =
    U",.!?;:)]}%\u3001\u3002\uFF0C\uFF0E\uFF01\uFF1F\uFF1B\uFF1A\uFF09\u300D\u300F\u3011\u300B\u3009";

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

bool isClosing(char32_t c) {
    return kClosingPunctuation.find(c) != std::u32string_view::npos;
}

// May a line end just before position i (i > 0)?
bool canBreakBefore(std::u32string_view text, std::size_t i) {
    char32_t before = text[i - 1], here = text[i];
    if (isSpace(here) || isClosing(here))
        return false;
    if (isSpace(before))
        return true;
    return isWideScript(before) || isWideScript(here);
}

class LineBreaker {
  public:
    LineBreaker(std::u32string_view text, const std::vector<float>& advances, float maxWidth)
        : text_(text), advances_(advances), maxWidth_(maxWidth) {}

    std::vector<LineRange> run() {
        if (text_.empty())
            return {};
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == U'\n') {
                endLine(i, i + 1);
                continue;
            }
            while (overflows(i)) wrapBefore(i);
            if (i > start_ && canBreakBefore(text_, i))
                breakAt_ = i;
            width_ += advance(i);
        }
        lines_.push_back({start_, text_.size(), width_});
        return std::move(lines_);
    }

  private:
    [[nodiscard]] float advance(std::size_t i) const { return i < advances_.size() ? advances_[i] : 0.0f; }

    [[nodiscard]] float widthOf(std::size_t begin, std::size_t end) const {
        float w = 0;
        for (std::size_t i = begin; i < end; ++i) w += advance(i);
        return w;
    }

    // Adding character i would push a line that already holds something past the wrap width.
    [[nodiscard]] bool overflows(std::size_t i) const {
        constexpr float kTolerance = 0.01f;
        return maxWidth_ > 0 && i > start_ && !isSpace(text_[i]) &&
               width_ + advance(i) > maxWidth_ + kTolerance;
    }

    void endLine(std::size_t end, std::size_t next) {
        lines_.push_back({start_, end, widthOf(start_, end)});
        start_ = next;
        width_ = 0;
        breakAt_ = 0;
    }

    // Ends the line at its last break opportunity (or just before i, for a word longer than the line) and
    // starts the next line on the first character after the spaces there.
    void wrapBefore(std::size_t i) {
        std::size_t cut = canBreakBefore(text_, i) ? i : (breakAt_ > start_ ? breakAt_ : i);
        std::size_t end = cut;
        while (end > start_ && isSpace(text_[end - 1])) --end;
        std::size_t next = cut;
        while (next < i && isSpace(text_[next])) ++next;
        lines_.push_back({start_, end, widthOf(start_, end)});
        start_ = next;
        width_ = widthOf(next, i);
        breakAt_ = 0;
        for (std::size_t j = next + 1; j < i; ++j)
            if (canBreakBefore(text_, j))
                breakAt_ = j;
    }

    std::u32string_view text_;
    const std::vector<float>& advances_;
    float maxWidth_;
    std::vector<LineRange> lines_;
    std::size_t start_ = 0;
    float width_ = 0;
    std::size_t breakAt_ = 0;  // the latest position in the line before which it may end; 0: none yet
};

float alignedX(TextHAlignment alignment, float boxWidth, float lineWidth) {
    switch (alignment) {
        case TextHAlignment::Left:
            return 0;
        case TextHAlignment::Center:
            return (boxWidth - lineWidth) / 2;
        case TextHAlignment::Right:
            return boxWidth - lineWidth;
    }
    return 0;
}

bool isPrintable(char32_t c) {
    return c >= U' ' && !isSpace(c) && c != 0x7F;
}

}  // namespace

bool isWideScript(char32_t c) {
    return std::any_of(kWideRanges.begin(), kWideRanges.end(),
                       [c](const CodeRange& r) { return c >= r.first && c <= r.last; });
}

std::vector<LineRange> breakLines(std::u32string_view text, const std::vector<float>& advances,
                                  float maxWidth) {
    return LineBreaker(text, advances, maxWidth).run();
}

TextBlock layOutText(std::u32string_view text, const std::vector<float>& advances,
                     const std::vector<float>& kerning, const LineMetrics& metrics,
                     const LayoutOptions& options) {
    std::vector<float> widths(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        widths[i] = (i < advances.size() ? advances[i] : 0.0f) + (i < kerning.size() ? kerning[i] : 0.0f);

    TextBlock block;
    block.lines = breakLines(text, widths, options.maxWidth);
    float widest = 0;
    for (const LineRange& line : block.lines) widest = std::max(widest, line.width);
    float boxWidth = options.boxWidth > 0 ? options.boxWidth : widest;

    float lineHeight = options.lineHeight > 0 ? options.lineHeight : metrics.lineHeight;
    float band = metrics.ascender - metrics.descender;
    float baselineInBox = (lineHeight - band) / 2 + metrics.ascender;
    float step = lineHeight + options.lineSpacing;

    for (std::size_t n = 0; n < block.lines.size(); ++n) {
        const LineRange& line = block.lines[n];
        float x = alignedX(options.hAlignment, boxWidth, line.width);
        float baseline = static_cast<float>(n) * step + baselineInBox;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (isPrintable(text[i]))
                block.glyphs.push_back({i, x, baseline});
            x += widths[i];
        }
    }
    std::size_t count = block.lines.size();
    float height = count == 0 ? 0
                              : static_cast<float>(count) * lineHeight +
                                    static_cast<float>(count - 1) * options.lineSpacing;
    block.size = Size{boxWidth, std::max(0.0f, height)};
    return block;
}

}  // namespace eng
