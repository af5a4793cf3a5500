/*
 * Connects the shared text input focus to a TextEntry and mirrors the entry in a label over a
 * nine-slice background. A tap leads to beginEditing, which takes the focus; input then arrives
 * through insertText, setComposition and deleteBackward. Each change of text or looks ends in
 * refreshLabel, which also repositions the label. Ending goes through endEditing, which releases
 * the focus before focusLost tidies up and tells the delegate. Methods that go on to call the
 * delegate after a change hold a reference to the box, since a callback may drop the last other
 * one.
 */
#include "engine/ui/EditBox.h"

#include <algorithm>

#include "engine/core/Diagnostics.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/text/Label.h"
#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

namespace {
/// Room between the frame's left edge and the text.
constexpr float kTextPadding = 6;

/// The frame by name, or the image file of that name when no such frame is loaded.
SpriteFrame* backgroundFrame(const std::string& name) {
    if (name.empty())
        return nullptr;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance().findSpriteFrame(name))
        return frame;
    if (Texture2D* texture = TextureCache::getInstance().addImage(name))
        return SpriteFrame::createWithTexture(texture);
    return nullptr;
}
}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& background) {
    return eng::create<EditBox>(size, background);
}

bool EditBox::init(const Size& size, const std::string& background) {
    if (!Widget::init())
        return false;
    backgroundName_ = background;
    SpriteFrame* frame = backgroundFrame(background);
    // Without a frame the background is an empty nine-slice, so the box still works and
    // background_ is set.
    background_ = frame ? Scale9Sprite::createWithSpriteFrame(frame) : Scale9Sprite::create();
    addProtectedChild(background_, detail::kBackdropZ);
    label_ = Label::create();
    // With the anchor on the left edge, the label's x is where its text starts, which
    // onSizeChanged relies on.
    label_->setAnchorPoint({0, 0.5f});
    label_->setVerticalAlignment(TextVAlignment::Center);
    addProtectedChild(label_, detail::kRendererZ);
    setTouchEnabled(true);
    setContentSize(size);
    refreshLabel();
    return true;
}

// The focus must not keep pointing at a destroyed box.
EditBox::~EditBox() {
    TextInputFocus::release(this);
}

void EditBox::setText(const std::string& text) {
    entry_.setText(text);
    refreshLabel();
}

void EditBox::setFont(const std::string& font, float size) {
    font_ = font;
    fontSize_ = size;
    refreshLabel();
}

void EditBox::setFontName(const std::string& font) {
    setFont(font, fontSize_);
}
void EditBox::setFontSize(float size) {
    setFont(font_, size);
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceholderFont(const std::string& font, float size) {
    placeholderFont_ = font;
    placeholderFontSize_ = size;
    refreshLabel();
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    // A negative limit becomes 0 here, as a direct cast to an unsigned type would turn -1 into a
    // huge number. getMaxLength still returns the value as given.
    entry_.setMaxLength(characters > 0 ? static_cast<std::size_t>(characters) : 0);
    refreshLabel();
}

// ----- Editing -----

bool EditBox::isEditing() const {
    return TextInputFocus::current() == this;
}

void EditBox::beginEditing() {
    // A second tap while editing sends no second begin notice, and a box outside the running scene
    // cannot take the focus.
    if (isEditing() || !isRunning())
        return;
    TextInputFocus::take(this, this);
    if (delegate_)
        delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    // Makes repeated calls harmless, for instance when the delegate already ended editing in
    // editBoxReturn and submit then calls this again.
    if (!isEditing())
        return;
    TextInputFocus::release(this);
    focusLost();
}

void EditBox::focusLost() {
    Ref<EditBox> hold(this);
    // Pending input-method text is discarded, not committed.
    entry_.setComposition({});
    refreshLabel();
    if (delegate_)
        delegate_->editBoxEditingDidEnd(this);
}

void EditBox::insertText(const std::string& utf8) {
    Ref<EditBox> hold(this);
    bool returned = false;
    std::string added = entry_.insert(utf8, &returned);
    refreshLabel();
    // Input that adds nothing gives no change notice. When the same input also holds a return, the
    // change is reported before submit runs.
    if (!added.empty() && delegate_)
        delegate_->editBoxTextChanged(this, entry_.getText());
    if (returned)
        submit();
}

void EditBox::setComposition(const std::string& utf8, int) {
    entry_.setComposition(utf8);
    refreshLabel();
}

void EditBox::deleteBackward() {
    if (!entry_.deleteBackward())
        return;
    Ref<EditBox> hold(this);
    refreshLabel();
    if (delegate_)
        delegate_->editBoxTextChanged(this, entry_.getText());
}

// The delegate hears editBoxReturn first and editBoxEditingDidEnd after it, the latter only if the
// box was still editing.
void EditBox::submit() {
    Ref<EditBox> hold(this);
    if (delegate_)
        delegate_->editBoxReturn(this);
    endEditing();
}

void EditBox::onExit() {
    endEditing();
    Widget::onExit();
}

void EditBox::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base handler runs, as that may reset the highlight. A touch released off the
    // box does not start editing.
    bool inside = isHighlighted();
    Widget::onTouchEnded(touch, event);
    if (inside)
        beginEditing();
}

// ----- Looks -----

std::string EditBox::getDisplayedText() const {
    std::string shown = entry_.displayText();
    return shown.empty() ? placeholder_ : shown;
}

void EditBox::refreshLabel() {
    if (!label_)
        return;
    bool empty = entry_.displayText().empty();
    // The placeholder font counts only when it has a name; without one its size is ignored too,
    // and the main font and size apply. The placeholder colour applies either way.
    const std::string& font = empty && !placeholderFont_.empty() ? placeholderFont_ : font_;
    label_->setFontName(font);
    label_->setFontSize(empty && !placeholderFont_.empty() ? placeholderFontSize_ : fontSize_);
    label_->setString(getDisplayedText());
    label_->setTextColor(Color4B(empty ? placeholderColor_ : fontColor_));
    // The box keeps its size, but the label's width may have changed, so its offset must be worked
    // out again.
    onSizeChanged();
}

void EditBox::onSizeChanged() {
    const Size& size = getContentSize();
    if (background_) {
        background_->setContentSize(size);
        background_->setAnchorPoint({0.5f, 0.5f});
        background_->setPosition(size.width / 2, size.height / 2);
    }
    if (label_) {
        // A text longer than the box shows its end, where the typing happens.
        float room = size.width - 2 * kTextPadding;
        float overflow = std::max(0.f, label_->getContentSize().width - room);
        // In a box 200 wide the room is 188. A label 230 wide overflows by 42 and starts at -36,
        // which puts its end at 194, one padding short of the right edge.
        label_->setPosition(kTextPadding - overflow, size.height / 2);
    }
}

// Clipping is needed because a long text is placed at a negative x and would show left of the box.
void EditBox::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) {
    visitClipped(renderer, parentTransform, parentFlags);
}

}  // namespace eng::ui
