/*
 * Builds sprites from a frame, lets an effect supply their program state, and skips the draw call
 * while the quad lies off screen. The visibility answer is cached in the sprite: draw works it out
 * again only when the flags report a changed transform or content size, and other frames reuse the
 * last result.
 */
#include "ui/common/ShaderSprite.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "ui/common/Effect.h"

namespace {

/// Whether the sprite's content box, through the transform, meets the part of the world on screen.
bool isOnScreen(const eng::Renderer& renderer, const eng::Size& size, const glm::mat4& transform) {
    const glm::vec4 corners[] = {
        transform * glm::vec4(0, 0, 0, 1), transform * glm::vec4(size.width, 0, 0, 1),
        transform * glm::vec4(0, size.height, 0, 1), transform * glm::vec4(size.width, size.height, 0, 1)};
    // The box grows round all four corners because a rotated quad has no fixed lowest or leftmost
    // one; a turned sprite may therefore count as visible when only its box touches the screen.
    float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const auto& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    const eng::Rect& visible = renderer.getVisibleRect();
    if (visible.size.width <= 0 || visible.size.height <= 0)
        return true;  // no screen rectangle known: draw
    return visible.intersectsRect(eng::Rect(left, bottom, right - left, top - bottom));
}

}  // namespace

ShaderSprite* ShaderSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    auto* sprite = new ShaderSprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

void ShaderSprite::setEffect(Effect* effect) {
    if (m_defaultEffect == effect)
        return;
    // The target is set before the program state is read below; a null effect skips this and
    // clears both.
    if (effect)
        effect->setTarget(this);
    m_defaultEffect = effect;
    setGLProgramState(effect ? effect->getGLProgramState() : nullptr);
}

void ShaderSprite::draw(eng::Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    if (flags & (eng::kNodeFlagTransformDirty | eng::kNodeFlagContentSizeDirty))
        m_insideBounds = isOnScreen(renderer, getContentSize(), transform);
    if (m_insideBounds)
        eng::Sprite::draw(renderer, transform, flags);
}
