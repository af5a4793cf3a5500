/*
 * Turns text into a row of cells cut from a character-map picture and draws them as quads. Both
 * factories lead to one layout path, because an image file is first wrapped in a frame covering
 * its texture. The text and spacing setters rerun relayout, which rebuilds cells_ and the content
 * size in points. At draw time StoredPart and cellQuad convert those cells to pixels of what the
 * frame stores, so cells_ must be current before drawing.
 */
#include "engine/text/LabelAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/text/TextColour.h"
#include "engine/text/Utf8.h"

namespace eng {

LabelAtlas* LabelAtlas::create(std::string_view text, std::string_view charMapFile, float itemWidth,
                               float itemHeight, char32_t startChar) {
    // The qualification matters: a plain create here would find this class's own static function.
    return eng::create<LabelAtlas>(text, charMapFile, itemWidth, itemHeight, startChar);
}

LabelAtlas* LabelAtlas::createWithFrame(std::string_view text, SpriteFrame* frame, float itemWidth,
                                        float itemHeight, char32_t startChar) {
    return eng::create<LabelAtlas>(text, frame, itemWidth, itemHeight, startChar);
}

LabelAtlas::LabelAtlas() = default;
LabelAtlas::~LabelAtlas() = default;

bool LabelAtlas::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2{0.5f, 0.5f});
    return true;
}

bool LabelAtlas::init(std::string_view text, std::string_view charMapFile, float itemWidth, float itemHeight,
                      char32_t startChar) {
    // A map that cannot be loaded has been reported; the label then stays empty rather than failing.
    Texture2D* texture = TextureCache::getInstance().addImage(std::string(charMapFile));
    return init(text, texture ? SpriteFrame::createWithTexture(texture) : nullptr, itemWidth, itemHeight,
                startChar);
}

bool LabelAtlas::init(std::string_view text, SpriteFrame* frame, float itemWidth, float itemHeight,
                      char32_t startChar) {
    if (!init())
        return false;
    frame_ = frame;
    texture_ = frame ? frame->getTexture() : nullptr;
    // Negative sizes become 0, for which relayout makes no cells, so the label is empty and has no
    // size.
    itemSize_ = Size{std::max(0.0f, itemWidth), std::max(0.0f, itemHeight)};
    startChar_ = startChar;
    text_ = std::string(text);
    relayout();
    return true;
}

Texture2D* LabelAtlas::getTexture() const {
    return texture_.get();
}

void LabelAtlas::setString(std::string_view text) {
    // Equal text needs no new layout, since a change of spacing runs relayout itself.
    if (text == text_)
        return;
    text_ = std::string(text);
    relayout();
}

void LabelAtlas::setSpacing(float spacing) {
    spacing_ = spacing;
    relayout();
}

// Nothing to refresh: draw reads the displayed colour and opacity afresh and no quads are kept
// between frames.
void LabelAtlas::updateColor() {}

// The map is read in the frame's untrimmed picture: `columns` cells a row, from the top-left corner.
void LabelAtlas::relayout() {
    cells_.clear();
    if (frame_ && itemSize_.width > 0 && itemSize_.height > 0) {
        Size picture = frame_->getOriginalSize();
        if (picture.width <= 0 || picture.height <= 0)
            picture = frame_->getRect().size;
        // A map whose size is a whole number of cells but for rounding still holds its last row and column.
        constexpr float kWholeCell = 0.001f;
        // For example, a picture 99.995 wide with cells of 10 gives 9.9995, which would floor to 9
        // columns without the tolerance and gives 10 with it.
        auto columns = static_cast<long>(std::floor(picture.width / itemSize_.width + kWholeCell));
        auto rows = static_cast<long>(std::floor(picture.height / itemSize_.height + kWholeCell));
        float x = 0;
        for (char32_t c : decodeUtf8(text_)) {
            // Subtracting as signed values makes a character before startChar_ negative, instead
            // of wrapping round to a huge index.
            long index = static_cast<long>(c) - static_cast<long>(startChar_);
            if (index < 0 || columns <= 0 || index >= columns * rows)
                continue;  // not in the map: skipped
            // With startChar_ '0', 4 columns and cells of 10 x 20, '7' has index 7: column 3, row
            // 1, so its source starts at (30, 20).
            Rect source{static_cast<float>(index % columns) * itemSize_.width,
                        static_cast<float>(index / columns) * itemSize_.height, itemSize_.width,
                        itemSize_.height};
            cells_.push_back({source, x});
            x += itemSize_.width + spacing_;
        }
    }
    if (cells_.empty()) {
        setContentSize(Size{});
        return;
    }
    // Measured from the last cell, so no spacing trails it: three cells of 10 with spacing 2 start
    // at 0, 12 and 24, giving 34. Strongly negative spacing can take this below zero, hence the
    // clamp.
    float width = cells_.back().x + itemSize_.width;
    setContentSize(Size{std::max(0.0f, width), itemSize_.height});
}

