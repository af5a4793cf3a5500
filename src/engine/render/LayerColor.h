#pragma once

#include "engine/render/Types.h"
#include "engine/scene/Layer.h"

namespace eng {

/// A layer filled with one colour: black and opaque by default, the visible size unless given one.
/// Its opacity is its own (`setOpacity`), like any node's.
class LayerColor : public Layer {
  public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void changeWidthAndHeight(float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    [[nodiscard]] const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

  private:
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace eng
