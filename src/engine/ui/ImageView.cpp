/*
 * Wraps one ImageRenderer as a widget. Changes go to image_, then rebuildRenderer attaches
 * whichever node it now holds, and the content size follows the picture through
 * updateContentSizeWithRenderer.
 */
#include "engine/ui/ImageView.h"

#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

ImageView* ImageView::create() {
    return eng::create<ImageView>();
}

ImageView* ImageView::create(const std::string& name, bool fromFrame) {
    return eng::create<ImageView>(name, fromFrame);
}

bool ImageView::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    rebuildRenderer();
    return true;
}

bool ImageView::init(const std::string& name, bool fromFrame) {
    if (!init())
        return false;
    loadTexture(name, fromFrame);
    return true;
}

// An empty name keeps the current picture. The frame must be set before the size update, which
// reads the new picture's size through getVirtualRendererSize.
void ImageView::loadTexture(const std::string& name, bool fromFrame) {
    if (name.empty())
        return;
    textureName_ = name;
    image_.setFrame(detail::loadFrame(name, fromFrame));
    rebuildRenderer();
    updateContentSizeWithRenderer();
}

void ImageView::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled)
        return;
    scale9_ = enabled;
    image_.setScale9(scale9_, capInsets_);
    rebuildRenderer();
    adaptSizeToScale9(enabled);
}

void ImageView::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    // While nine-slicing is off the insets wait in capInsets_ until setScale9Enabled passes them
    // on.
    if (scale9_) {
        image_.setScale9(true, insets);
        rebuildRenderer();
    }
}

void ImageView::rebuildRenderer() {
    // shown_ is the node attached last. If image_ has built another, the old one must be detached
    // or both would stay attached. Before any image is loaded both are null.
    if (shown_ != image_.node()) {
        if (shown_)
            removeProtectedChild(shown_);
        shown_ = image_.node();
        addProtectedChild(shown_, detail::kRendererZ);
    }
    image_.layout(getContentSize());
}

void ImageView::setFlippedX(bool flipped) {
    Widget::setFlippedX(flipped);
    image_.setFlipped(isFlippedX(), isFlippedY());
}

void ImageView::setFlippedY(bool flipped) {
    Widget::setFlippedY(flipped);
    image_.setFlipped(isFlippedX(), isFlippedY());
}

void ImageView::onSizeChanged() {
    image_.layout(getContentSize());
}

Size ImageView::getVirtualRendererSize() const {
    return image_.imageSize();
}

}  // namespace eng::ui
