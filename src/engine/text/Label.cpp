#include "engine/text/Label.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "engine/core/Diagnostics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextColour.h"
#include "engine/text/TextLayout.h"
#include "engine/text/Utf8.h"

namespace eng {
namespace {

constexpr int kTabSpaces = 4;
constexpr float kSmallestFontSize = 1;  // points; smaller or negative sizes draw at this one

struct ResolvedGlyph {
    const Font* font = nullptr;  // null: takes room, draws nothing (line breaks, tabs, control characters)
    unsigned glyph = 0;
};

// A glyph that no font has is reported once per code point, however many labels show it.
void reportMissingGlyph(char32_t c, const Font& font) {
    static std::unordered_set<char32_t> reported;
    if (!reported.insert(c).second)
        return;
    char name[48];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    reportMissing(AssetKind::Glyph,
                  std::string(name) + " '" + encodeUtf8(std::u32string(1, c)) + "' in " + font.file());
}

float pixelsPerPoint() {
    float scale = Director::getInstance()->getPixelsPerPoint();
    return scale > 0 ? scale : 1.0f;
}

// The text colour tinted by the node's colour.
Color4B tinted(Color4B text, Color3B tint) {
    auto channel = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); };
    return {channel(text.r, tint.r), channel(text.g, tint.g), channel(text.b, tint.b), text.a};
}

}  // namespace

/// What a label keeps between layout and drawing: its fonts, the glyph of each code point, the laid-out
/// block and, once drawn, its quads by atlas page.
class LabelRenderData {
  public:
    std::shared_ptr<Font> font;
    std::shared_ptr<Font> fallback;
    float scale = 0;           // pixels per point the fonts were chosen for
    float pointsPerPixel = 1;  // font size over the font's pixel size
    std::u32string codepoints;
    std::vector<ResolvedGlyph> resolved;
    TextBlock block;
    LineMetrics metrics;
    Vec2 textTopLeft;  // in the node, y up

    struct Run {
        int page = 0;
        std::vector<Quad> quads;
    };
    std::vector<Run> runs;
    std::vector<AtlasGlyph> placed;  // each glyph, then its outline when there is one
    std::uint64_t atlasGeneration = 0;
    bool quadsDirty = true;

    /// Measures every code point, resolving its glyph first.
    void measure(std::vector<float>& advances, std::vector<float>& kerning);
    /// Adds one layer of quads (glyphs, outlines or shadow): placement `layer` of each glyph's `stride`.
    void addLayer(int layer, int stride, Color4B colour, Vec2 offset);

  private:
    [[nodiscard]] Quad glyphQuad(const AtlasGlyph& a, const PlacedGlyph& g, Color4B colour,
                                 Vec2 offset) const;
};

// ----- Creation -----

Label* Label::createWithTTF(const TTFConfig& config, std::string_view text, TextHAlignment hAlignment,
                            float maxLineWidth) {
    return eng::create<Label>(config, text, hAlignment, maxLineWidth);
}

Label* Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    TTFConfig config;
    config.fontFilePath = std::string(fontFile);
    config.fontSize = static_cast<int>(std::lround(fontSize));
    Label* label = eng::create<Label>(config, std::string_view{}, hAlignment, 0.0f);
    if (!label)
        return nullptr;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->vAlign_ = vAlignment;
    label->text_ = std::string(text);
    label->relayout();
    return label;
}

Label* Label::createWithSystemFont(std::string_view text, std::string_view fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    // A name that is no font file means the system font; a font file is used as with createWithTTF.
    return createWithTTF(text, FontCache::isFontFileName(fontName) ? fontName : std::string_view{}, fontSize,
                         dimensions, hAlignment, vAlignment);
}

Label* Label::create() {
    return eng::create<Label>();
}

Label::Label() : data_(std::make_unique<LabelRenderData>()) {}
Label::~Label() = default;

bool Label::init() {
    return init(TTFConfig{}, {}, TextHAlignment::Left, 0);
}

bool Label::init(const TTFConfig& config, std::string_view text, TextHAlignment hAlignment,
                 float maxLineWidth) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2{0.5f, 0.5f});
    config_ = config;
    fontSize_ = static_cast<float>(config.fontSize);
    outlineWidth_ = config.outlineSize;
    hAlign_ = hAlignment;
    maxLineWidth_ = maxLineWidth;
    text_ = std::string(text);
    relayout();
    if (config.glyphs == GlyphCollection::Custom && !config.customGlyphs.empty())
        prepareGlyphs(config.customGlyphs);
    return true;
}

// ----- Setters -----

void Label::setString(std::string_view text) {
    if (text == text_)
        return;
    text_ = std::string(text);
    relayout();
}

int Label::getStringNumLines() const {
    return static_cast<int>(data_->block.lines.size());
}

void Label::setTTFConfig(const TTFConfig& config) {
    config_ = config;
    fontSize_ = static_cast<float>(config.fontSize);
    outlineWidth_ = config.outlineSize;
    relayout();
}

