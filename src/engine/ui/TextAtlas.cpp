/*
 * Draws a string through a LabelAtlas that the widget holds as a protected child. The text, map
 * file, cell size, first character and spacing are kept in fields, so setProperty can drop the
 * label and build another from them, while setString and setSpacing change the label in place.
 * These paths end in updateContentSizeWithRenderer, which measures the label and has onSizeChanged
 * centre it again.
 */
#include "engine/ui/TextAtlas.h"

#include "engine/text/LabelAtlas.h"
#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

TextAtlas* TextAtlas::create() {
    return eng::create<TextAtlas>();
}

TextAtlas* TextAtlas::create(const std::string& value, const std::string& charMapFile, float itemWidth,
                             float itemHeight, char startChar) {
    TextAtlas* widget = eng::create<TextAtlas>();
    if (widget)
        widget->setProperty(value, charMapFile, itemWidth, itemHeight, startChar);
    return widget;
}

bool TextAtlas::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    return true;
}

void TextAtlas::setProperty(const std::string& value, const std::string& charMapFile, float itemWidth,
                            float itemHeight, char startChar) {
    value_ = value;
    charMap_ = charMapFile;
    itemSize_ = {itemWidth, itemHeight};
    startChar_ = startChar;
    rebuildLabel();
}

void TextAtlas::rebuildLabel() {
    if (label_)
        removeProtectedChild(label_);
    // The first character passes through unsigned char so that it is not sign-extended where char
    // is signed: byte 0xE9 becomes 233 and not 0xFFFFFFE9.
    label_ = LabelAtlas::create(value_, charMap_, itemSize_.width, itemSize_.height,
                                static_cast<char32_t>(static_cast<unsigned char>(startChar_)));
    if (label_) {
        // The new label does not know a spacing set earlier, so it is given again.
        label_->setSpacing(spacing_);
        label_->setAnchorPoint({0.5f, 0.5f});
        addProtectedChild(label_, detail::kRendererZ);
    }
    updateContentSizeWithRenderer();
}

void TextAtlas::setString(const std::string& value) {
    value_ = value;
    if (label_)
        label_->setString(value);
    updateContentSizeWithRenderer();
}

void TextAtlas::setSpacing(float spacing) {
    spacing_ = spacing;
    if (label_)
        label_->setSpacing(spacing);
    updateContentSizeWithRenderer();
}

void TextAtlas::onSizeChanged() {
    if (!label_)
        return;
    const Size& size = getContentSize();
    label_->setPosition(size.width / 2, size.height / 2);
}

Size TextAtlas::getVirtualRendererSize() const {
    return label_ ? label_->getContentSize() : Size{};
}

}  // namespace eng::ui
