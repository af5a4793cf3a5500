/*
 * Shows a texture or an atlas frame as a single quad in node space. Setting a picture, from
 * whatever source, ends in `setSpriteFrame(SpriteFrame*)`, which stores the frame with its
 * texture, takes over the picture's size and has `updateQuad` compute corners and texture
 * coordinates. Size and flip changes recompute the quad as well, while `draw` only fills in the
 * colour and passes the quad on. `updateQuad` tests the frame and `draw` tests the texture, so the
 * two are set and cleared together.
 */
#include "engine/render/Sprite.h"

#include <tuple>
#include <utility>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng {

Sprite* Sprite::create() {
    return eng::create<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = eng::create<Sprite>();
    if (sprite)
        sprite->initWithFile(file);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* sprite = eng::create<Sprite>();
    if (sprite)
        sprite->initWithSpriteFrameName(name);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return frame ? eng::create<Sprite>(frame) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return texture ? eng::create<Sprite>(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated) {
    if (!texture)
        return nullptr;
    Sprite* sprite = eng::create<Sprite>();
    if (sprite)
        sprite->initWithTexture(texture, rectInPixels, rotated);
    return sprite;
}

// The `initWith...` methods run this first, so initialising a sprite again drops its old picture.
// Flips, blending and program state are left as they are.
bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    texture_ = nullptr;
    frame_ = nullptr;
    updateQuad();
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    if (!file.empty() && file[0] == '#')
        return initWithSpriteFrameName(file.substr(1));
    Texture2D* texture = TextureCache::getInstance().addImage(file);  // a failure is reported there
    // A failed load still runs the plain `init`, so the result tells whether the node was set up,
    // not whether the picture was found.
    return texture ? initWithTexture(texture) : init();
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    return frame ? initWithSpriteFrame(frame) : init();
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init())
        return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture || !init())
        return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated) {
    if (!texture || !init())
        return false;
    setSpriteFrame(SpriteFrame::createWithTexture(texture, rectInPixels, rotated));
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    // The raw pointer is still used after the assignment to `frame_`; this reference keeps the
    // frame alive until the call returns.
    Ref<SpriteFrame> keep = frame;
    frame_ = frame;
    texture_ = frame->getTexture();
    // Calls the base directly, since the override would build the quad a second time. The size
    // must be in place before `updateQuad`, which derives its scale from it.
    Node::setContentSize(frame->getOriginalSize());
    updateQuad();
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        // Clearing leaves the content size as it was.
        texture_ = nullptr;
        frame_ = nullptr;
        updateQuad();
        return;
    }
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    // A file that does not load leaves the current picture in place, unlike a null texture, which
    // clears it.
    if (texture)
        setTexture(texture);
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped)
        return;
    flippedX_ = flipped;
    updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped)
        return;
    flippedY_ = flipped;
    updateQuad();
}

void Sprite::setGLProgram(GLProgram* program) {
    programState_ = GLProgramState::getOrCreateWithGLProgram(program);
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateQuad();
}

// Nothing to store: `draw` reads the displayed colour and opacity afresh each time.
void Sprite::updateColor() {}

void Sprite::updateQuad() {
    // Without a frame the quad stays at its default values.
    quad_ = Quad{};
    if (!frame_)
        return;
    Size content = getContentSize();
    Size original = frame_->getOriginalSize();
    Rect rect = frame_->getRect();
    Vec2 offset = frame_->getOffset();
    // The content size stretches the full picture, trimmed margins included. With a 100 wide
    // original, a 60 wide stored part, offset 10 and content width 200, `sx` is 2, `x0` is (20 +
    // 10) * 2 = 60 and `x1` is 180. An original without width gives scale 0 instead of a division
    // by zero.
    float sx = original.width > 0 ? content.width / original.width : 0;
    float sy = original.height > 0 ? content.height / original.height : 0;
    // A trimmed frame sits inside its full picture, moved from the centre by its offset.
    float x0 = ((original.width - rect.size.width) / 2 + offset.x) * sx;
    float y0 = ((original.height - rect.size.height) / 2 + offset.y) * sy;
    float x1 = x0 + rect.size.width * sx, y1 = y0 + rect.size.height * sy;
    // Mirrors about the middle of the content, because a trimmed part may lie off centre: 60..180
    // in a width of 200 becomes 20..140. The pair is computed from the old values before either is
    // assigned.
    if (flippedX_)
        std::tie(x0, x1) = std::pair(content.width - x1, content.width - x0);
    if (flippedY_)
        std::tie(y0, y1) = std::pair(content.height - y1, content.height - y0);

    // Corners are in points, but `texCoordAt` takes pixels, hence the pixel rectangle here.
    const Rect& px = frame_->getRectInPixels();
    Vec2 uvBL = frame_->texCoordAt(0, 0), uvBR = frame_->texCoordAt(px.size.width, 0);
    Vec2 uvTL = frame_->texCoordAt(0, px.size.height),
         uvTR = frame_->texCoordAt(px.size.width, px.size.height);
    // The mirrored corners still run from left to right, so the picture itself is turned over by
    // exchanging texture coordinates.
    if (flippedX_)
        std::swap(uvBL, uvBR), std::swap(uvTL, uvTR);
    if (flippedY_)
        std::swap(uvBL, uvTL), std::swap(uvBR, uvTR);

    auto corner = [](float x, float y, Vec2 uv) {
        Vertex v;
        v.x = x, v.y = y, v.u = uv.x, v.v = uv.y;
        return v;
    };
    quad_ = Quad{corner(x0, y0, uvBL), corner(x1, y0, uvBR), corner(x0, y1, uvTL), corner(x1, y1, uvTR)};
}

void Sprite::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    if (!texture_)
        return;
    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    // Written on every draw, as `updateQuad` resets the colours along with the rest of the quad.
    quad_.bl.color = quad_.br.color = quad_.tl.color = quad_.tr.color = color;
    renderer.addQuad(quad_, transform, texture_, programState_, blend_);
}

}  // namespace eng
