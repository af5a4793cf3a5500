/*
 * Opens font files with FreeType, measures and rasterises their glyphs, and keeps what it has
 * loaded. A request goes from name to path, from path to file bytes, and from path and pixel size
 * to a Font; where a step fails, the system font is tried. Sizes of one file share its bytes.
 * Caches and faces are used without a lock, and even const methods change them, so calls must come
 * from one thread at a time.
 */
#include "engine/text/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {

constexpr float k26Dot6 = 64.0f;
constexpr float k16Dot16 = 65536.0f;
// The size at which a font file is first opened, only to see that it is a font.
constexpr int kProbePixelSize = 16;
// NO_BITMAP passes over bitmaps embedded in a scalable font, so that its glyphs come as outlines
// that can be stroked.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;

// Null when FreeType cannot start, which open checks. The library is not shut down, as a face may
// still be released late in the process.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

int nextFontId() {
    static int id = 0;
    return ++id;
}

// Expects one byte of coverage a pixel. Rows lie pitch bytes apart, which can exceed the width:
// with width 5 and pitch 8, row 2 starts at byte 16 and lands at 10. A blank glyph gives an empty
// buffer.
void copyBitmap(const FT_Bitmap& bitmap, int left, int top, GlyphBitmap& out) {
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = left;
    out.top = top;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(row, row + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
}

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    std::shared_ptr<FontFileData> data;  // FreeType reads the face from these bytes
    ~Face() {
        if (face)
            FT_Done_Face(face);
    }
};

// The face must already have its pixel size set, since the branch for fonts that do not scale
// reads f->size.
Font::Font(std::unique_ptr<Face> face, std::string file, int pixelSize)
    : face_(std::move(face)), file_(std::move(file)), pixelSize_(pixelSize), id_(nextFontId()) {
    FT_Face f = face_->face;
    if (FT_IS_SCALABLE(f) && f->units_per_EM > 0) {
        // Design measures rather than the hinted ones, so that a text measures the same at every density.
        float perUnit = static_cast<float>(pixelSize) / static_cast<float>(f->units_per_EM);
        // At 32 pixels and 2048 units per em a unit is 1/64 pixel, so an ascender of 1900 becomes
        // 29.6875.
        ascender_ = static_cast<float>(f->ascender) * perUnit;
        descender_ = static_cast<float>(f->descender) * perUnit;
        lineHeight_ = static_cast<float>(f->height) * perUnit;
    } else {
        const FT_Size_Metrics& m = f->size->metrics;
        ascender_ = static_cast<float>(m.ascender) / k26Dot6;
        descender_ = static_cast<float>(m.descender) / k26Dot6;
        lineHeight_ = static_cast<float>(m.height) / k26Dot6;
    }
}

Font::~Font() = default;

// Gives 0 when the font lacks the character; kerning treats that index as having no pairs.
unsigned Font::glyphIndex(char32_t c) const {
    return FT_Get_Char_Index(face_->face, c);
}

float Font::advance(unsigned glyph) const {
    auto it = advances_.find(glyph);
    if (it != advances_.end())
        return it->second;
    // Unhinted, for the same reason as the line measures.
    float value = 0;
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_HINTING, &advance) == 0)
        value = static_cast<float>(advance) / k16Dot16;
    // A failed lookup is stored as 0 too, so FreeType is asked once per glyph.
    advances_.emplace(glyph, value);
    return value;
}

float Font::kerning(unsigned left, unsigned right) const {
    if (!FT_HAS_KERNING(face_->face) || left == 0 || right == 0)
        return 0;
    FT_Vector delta{};
    // Unfitted keeps the fraction: a delta of -96 is -1.5 pixels.
    if (FT_Get_Kerning(face_->face, left, right, FT_KERNING_UNFITTED, &delta) != 0)
        return 0;
    return static_cast<float>(delta.x) / k26Dot6;
}

