/*
 * Draws a container's optional colour fill and background image, and can clip what it draws to its
 * bounds. The fill is a quad issued in draw, while the image is a protected child stretched to the
 * content size. Image changes pass through attachBackgroundImage, because the renderer may have
 * built a new node. Clipping is decided at each visit, and getClippingRect gives the matching
 * world-space area.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

Layout* Layout::create() {
    return eng::create<Layout>();
}

bool Layout::init() {
    if (!Widget::init())
        return false;
    setAnchorPoint({0, 0});
    setCascadeColorEnabled(true);
    return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
    backgroundColor_ = color;
    // Setting a colour also turns the fill on; setting the opacity alone does not.
    colorType_ = BackGroundColorType::Solid;
}

void Layout::setBackGroundColorOpacity(std::uint8_t opacity) {
    backgroundOpacity_ = opacity;
}

void Layout::setBackGroundImage(const std::string& name, bool fromFrame) {
    if (name.empty())
        return;
    backgroundName_ = name;
    background_.setScale9(backgroundScale9_, backgroundInsets_);
    background_.setFrame(detail::loadFrame(name, fromFrame));
    attachBackgroundImage();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    backgroundScale9_ = enabled;
    // Without a loaded image only the flag is kept, and setBackGroundImage applies it on loading.
    if (background_.node()) {
        background_.setScale9(enabled, backgroundInsets_);
        attachBackgroundImage();
    }
}

void Layout::setBackGroundImageCapInsets(const Rect& insets) {
    backgroundInsets_ = insets;
    if (background_.node() && backgroundScale9_) {
        background_.setScale9(true, insets);
        attachBackgroundImage();
    }
}

void Layout::attachBackgroundImage() {
    if (backgroundShown_ != background_.node()) {
        if (backgroundShown_)
            removeProtectedChild(backgroundShown_);
        backgroundShown_ = background_.node();
        addProtectedChild(backgroundShown_, detail::kRendererZ);
    }
    background_.layout(getContentSize());
}

void Layout::onSizeChanged() {
    background_.layout(getContentSize());
}

void Layout::setClippingEnabled(bool enabled) {
    clipping_ = enabled;
}

Rect Layout::getClippingRect() const {
    const Size& size = getContentSize();
    // All four corners are needed because a rotated layout's extremes can lie at any of them; the
    // result is the upright box around them.
    Vec2 corners[4] = {convertToWorldSpace({0, 0}), convertToWorldSpace({size.width, 0}),
                       convertToWorldSpace({0, size.height}), convertToWorldSpace({size.width, size.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    Rect rect(x0, y0, x1 - x0, y1 - y0);
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* layout = dynamic_cast<Layout*>(node);
        if (!layout || !layout->isClippingEnabled())
            continue;
        // The recursion intersects that ancestor with its own clipping ancestors, so the nearest
        // one is enough.
        Rect outer = layout->getClippingRect();
        float ax = std::max(rect.getMinX(), outer.getMinX()), ay = std::max(rect.getMinY(), outer.getMinY());
        float bx = std::min(rect.getMaxX(), outer.getMaxX()), by = std::min(rect.getMaxY(), outer.getMaxY());
        // Spans of 50 to 150 and 0 to 100 leave 50 to 100. Spans that do not meet, such as 120 to
        // 150 and 0 to 100, would give -20, so the width is held at 0.
        rect = Rect(ax, ay, std::max(0.f, bx - ax), std::max(0.f, by - ay));
        break;  // the outer rectangle already holds every clipping ancestor above it
    }
    return rect;
}

void Layout::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    if (colorType_ == BackGroundColorType::Solid) {
        const Color3B& tint = getDisplayedColor();
        // Combines the fill's opacity with the inherited one; 128 with a full 255 stays 128.
        unsigned alpha = unsigned(backgroundOpacity_) * getDisplayedOpacity() / 255;
        auto channel = [alpha](unsigned base, unsigned t) {
            // With alpha 128, a base of 200 and a full tint of 255 become 200 * 128 / 255, which
            // is 100 after truncation. The blend function below expects colours already multiplied
            // by alpha.
            return static_cast<std::uint8_t>(base * t / 255 * alpha / 255);  // premultiplied
        };
        Color4B color(channel(backgroundColor_.r, tint.r), channel(backgroundColor_.g, tint.g),
                      channel(backgroundColor_.b, tint.b), static_cast<std::uint8_t>(alpha));
        // A fully transparent fill adds no quad, but the base class still draws.
        if (alpha > 0)
            renderer.addQuad(detail::rectangleQuad(getContentSize(), color), transform, nullptr, nullptr,
                             BlendFunc::ALPHA_PREMULTIPLIED);
    }
    Widget::draw(renderer, transform, flags);
}

void Layout::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) {
    if (clipping_)
        visitClipped(renderer, parentTransform, parentFlags);
    else
        Widget::visit(renderer, parentTransform, parentFlags);
}

}  // namespace eng::ui
