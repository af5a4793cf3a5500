/*
 * Draws a string with one protected label and keeps the sizes of label and widget in step. While
 * `ignoreSize_` is set the label is measured freely and the widget follows it; otherwise the
 * widget's size becomes the label's box. `init` creates the label and the setters use it
 * unchecked, so they need an initialised widget. Changes that can alter the text's extent end in a
 * new measurement, while colour and alignment go straight to the label.
 */
#include "engine/ui/Text.h"

#include "engine/text/Label.h"
#include "engine/ui/TextSupport.h"
#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

Text* Text::create() {
    return eng::create<Text>();
}

Text* Text::create(const std::string& text, const std::string& font, float fontSize) {
    Text* widget = eng::create<Text>();
    if (!widget)
        return nullptr;
    widget->setFontName(font);
    widget->setFontSize(fontSize);
    widget->setString(text);
    return widget;
}

bool Text::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    // The label has to exist before the size update below, since `getVirtualRendererSize` reads
    // it.
    label_ = detail::makeWidgetLabel(fontSize_);
    addProtectedChild(label_, detail::kRendererZ);
    updateContentSizeWithRenderer();
    return true;
}

void Text::setString(const std::string& text) {
    text_ = text;
    label_->setString(text);
    updateContentSizeWithRenderer();
}

void Text::setFontName(const std::string& font) {
    font_ = font;
    label_->setFontName(font);
    updateContentSizeWithRenderer();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    label_->setFontSize(size);
    updateContentSizeWithRenderer();
}

void Text::setTextColor(const Color4B& color) {
    textColor_ = color;
    label_->setTextColor(color);
}

void Text::setTextAreaSize(const Size& size) {
    // Remembered so that `ignoreContentAdaptWithSize` can give the label this box again later.
    area_ = size;
    detail::setTextArea(*this, *label_, size);
}

void Text::setTextHorizontalAlignment(HAlign align) {
    hAlign_ = align;
    label_->setHorizontalAlignment(detail::toLabel(align));
}

void Text::setTextVerticalAlignment(VAlign align) {
    vAlign_ = align;
    label_->setVerticalAlignment(detail::toLabel(align));
}

void Text::enableOutline(const Color4B& color, int size) {
    label_->enableOutline(color, size);
    // An outline can change the label's extent, so the widget is measured again.
    updateContentSizeWithRenderer();
}

void Text::enableShadow(const Color4B& color, const Size& offset) {
    label_->enableShadow(color, offset);
    updateContentSizeWithRenderer();
}

void Text::disableEffect() {
    label_->disableEffect();
    updateContentSizeWithRenderer();
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    // Replaces the box that `onSizeChanged` took from the widget's own size, and does so before
    // the base call, so that the label is not measured with the old one.
    if (ignore)
        label_->setDimensions(area_.width, area_.height);
    Widget::ignoreContentAdaptWithSize(ignore);
}

void Text::onSizeChanged() {
    const Size& size = getContentSize();
    // A size of its own becomes the label's box, so that the text wraps and aligns inside it.
    if (!ignoreSize_)
        label_->setDimensions(size.width, size.height);
    // Keeps the label in the middle in both modes: a widget of 200 x 40 puts it at (100, 20).
    label_->setPosition(size.width / 2, size.height / 2);
}

Size Text::getVirtualRendererSize() const {
    return label_->getContentSize();
}

}  // namespace eng::ui