// Without an outline the glyph is rendered in the face's own slot; with one, a copy is taken,
// stroked and rendered. out is written only on success.
bool Font::rasterise(unsigned glyph, float outline, GlyphBitmap& out) const {
    FT_Face face = face_->face;
    if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0)
        return false;
    if (outline <= 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        copyBitmap(face->glyph->bitmap, face->glyph->bitmap_left, face->glyph->bitmap_top, out);
        return true;
    }
    FT_Glyph shape = nullptr;
    if (FT_Get_Glyph(face->glyph, &shape) != 0)
        return false;
    FT_Stroker stroker = nullptr;
    bool ok = FT_Stroker_New(library(), &stroker) == 0;
    if (ok) {
        // The radius is in 1/64 pixel: an outline of 1.5 gives 96.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(outline * k26Dot6)),
                       FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        // The outer border, filled, is the glyph grown by the outline on every side.
        ok = FT_Glyph_StrokeBorder(&shape, stroker, false, true) == 0 &&
             FT_Glyph_To_Bitmap(&shape, FT_RENDER_MODE_NORMAL, nullptr, true) == 0;
        FT_Stroker_Done(stroker);
    }
    if (ok) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(shape);
        copyBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top, out);
    }
    // The copy from FT_Get_Glyph is owned here. The calls above free the glyph they replace, so
    // one release is left, on success and failure alike.
    FT_Done_Glyph(shape);
    return ok;
}

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

// "Title.TTF" counts as a file; "Sans" has no dot, and resolve then gives an empty path without a
// report.
bool FontCache::isFontFileName(std::string_view fontName) {
    auto dot = fontName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string ext(fontName.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == "ttf" || ext == "ttc" || ext == "otf";
}

std::shared_ptr<FontFileData> FontCache::loadFile(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end())
        return it->second;
    auto data = std::make_shared<FontFileData>();
    data->bytes = FileUtils::getInstance().getDataFromFile(path);
    if (data->bytes.empty())
        data.reset();
    // A failure is stored as null, so a missing file is not read again until clear.
    files_.emplace(path, data);
    return data;
}

std::shared_ptr<Font> FontCache::open(const std::string& path, int pixelSize) {
    std::string key = path + "|" + std::to_string(pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    std::shared_ptr<FontFileData> data = loadFile(path);
    if (!data || !library())
        return nullptr;
    auto face = std::make_unique<Font::Face>();
    face->data = data;
    // FreeType does not copy the bytes, so data must outlive the face. Index 0 takes the first
    // font of a collection.
    if (FT_New_Memory_Face(library(), data->bytes.data(), static_cast<FT_Long>(data->bytes.size()), 0,
                           &face->face) != 0) {
        // Keeps ~Face from releasing a face that was not opened.
        face->face = nullptr;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(std::max(1, pixelSize))) != 0)
        return nullptr;
    std::shared_ptr<Font> font(new Font(std::move(face), path, pixelSize));
    fonts_.emplace(key, font);
    return font;
}

std::string FontCache::resolve(std::string_view fontName) {
    if (!isFontFileName(fontName))
        return {};
    std::string name(fontName);
    auto it = resolved_.find(name);
    if (it != resolved_.end())
        return it->second;
    std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        reportMissing(AssetKind::Font, name);
    } else if (!loadFile(path)) {
        reportBadAsset(AssetKind::Font, name, "the file cannot be read; using the system font");
        path.clear();
    } else if (!open(path, kProbePixelSize)) {
        reportBadAsset(AssetKind::Font, name, "not a font that can be read; using the system font");
        path.clear();
    }
    // Empty paths are stored as well, so a bad name is reported once and then falls back quietly
    // until clear.
    resolved_.emplace(name, path);
    return path;
}

std::shared_ptr<Font> FontCache::systemFont(int pixelSize) {
    if (systemPath_.empty()) {
        systemPath_ = FileUtils::getInstance().fullPathForFilename(kSystemFontAsset);
        if (systemPath_.empty())
            systemPath_ = kSystemFontPath;
    }
    std::shared_ptr<Font> font = open(systemPath_, pixelSize);
    if (!font) {
        // Not reset by clear, so the report comes once in the process; the caller still gets null
        // each time.
        static bool reported = false;
        if (!reported)
            reportBadAsset(AssetKind::Font, systemPath_, "the system font cannot be loaded");
        reported = true;
    }
    return font;
}

std::shared_ptr<Font> FontCache::font(std::string_view fontName, int pixelSize) {
    std::string path = resolve(fontName);
    // A file that opened at the probe size can still refuse this one, as a bitmap font has fixed
    // sizes.
    if (!path.empty())
        if (std::shared_ptr<Font> font = open(path, pixelSize))
            return font;
    return systemFont(pixelSize);
}

// Fonts already handed out live on with their bytes through shared pointers; the next request
// makes a new Font with a new id.
void FontCache::clear() {
    resolved_.clear();
    files_.clear();
    fonts_.clear();
    systemPath_.clear();
}

}  // namespace eng