// Where a frame's stored (possibly trimmed) part lies in its picture, in pixels from the picture's
// lower-left corner.
struct LabelAtlas::StoredPart {
    float density = 1;
    float pictureHeight = 0;
    Rect rect;

    explicit StoredPart(const SpriteFrame& frame) : density(frame.getTexture()->getDensity()) {
        Size picture = frame.getOriginalSizeInPixels();
        Rect stored = frame.getRectInPixels();
        if (picture.width <= 0 || picture.height <= 0)
            picture = stored.size;
        // The offset runs between the centres of picture and stored part: a part 60 wide in a
        // picture of 100 with offset 5 starts at 20 + 5 = 25.
        Vec2 offset = frame.getOffsetInPixels();
        pictureHeight = picture.height;
        rect =
            Rect{(picture.width - stored.size.width) / 2 + offset.x,
                 (picture.height - stored.size.height) / 2 + offset.y, stored.size.width, stored.size.height};
    }
};

// The cell's quad, cut to what the frame stores; false when nothing of it is stored.
bool LabelAtlas::cellQuad(const Cell& cell, const StoredPart& part, Color4B colour, Quad& out) const {
    float d = part.density;
    // The cell in the stored part's pixels, y up.
    float left = cell.source.getMinX() * d - part.rect.getMinX();
    // Cells count y downwards from the picture's top, so the lower edge is found by subtracting
    // from its height.
    float bottom = part.pictureHeight - cell.source.getMaxY() * d - part.rect.getMinY();
    float right = left + cell.source.size.width * d, top = bottom + cell.source.size.height * d;
    float cl = std::clamp(left, 0.0f, part.rect.size.width),
          cr = std::clamp(right, 0.0f, part.rect.size.width);
    float cb = std::clamp(bottom, 0.0f, part.rect.size.height),
          ct = std::clamp(top, 0.0f, part.rect.size.height);
    // A cell wholly in the trimmed margin has both edges clamped to the same side, leaving no
    // width or height.
    if (cr <= cl || ct <= cb)
        return false;
    // Back to points, keeping the cut where it was: with left -4 and density 2, the quad starts 2
    // points into the cell.
    float x0 = cell.x + (cl - left) / d, x1 = cell.x + (cr - left) / d;
    float y0 = (cb - bottom) / d, y1 = (ct - bottom) / d;
    // Each corner is looked up separately because a frame rotated in its atlas swaps the texture
    // axes.
    Vec2 bl = frame_->texCoordAt(cl, cb), br = frame_->texCoordAt(cr, cb);
    Vec2 tl = frame_->texCoordAt(cl, ct), tr = frame_->texCoordAt(cr, ct);
    out = Quad{{x0, y0, colour, bl.x, bl.y},
               {x1, y0, colour, br.x, br.y},
               {x0, y1, colour, tl.x, tl.y},
               {x1, y1, colour, tr.x, tr.y}};
    return true;
}

void LabelAtlas::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    // Cells exist only if there was a frame at layout, so this test also covers the dereference of
    // frame_ below.
    if (cells_.empty() || !texture_)
        return;
    StoredPart part(*frame_);
    float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    // The blend mode expects colour already scaled by alpha; unscaled, a fading label would look
    // too bright.
    Color4B colour = premultiplied(Color4B{getDisplayedColor()}, opacity);
    std::vector<Quad> quads;
    quads.reserve(cells_.size());
    for (const Cell& cell : cells_) {
        Quad quad;
        if (cellQuad(cell, part, colour, quad))
            quads.push_back(quad);
    }
    renderer.addQuads(quads.data(), quads.size(), transform, texture_.get(), nullptr,
                      BlendFunc::ALPHA_PREMULTIPLIED);
}

}  // namespace eng
