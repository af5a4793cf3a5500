/*
 * Implements the shared keyboard focus and a text field that uses it. The focus is a pair of
 * file-level pointers kept in step with the event dispatcher, plus one listener that notices
 * touches outside the focused area. Typed input reaches the field through the TextInputClient
 * methods, which edit entry_, call refreshLabel to redraw and resize, and then send an event.
 * Whoever takes the focus away clears the shared state first and calls focusLost afterwards.
 */
#include "engine/ui/TextField.h"

#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/text/Label.h"
#include "engine/ui/TextSupport.h"
#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

// ----- Focus -----

namespace {
/// Heard before every scene-graph listener; it never claims a touch.
constexpr int kTapElsewherePriority = -1000;

// Neither this nor g_area owns its object, and the two are set and cleared together. A client has
// to release the focus before it is destroyed, as ~TextField does.
TextInputClient* g_focus = nullptr;
Widget* g_area = nullptr;
WeakRef<EventListenerTouchOneByOne> g_tapElsewhere;

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

/// One listener for all boxes; made again when the director (and its dispatcher) was replaced.
void listenForTapsElsewhere() {
    if (g_tapElsewhere)
        return;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch* touch, Event*) {
        TextInputClient* client = TextInputFocus::current();
        if (client && g_area && !g_area->hitTest(touch->getLocation())) {
            // The focus is released before the client is told, so a handler that calls
            // detachWithIME finds it gone and the loss is not reported twice.
            TextInputFocus::release(client);
            client->focusLost();
        }
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(listener, kTapElsewherePriority);
    g_tapElsewhere = listener;
}
}  // namespace

void TextInputFocus::take(TextInputClient* client, Widget* area) {
    // A client that takes the focus again does not hear that it lost it; only the area is updated.
    if (TextInputClient* previous = current(); previous && previous != client) {
        g_focus = nullptr;
        g_area = nullptr;
        previous->focusLost();
    }
    g_focus = client;
    g_area = area;
    dispatcher()->setTextInputFocus(client);
    listenForTapsElsewhere();
}

void TextInputFocus::release(TextInputClient* client) {
    if (!client || g_focus != client)
        return;
    g_focus = nullptr;
    g_area = nullptr;
    // If another receiver has been set in the dispatcher meanwhile, it keeps the focus.
    if (dispatcher()->getTextInputFocus() == client)
        dispatcher()->setTextInputFocus(nullptr);
}

TextInputClient* TextInputFocus::current() {
    // Someone outside the widgets may have moved the dispatcher's focus; then no box of ours holds it.
    if (g_focus && dispatcher()->getTextInputFocus() != g_focus) {
        g_focus = nullptr;
        g_area = nullptr;
    }
    return g_focus;
}

// ----- TextField -----

TextField* TextField::create() {
    return eng::create<TextField>();
}

TextField* TextField::create(const std::string& placeholder, const std::string& font, float fontSize) {
    TextField* field = eng::create<TextField>();
    if (!field)
        return nullptr;
    field->setFontName(font);
    field->setFontSize(fontSize);
    field->setPlaceHolder(placeholder);
    return field;
}

bool TextField::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    // The label has to exist before refreshLabel runs, because that sets its text and measures it
    // without a null check.
    label_ = detail::makeWidgetLabel(fontSize_);
    addProtectedChild(label_, detail::kRendererZ);
    setTouchEnabled(true);
    refreshLabel();
    return true;
}

TextField::~TextField() {
    // Releases without focusLost: that would send an event, and send takes a reference to an
    // object already being destroyed.
    TextInputFocus::release(this);
}

void TextField::setString(const std::string& text) {
    entry_.setText(text);
    refreshLabel();
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refreshLabel();
}

void TextField::setTextColor(const Color4B& color) {
    textColor_ = color;
    refreshLabel();
}

