#pragma once

#include <string>

namespace eng {

/// Where the lines of a label sit across its width.
enum class TextHAlignment { Left, Center, Right };
/// Where the block of lines sits in a label's height; only a label with dimensions has room to move it.
enum class TextVAlignment { Top, Center, Bottom };

/// Which glyphs a font prepares when a label is made. Glyphs missing from the atlas are always rasterised
/// as the text needs them, so `Custom` with an empty set prepares nothing ahead.
enum class GlyphCollection { Dynamic, Custom };

/// How a TrueType label is made, shared by many labels. A label copies it when it is made; changing the
/// record afterwards changes only labels made later.
struct TTFConfig {
    /// A font file looked up through the asset search path; empty (or not a font file name) means the
    /// system font.
    std::string fontFilePath;
    /// In points; glyphs are rasterised at this size times the window's density.
    int fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::Dynamic;
    /// UTF-8 text whose glyphs `Custom` rasterises when the label is made.
    std::string customGlyphs;
    /// A black outline of this width in points; 0 for none. `Label::enableOutline` sets its colour.
    int outlineSize = 0;

    bool operator==(const TTFConfig&) const = default;
};

}  // namespace eng
