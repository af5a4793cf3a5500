/*
 * Paints a layer's content rectangle with one flat colour, kept in the node's own colour and
 * opacity rather than in a field, so that draw picks up what the node displays at that moment.
 */
#include "engine/render/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace eng {

LayerColor* LayerColor::create() {
    return eng::create<LayerColor>();
}
LayerColor* LayerColor::create(const Color4B& color) {
    return eng::create<LayerColor>(color);
}
LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return eng::create<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    return init(Color4B(0, 0, 0, 255));
}

bool LayerColor::init(const Color4B& color) {
    if (!Layer::init())
        return false;
    // The colour is split here: red, green and blue become the node's colour and alpha its
    // opacity, so a later setOpacity replaces the alpha given at creation.
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!init(color))
        return false;
    setContentSize({width, height});
    return true;
}

void LayerColor::changeWidthAndHeight(float width, float height) {
    setContentSize({width, height});
}

void LayerColor::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    Size size = getContentSize();
    // The default blend expects premultiplied colours, so opacity is multiplied in before the
    // corners are filled.
    Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
    Quad quad;
    quad.bl = {0, 0, color, 0, 0};
    quad.br = {size.width, 0, color, 1, 0};
    quad.tl = {0, size.height, color, 0, 1};
    quad.tr = {size.width, size.height, color, 1, 1};
    renderer.addQuad(quad, transform, Texture2D::white(), nullptr, blend_);
}

}  // namespace eng