void Label::setFontName(std::string_view fontName) {
    config_.fontFilePath = FontCache::isFontFileName(fontName) ? std::string(fontName) : std::string();
    relayout();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    config_.fontSize = static_cast<int>(std::lround(size));
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    data_->quadsDirty = true;
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    hAlign_ = hAlignment;
    vAlign_ = vAlignment;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    hAlign_ = hAlignment;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    vAlign_ = vAlignment;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size{std::max(0.0f, width), std::max(0.0f, height)};
    relayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    return lineHeight_ > 0 ? lineHeight_ : data_->metrics.lineHeight;
}

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    relayout();
}

void Label::enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(0, width);
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    relayout();
}

void Label::disableEffect() {
    outlineWidth_ = 0;
    shadow_ = false;
    relayout();
}

void Label::updateColor() {
    data_->quadsDirty = true;
}

// ----- Layout -----

void Label::chooseFonts() {
    LabelRenderData& d = *data_;
    d.scale = pixelsPerPoint();
    float size = std::max(fontSize_, kSmallestFontSize);
    int pixelSize = std::max(1, static_cast<int>(std::lround(size * d.scale)));
    d.font = FontCache::getInstance().font(config_.fontFilePath, pixelSize);
    d.fallback = FontCache::getInstance().systemFont(pixelSize);
    d.pointsPerPixel = size / static_cast<float>(pixelSize);
}

namespace {
ResolvedGlyph resolveGlyph(const LabelRenderData& d, char32_t c) {
    if (c < U' ' || c == 0x7F)
        return {};
    if (unsigned g = d.font->glyphIndex(c))
        return {d.font.get(), g};
    if (d.fallback)
        if (unsigned g = d.fallback->glyphIndex(c))
            return {d.fallback.get(), g};
    reportMissingGlyph(c, *d.font);
    return {d.font.get(), 0};  // the font's blank box
}
}  // namespace

void LabelRenderData::measure(std::vector<float>& advances, std::vector<float>& kerning) {
    float spaceAdvance = font->advance(font->glyphIndex(U' ')) * pointsPerPixel;
    advances.assign(codepoints.size(), 0);
    kerning.assign(codepoints.size(), 0);
    resolved.reserve(codepoints.size());
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        char32_t c = codepoints[i];
        ResolvedGlyph r = resolveGlyph(*this, c);
        resolved.push_back(r);
        if (c == U'\t')
            advances[i] = spaceAdvance * kTabSpaces;
        if (!r.font)
            continue;
        advances[i] = r.font->advance(r.glyph) * pointsPerPixel;
        if (i > 0 && resolved[i - 1].font == r.font)
            kerning[i] = r.font->kerning(resolved[i - 1].glyph, r.glyph) * pointsPerPixel;
    }
}

void Label::relayout() {
    LabelRenderData& d = *data_;
    chooseFonts();
    d.codepoints = decodeUtf8(text_);
    d.resolved.clear();
    d.block = {};
    d.quadsDirty = true;
    if (!d.font) {
        setContentSize(dimensions_);
        return;
    }
    float ppp = d.pointsPerPixel;
    d.metrics = {d.font->ascender() * ppp, d.font->descender() * ppp, d.font->lineHeight() * ppp};
    std::vector<float> advances, kerning;
    d.measure(advances, kerning);

    LayoutOptions options;
    options.maxWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    options.boxWidth = dimensions_.width;
    options.hAlignment = hAlign_;
    options.lineHeight = lineHeight_;
    options.lineSpacing = lineSpacing_;
    d.block = layOutText(d.codepoints, advances, kerning, d.metrics, options);
    placeBlock();
    placeGlyphs();
}

namespace {
// Where the top of a text block of `textHeight` lies in a box of `boxHeight`, measured from the box's bottom.
float alignedTop(TextVAlignment alignment, float boxHeight, float textHeight) {
    switch (alignment) {
        case TextVAlignment::Top:
            return boxHeight;
        case TextVAlignment::Center:
            return (boxHeight + textHeight) / 2;
        case TextVAlignment::Bottom:
            return textHeight;
    }
    return boxHeight;
}
}  // namespace

// Sizes the node around the text and its effects, or to the dimensions, and places the text block in it.
void Label::placeBlock() {
    LabelRenderData& d = *data_;
    Size text = d.block.size;
    if (text.width == 0 && text.height == 0 && dimensions_.width == 0 && dimensions_.height == 0) {
        d.textTopLeft = {};
        setContentSize(Size{});
        return;
    }
    auto outline = static_cast<float>(outlineWidth_);
    float shadowX = shadow_ ? shadowOffset_.width : 0, shadowY = shadow_ ? shadowOffset_.height : 0;
    float padLeft = outline + std::max(0.0f, -shadowX), padBottom = outline + std::max(0.0f, -shadowY);
    Size size{text.width + 2 * outline + std::abs(shadowX), text.height + 2 * outline + std::abs(shadowY)};
    if (dimensions_.width > 0) {
        size.width = dimensions_.width;
        padLeft = 0;
    }
    float top = padBottom + text.height;
    if (dimensions_.height > 0) {
        size.height = dimensions_.height;
        top = alignedTop(vAlign_, dimensions_.height, text.height);
    }
    d.textTopLeft = Vec2{padLeft, top};
    setContentSize(size);
}

