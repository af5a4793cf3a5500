#include "engine/render/Scale9Sprite.h"

#include <algorithm>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

Scale9Sprite* Scale9Sprite::create() {
    return eng::create<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    Scale9Sprite* sprite = eng::create<Scale9Sprite>();
    if (sprite)
        sprite->initWithFile(file, capInsets);
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    Scale9Sprite* sprite = eng::create<Scale9Sprite>();
    if (sprite)
        sprite->initWithSpriteFrameName(name, capInsets);
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return frame ? eng::create<Scale9Sprite>(frame, capInsets) : nullptr;
}

bool Scale9Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Scale9Sprite::init(SpriteFrame* frame, const Rect& capInsets) {
    if (!init())
        return false;
    capInsets_ = capInsets;
    setSpriteFrame(frame);
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);  // a failure is reported there
    return init(texture ? SpriteFrame::createWithTexture(texture) : nullptr, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return init(SpriteFrameCache::getInstance().getSpriteFrameByName(name), capInsets);
}

Size Scale9Sprite::getOriginalSize() const {
    return frame_ ? frame_->getOriginalSize() : Size();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    bool sized = getContentSize().width > 0 || getContentSize().height > 0;
    frame_ = frame;
    if (frame && !sized)
        Node::setContentSize(getOriginalSize());
    updatePatches();
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    capInsets_ = capInsets;
    updatePatches();
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updatePatches();
}

void Scale9Sprite::updateColor() {}

namespace {

// Splits a length into its three slices: the two caps keep their size unless they do not fit, when they
// shrink in proportion; the middle takes the rest.
std::array<float, 4> slices(float capLow, float capHigh, float length) {
    float caps = capLow + capHigh;
    if (caps > length && caps > 0) {
        capLow *= length / caps;
        capHigh *= length / caps;
    }
    return {0, capLow, length - capHigh, length};
}

}  // namespace

void Scale9Sprite::updatePatches() {
    quads_.clear();
    if (!frame_)
        return;
    Size original = getOriginalSize();
    Rect insets = capInsets_;
    if (insets == Rect())  // unset; a centre of no width or height is a line of pixels, stretched
        insets = Rect(original.width / 3, original.height / 3, original.width / 3, original.height / 3);
    // Insets count y from the picture's top, as images do; the patches count it from the bottom.
    float left = clampf(insets.getMinX(), 0, original.width);
    float right = clampf(original.width - insets.getMaxX(), 0, original.width - left);
    float top = clampf(insets.getMinY(), 0, original.height);
    float bottom = clampf(original.height - insets.getMaxY(), 0, original.height - top);

    std::array<float, 4> srcX{0, left, original.width - right, original.width};
    std::array<float, 4> srcY{0, bottom, original.height - top, original.height};
    Size size = getContentSize();
    std::array<float, 4> dstX = slices(left, right, size.width);
    std::array<float, 4> dstY = slices(bottom, top, size.height);

    // A trimmed frame stores only part of its picture; patches are cut down to that part.
    Rect stored = frame_->getRect();
    Vec2 offset = frame_->getOffset();
    Rect part((original.width - stored.size.width) / 2 + offset.x,
              (original.height - stored.size.height) / 2 + offset.y, stored.size.width, stored.size.height);
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t col = 0; col < 3; ++col)
            addPatch(Rect(srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]),
                     Rect(dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]), part);
}

namespace {

/// One side of a patch: the stretch of the picture it shows and where that lands.
struct Span {
    float source0, source1, target0, target1;
};

// Cuts a patch's source range down to the stored part of the picture and maps it onto the target range. A
// source of no length is one line of pixels stretched over the whole target.
std::optional<Span> clipSpan(float source0, float source1, float part0, float part1, float target0,
                             float target1) {
    if (target1 <= target0 || source1 < source0)
        return std::nullopt;
    if (source1 == source0) {
        if (source0 < part0 || source0 > part1)
            return std::nullopt;
        return Span{source0, source0, target0, target1};
    }
    float lo = std::max(source0, part0), hi = std::min(source1, part1);
    if (hi <= lo)
        return std::nullopt;  // transparent margin of a trimmed frame
    float scale = (target1 - target0) / (source1 - source0);
    return Span{lo, hi, target0 + (lo - source0) * scale, target0 + (hi - source0) * scale};
}

}  // namespace

void Scale9Sprite::addPatch(const Rect& source, const Rect& target, const Rect& part) {
    auto x = clipSpan(source.getMinX(), source.getMaxX(), part.getMinX(), part.getMaxX(), target.getMinX(),
                      target.getMaxX());
    auto y = clipSpan(source.getMinY(), source.getMaxY(), part.getMinY(), part.getMaxY(), target.getMinY(),
                      target.getMaxY());
    if (!x || !y)
        return;
    float density = frame_->getTexture()->getDensity();
    auto corner = [&](bool right, bool top) {
        Vertex v;
        v.x = right ? x->target1 : x->target0;
        v.y = top ? y->target1 : y->target0;
        Vec2 uv = frame_->texCoordAt(((right ? x->source1 : x->source0) - part.getMinX()) * density,
                                     ((top ? y->source1 : y->source0) - part.getMinY()) * density);
        v.u = uv.x, v.v = uv.y;
        return v;
    };
    quads_.push_back({corner(false, false), corner(true, false), corner(false, true), corner(true, true)});
}

void Scale9Sprite::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    if (!frame_ || quads_.empty())
        return;
    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    for (Quad& q : quads_) q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    renderer.addQuads(quads_.data(), quads_.size(), transform, frame_->getTexture(), nullptr, blend_);
}

}  // namespace eng