void TextField::setFontName(const std::string& font) {
    font_ = font;
    label_->setFontName(font);
    refreshLabel();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    label_->setFontSize(size);
    refreshLabel();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    maxLengthEnabled_ = enabled;
    // A limit that is switched off, zero or negative becomes 0, which TextEntry takes as no limit;
    // a negative number cast directly would turn into a huge one. maxLength_ keeps the number for
    // when the switch is turned on.
    entry_.setMaxLength(enabled && maxLength_ > 0 ? static_cast<std::size_t>(maxLength_) : 0);
    refreshLabel();
}

void TextField::setMaxLength(int characters) {
    maxLength_ = characters;
    // Passes the number on under the current switch, so it has no effect on the text while the
    // limit is off.
    setMaxLengthEnabled(maxLengthEnabled_);
}

void TextField::setPasswordEnabled(bool enabled) {
    password_ = enabled;
    refreshLabel();
}

void TextField::setTextAreaSize(const Size& size) {
    area_ = size;
    detail::setTextArea(*this, *label_, size);
    refreshLabel();
}

void TextField::setTextHorizontalAlignment(HAlign align) {
    hAlign_ = align;
    label_->setHorizontalAlignment(detail::toLabel(align));
}

void TextField::attachWithIME() {
    // A field that already has the focus sends no second AttachWithIME.
    if (hasFocus())
        return;
    TextInputFocus::take(this, this);
    send(EventType::AttachWithIME);
}

void TextField::detachWithIME() {
    if (!hasFocus())
        return;
    TextInputFocus::release(this);
    focusLost();
}

bool TextField::hasFocus() const {
    return TextInputFocus::current() == this;
}

// The label is refreshed before the event, so a callback sees the new text and size. Input "hi\n"
// sends InsertText and then DetachWithIME, while "\n" alone sends only the latter.
void TextField::insertText(const std::string& utf8) {
    bool returned = false;
    std::string added = entry_.insert(utf8, &returned);
    refreshLabel();
    if (!added.empty())
        send(EventType::InsertText);
    if (returned)
        detachWithIME();
}

// The cursor position is not used; the composition is shown after the committed text.
void TextField::setComposition(const std::string& utf8, int) {
    entry_.setComposition(utf8);
    refreshLabel();
}

void TextField::deleteBackward() {
    if (!entry_.deleteBackward())
        return;
    refreshLabel();
    send(EventType::DeleteBackward);
}

void TextField::submit() {
    detachWithIME();
}

void TextField::focusLost() {
    // An unfinished composition is discarded and does not become part of the text.
    entry_.setComposition({});
    refreshLabel();
    send(EventType::DetachWithIME);
}

void TextField::onExit() {
    // The focus is given up before the node leaves the scene, so that typed text no longer goes to
    // a field that is not shown.
    detachWithIME();
    Widget::onExit();
}

void TextField::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base call, which clears the highlight at the end of the press.
    bool inside = isHighlighted();
    Widget::onTouchEnded(touch, event);
    // The touch callbacks run by the base call may have taken the field off the scene, and then it
    // must not gain the focus.
    if (inside && isRunning())
        attachWithIME();
}

void TextField::send(EventType type) {
    // The callback is copied because it may replace itself, and the reference keeps the field
    // alive if the callback removes it.
    if (EventCallback callback = eventCallback_) {
        Ref<TextField> hold(this);
        callback(this, type);
    }
}

std::string TextField::getShownText() const {
    std::string shown = entry_.getText();
    if (password_)
        shown.assign(utf8Length(shown), '*');
    shown += entry_.getComposition();
    return shown.empty() ? placeholder_ : shown;
}

void TextField::refreshLabel() {
    std::string shown = getShownText();
    // Emptiness is taken from entry_, since the shown string may be the placeholder, which gets
    // its own colour.
    bool empty = entry_.displayText().empty();
    label_->setString(shown);
    label_->setTextColor(empty ? placeholderColor_ : textColor_);
    updateContentSizeWithRenderer();
}

Size TextField::getVirtualRendererSize() const {
    return label_->getContentSize();
}

void TextField::onSizeChanged() {
    const Size& size = getContentSize();
    label_->setPosition(size.width / 2, size.height / 2);
}

}  // namespace eng::ui
