#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

class Effect;

/// A sprite that draws with an effect's fragment shader, such as the grey of a locked button. It holds
/// its effect; the engine frees it with its parent.
class ShaderSprite : public eng::Sprite {
  public:
    /// Null when the frame is null or the sprite cannot be made from it.
    static ShaderSprite* createWithSpriteFrame(eng::SpriteFrame* frame);

    /// Draws with the effect from now on; the same effect again changes nothing.
    void setEffect(Effect* effect);
    [[nodiscard]] Effect* getEffect() const { return m_defaultEffect; }

    void draw(eng::Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

  private:
    eng::Ref<Effect> m_defaultEffect;
    /// Whether the quad lay on screen when the transform last changed.
    bool m_insideBounds = true;
};
