#include "engine/render/Scale9Sprite.h"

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
    if (insets.size.width <= 0 || insets.size.height <= 0)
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

void Scale9Sprite::addPatch(const Rect& source, const Rect& target, const Rect& part) {
    if (target.size.width <= 0 || target.size.height <= 0 || source.size.width <= 0 ||
        source.size.height <= 0)
        return;
    float x0 = std::max(source.getMinX(), part.getMinX()), x1 = std::min(source.getMaxX(), part.getMaxX());
    float y0 = std::max(source.getMinY(), part.getMinY()), y1 = std::min(source.getMaxY(), part.getMaxY());
    if (x1 <= x0 || y1 <= y0)
        return;  // transparent margin of a trimmed frame
    float sx = target.size.width / source.size.width, sy = target.size.height / source.size.height;
    float density = frame_->getTexture()->getDensity();
    auto corner = [&](float x, float y) {
        Vertex v;
        v.x = target.getMinX() + (x - source.getMinX()) * sx;
        v.y = target.getMinY() + (y - source.getMinY()) * sy;
        Vec2 uv = frame_->texCoordAt((x - part.getMinX()) * density, (y - part.getMinY()) * density);
        v.u = uv.x, v.v = uv.y;
        return v;
    };
    quads_.push_back({corner(x0, y0), corner(x1, y0), corner(x0, y1), corner(x1, y1)});
}

void Scale9Sprite::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    if (!frame_ || quads_.empty())
        return;
    std::uint8_t a = getDisplayedOpacity();
    const Color3B& c = getDisplayedColor();
    auto mul = [a](std::uint8_t v) { return std::uint8_t((unsigned(v) * a + 127) / 255); };
    Color4B color(mul(c.r), mul(c.g), mul(c.b), a);
    for (Quad& q : quads_) q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    renderer.addQuads(quads_.data(), quads_.size(), transform, frame_->getTexture(), nullptr, blend_);
}

}  // namespace eng
