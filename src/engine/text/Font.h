#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

/// The bytes of a font file, shared by its faces at every size.
struct FontFileData {
    std::vector<std::uint8_t> bytes;
};

/// A glyph's coverage, one byte a pixel, rows from the top; `left` and `top` place its top-left corner
/// relative to the pen on the baseline (y up), in pixels.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
};

/// One font file at one pixel size. Measures are in pixels. Made and kept by the `FontCache`; labels hold
/// the fonts they use. Engine thread only.
class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// The glyph of a code point; 0 when the font lacks it.
    [[nodiscard]] unsigned glyphIndex(char32_t c) const;
    [[nodiscard]] float advance(unsigned glyph) const;
    /// The kerning adjustment between two glyphs (usually 0 or negative).
    [[nodiscard]] float kerning(unsigned left, unsigned right) const;
    [[nodiscard]] float ascender() const { return ascender_; }
    [[nodiscard]] float descender() const { return descender_; }
    [[nodiscard]] float lineHeight() const { return lineHeight_; }
    /// Rasterises a glyph, grown by an outline of `outline` pixels when that is above 0. False when the
    /// glyph cannot be rendered; a glyph without ink (a space) gives an empty bitmap and true.
    [[nodiscard]] bool rasterise(unsigned glyph, float outline, GlyphBitmap& out) const;

    /// Unique among all fonts made in this process, so that glyph keys never mix fonts.
    [[nodiscard]] int id() const { return id_; }
    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] int pixelSize() const { return pixelSize_; }

  private:
    friend class FontCache;
    struct Face;
    Font(std::unique_ptr<Face> face, std::string file, int pixelSize);

    std::unique_ptr<Face> face_;
    std::string file_;
    int pixelSize_;
    int id_;
    float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
    mutable std::unordered_map<unsigned, float> advances_;
};

/// The fonts in use, by file and pixel size. A font name is either a font file (".ttf", ".ttc", ".otf",
/// found through the asset search path) or anything else, which means the system font (WenQuanYi Micro Hei:
/// "fonts/wqy-microhei.ttc" in the assets, else the system's copy). A font file that is missing or cannot
/// be read is reported once and replaced by the system font. Engine thread only.
class FontCache {
  public:
    static FontCache& getInstance();

    /// The font for a name at a pixel size; null only when not even the system font can be loaded.
    [[nodiscard]] std::shared_ptr<Font> font(std::string_view fontName, int pixelSize);
    [[nodiscard]] std::shared_ptr<Font> systemFont(int pixelSize);
    /// True when the name ends in a font file extension (any case).
    [[nodiscard]] static bool isFontFileName(std::string_view fontName);
    /// Forgets every font and file; fonts still held stay valid for their holders.
    void clear();

  private:
    FontCache() = default;
    [[nodiscard]] std::shared_ptr<FontFileData> loadFile(const std::string& path);
    [[nodiscard]] std::string resolve(std::string_view fontName);
    [[nodiscard]] std::shared_ptr<Font> open(const std::string& path, int pixelSize);

    std::unordered_map<std::string, std::string> resolved_;  // font name -> file path, "" for the system font
    std::unordered_map<std::string, std::shared_ptr<FontFileData>> files_;
    std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;  // "path|size"
    std::string systemPath_;
};

inline constexpr std::string_view kSystemFontAsset = "fonts/wqy-microhei.ttc";
inline constexpr std::string_view kSystemFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

}  // namespace eng
