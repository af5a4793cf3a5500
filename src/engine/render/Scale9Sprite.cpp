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
    return frame_ ? frame_->getRect().size : Size();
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

    float density = frame_->getTexture()->getDensity();
    auto corner = [&](int i, int j) {
        Vertex v;
        v.x = dstX[std::size_t(i)];
        v.y = dstY[std::size_t(j)];
        Vec2 uv = frame_->texCoordAt(srcX[std::size_t(i)] * density, srcY[std::size_t(j)] * density);
        v.u = uv.x, v.v = uv.y;
        return v;
    };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (dstX[std::size_t(col + 1)] - dstX[std::size_t(col)] <= 0)
                continue;
            if (dstY[std::size_t(row + 1)] - dstY[std::size_t(row)] <= 0)
                continue;
            quads_.push_back(
                {corner(col, row), corner(col + 1, row), corner(col, row + 1), corner(col + 1, row + 1)});
        }
    }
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
