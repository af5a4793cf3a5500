/*
 * Keeps a renderer for each of three images plus a title label made on demand, and shows one image
 * at a time by toggling visibility. Loading an image or changing the nine-slice settings can make
 * an ImageRenderer build a new node, so those paths end in attachRenderers, which swaps the
 * attached nodes and reapplies visibility. getDisplayState makes the choice that both the visible
 * node and the reported image name follow. The natural size comes from the normal image or,
 * without one, from the title; layoutRenderers then fits the images and centres the title.
 */
#include "engine/ui/Button.h"

#include "engine/render/SpriteFrame.h"
#include "engine/text/Label.h"
#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

namespace {
// These values must match the literal indices 0, 1 and 2 that the inline getters in the header use
// on images_.
enum ImageIndex { kNormal = 0, kPressed = 1, kDisabled = 2 };
constexpr int kImageZ = detail::kBackdropZ;
constexpr int kTitleZ = detail::kRendererZ;
}  // namespace

Button* Button::create() {
    return eng::create<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       bool fromFrame) {
    return eng::create<Button>(normal, pressed, disabled, fromFrame);
}

bool Button::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  bool fromFrame) {
    if (!init())
        return false;
    loadTextures(normal, pressed, disabled, fromFrame);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          bool fromFrame) {
    loadTextureNormal(normal, fromFrame);
    loadTexturePressed(pressed, fromFrame);
    loadTextureDisabled(disabled, fromFrame);
}

void Button::loadTextureNormal(const std::string& name, bool fromFrame) {
    loadImage(kNormal, name, fromFrame);
}
void Button::loadTexturePressed(const std::string& name, bool fromFrame) {
    loadImage(kPressed, name, fromFrame);
}
void Button::loadTextureDisabled(const std::string& name, bool fromFrame) {
    loadImage(kDisabled, name, fromFrame);
}

// An empty name leaves the slot as it was, so it cannot clear an image. setScale9 runs first
// because setFrame builds its node in whatever kind is set by then. Of the three slots, only the
// normal one triggers a size update here.
void Button::loadImage(int index, const std::string& name, bool fromFrame) {
    if (name.empty())
        return;
    Image& image = images_[index];
    image.name = name;
    image.fromFrame = fromFrame;
    image.image.setScale9(scale9_, capInsets_);
    image.image.setFrame(detail::loadFrame(name, fromFrame));
    attachRenderers();
    if (index == kNormal)
        updateContentSizeWithRenderer();
    layoutRenderers();
}

void Button::attachRenderers() {
    for (Image& image : images_) {
        // Equal pointers mean the node was not rebuilt. A slot that was never loaded has null on
        // both sides and is skipped too.
        if (image.shown == image.image.node())
            continue;
        if (image.shown)
            removeProtectedChild(image.shown);
        image.shown = image.image.node();
        addProtectedChild(image.shown, kImageZ);
    }
    // A node attached just now has not been matched to the display state yet.
    onPressStateChanged();
}

void Button::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled)
        return;
    scale9_ = enabled;
    // Slots without a node are skipped because setScale9 would build an empty one for them;
    // loadImage hands them the current setting when they load.
    for (Image& image : images_)
        if (image.image.node())
            image.image.setScale9(enabled, capInsets_);
    attachRenderers();
    adaptSizeToScale9(enabled);
}

void Button::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    // While nine-slicing is off the insets are only stored; setScale9Enabled applies them later.
    if (!scale9_)
        return;
    for (Image& image : images_)
        if (image.image.node())
            image.image.setScale9(true, insets);
    attachRenderers();
    layoutRenderers();
}

// Tests for a frame rather than a node, since a failed load leaves a node with no picture. A
// button that is not bright and has no disabled picture gives Normal even while highlighted.
Button::State Button::getDisplayState() const {
    if (!isBright() && images_[kDisabled].image.getFrame())
        return State::Disabled;
    if (isHighlighted() && isBright() && images_[kPressed].image.getFrame())
        return State::Pressed;
    return State::Normal;
}

std::string Button::getShownImage() const {
    switch (getDisplayState()) {
        case State::Disabled:
            return images_[kDisabled].name;
        case State::Pressed:
            return images_[kPressed].name;
        case State::Normal:
            break;
    }
    return images_[kNormal].name;
}

Node* Button::getVirtualRenderer() const {
    switch (getDisplayState()) {
        case State::Disabled:
            return getRendererDisabled();
        case State::Pressed:
            return getRendererClicked();
        case State::Normal:
            break;
    }
    return getRendererNormal();
}

void Button::onPressStateChanged() {
    // This is null when no normal image was loaded and no other state applies; every existing node
    // is then hidden.
    Node* shown = getVirtualRenderer();
    for (Image& image : images_)
        if (Node* node = image.image.node())
            node->setVisible(node == shown);
}

void Button::layoutRenderers() {
    for (Image& image : images_) image.image.layout(getContentSize());
    if (title_)
        title_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void Button::onSizeChanged() {
    layoutRenderers();
}

Size Button::getVirtualRendererSize() const {
    Size size = images_[kNormal].image.imageSize();
    // A title-only button is sized by its text: no image and an 80 by 20 label give 80 by 20.
    if (size.width <= 0 && size.height <= 0 && title_)
        return title_->getContentSize();
    return size;
}

void Button::setFlippedX(bool flipped) {
    // The base class must store the flag first, because both flags are read back and setFlipped
    // overwrites both.
    Widget::setFlippedX(flipped);
    for (Image& image : images_) image.image.setFlipped(isFlippedX(), isFlippedY());
}

void Button::setFlippedY(bool flipped) {
    Widget::setFlippedY(flipped);
    for (Image& image : images_) image.image.setFlipped(isFlippedX(), isFlippedY());
}

// ----- Title -----

void Button::makeTitle() {
    // The label starts from the stored text, font, size and colour, so the setters below store
    // their value before calling this.
    if (title_)
        return;
    title_ = Label::createWithSystemFont(titleText_, titleFont_, titleFontSize_);
    title_->setTextColor(Color4B(titleColor_));
    title_->setAnchorPoint({0.5f, 0.5f});
    title_->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    addProtectedChild(title_, kTitleZ);
    layoutRenderers();
}

Label* Button::getTitleRenderer() {
    makeTitle();
    return title_;
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    makeTitle();
    title_->setString(text);
    if (ignoreSize_ && !images_[kNormal].image.getFrame())
        updateContentSizeWithRenderer();
}

std::string Button::getTitleText() const {
    return titleText_;
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    makeTitle();
    title_->setTextColor(Color4B(color));
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    makeTitle();
    title_->setFontSize(size);
}

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    makeTitle();
    title_->setFontName(font);
}

}  // namespace eng::ui