void Label::prepareGlyphs(std::string_view text) {
    if (!data_->font)
        return;
    std::vector<GlyphAtlas::Request> requests;
    for (char32_t c : decodeUtf8(text)) {
        ResolvedGlyph r = resolveGlyph(*data_, c);
        if (r.font)
            requests.push_back({r.font, r.glyph, 0});
    }
    (void)GlyphAtlas::getInstance().place(requests);
}

// ----- Drawing -----

// Glyphs are placed in the atlas as soon as the text is laid out, so that the labels made or changed during
// a frame have all added their glyphs before the first of them draws and uploads the page.
void Label::placeGlyphs() {
    LabelRenderData& d = *data_;
    GlyphAtlas& atlas = GlyphAtlas::getInstance();
    d.placed.clear();
    d.quadsDirty = true;
    d.atlasGeneration = atlas.generation();
    if (!d.font || d.block.glyphs.empty())
        return;
    float outlinePixels = static_cast<float>(outlineWidth_) / d.pointsPerPixel;
    std::vector<GlyphAtlas::Request> requests;
    requests.reserve(d.block.glyphs.size() * (outlineWidth_ > 0 ? 2 : 1));
    for (const PlacedGlyph& g : d.block.glyphs) {
        const ResolvedGlyph& r = d.resolved[g.index];
        requests.push_back({r.font, r.glyph, 0});
        if (outlineWidth_ > 0)
            requests.push_back({r.font, r.glyph, outlinePixels});
    }
    d.placed = atlas.place(requests);
    // Placing may itself have started the atlas again; these placements belong to the pages as they are now.
    d.atlasGeneration = atlas.generation();
}

// Layers beneath first: shadow (of the outlined shape when there is an outline), outline, glyphs.
void Label::buildQuads() {
    LabelRenderData& d = *data_;
    d.runs.clear();
    d.quadsDirty = false;
    if (d.placed.empty())
        return;
    float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    int stride = outlineWidth_ > 0 ? 2 : 1;
    int shapeLayer = stride - 1;
    if (shadow_)
        d.addLayer(shapeLayer, stride, premultiplied(shadowColor_, opacity),
                   Vec2{shadowOffset_.width, shadowOffset_.height});
    if (outlineWidth_ > 0)
        d.addLayer(1, stride, premultiplied(outlineColor_, opacity), Vec2{});
    d.addLayer(0, stride, premultiplied(tinted(textColor_, getDisplayedColor()), opacity), Vec2{});
}

// Quads of one page in a row share a draw call.
void LabelRenderData::addLayer(int layer, int stride, Color4B colour, Vec2 offset) {
    for (std::size_t n = 0; n < block.glyphs.size(); ++n) {
        const AtlasGlyph& a = placed[n * stride + layer];
        if (a.width == 0 || a.height == 0)
            continue;
        if (runs.empty() || runs.back().page != a.page)
            runs.push_back({a.page, {}});
        runs.back().quads.push_back(glyphQuad(a, block.glyphs[n], colour, offset));
    }
}

Quad LabelRenderData::glyphQuad(const AtlasGlyph& a, const PlacedGlyph& g, Color4B colour,
                                Vec2 offset) const {
    // Pen and baseline on whole pixels keep the rasterised glyphs sharp.
    auto snap = [this](float v) { return std::round(v * scale) / scale; };
    float ppp = pointsPerPixel;
    float x0 = snap(textTopLeft.x + g.penX + offset.x) + static_cast<float>(a.left) * ppp;
    float y1 = snap(textTopLeft.y - g.baseline + offset.y) + static_cast<float>(a.top) * ppp;
    float x1 = x0 + static_cast<float>(a.width) * ppp, y0 = y1 - static_cast<float>(a.height) * ppp;
    constexpr auto page = static_cast<float>(GlyphAtlas::kPageSize);
    float u0 = static_cast<float>(a.x) / page, u1 = static_cast<float>(a.x + a.width) / page;
    float v0 = static_cast<float>(a.y) / page, v1 = static_cast<float>(a.y + a.height) / page;
    return Quad{{x0, y0, colour, u0, v1},
                {x1, y0, colour, u1, v1},
                {x0, y1, colour, u0, v0},
                {x1, y1, colour, u1, v0}};
}

void Label::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    if (data_->scale != pixelsPerPoint())
        relayout();
    else if (data_->atlasGeneration != GlyphAtlas::getInstance().generation())
        placeGlyphs();
    if (data_->quadsDirty)
        buildQuads();
    // The atlas holds premultiplied coverage, so adding means adding the colour as it stands.
    BlendFunc blend = blend_ == BlendFunc::ADDITIVE ? BlendFunc{1, 1} : blend_;
    for (const LabelRenderData::Run& run : data_->runs) {
        Texture2D* texture = GlyphAtlas::getInstance().texture(run.page);
        renderer.addQuads(run.quads.data(), run.quads.size(), transform, texture, nullptr, blend);
    }
}

}  // namespace eng
