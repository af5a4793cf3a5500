#pragma once

#include <functional>
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/ui/LayoutDesc.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

/// A text box of this library: it takes typed text from the event dispatcher while it has the keyboard
/// focus, and is told when the focus moves to another box.
class TextInputClient : public TextInputReceiver {
  public:
    virtual void focusLost() = 0;
};

/// Moves the keyboard focus between text boxes through the director's event dispatcher, so that the box
/// that had it hears that it lost it. While a box has the focus, backspace and enter edit it and go no
/// further; a touch that begins outside the box's `area` takes the focus away (and goes on to whatever
/// lies there).
class TextInputFocus {
  public:
    /// Gives the focus to `client`, taking it from the previous holder.
    static void take(TextInputClient* client, Widget* area);
    /// Gives the focus up if `client` has it.
    static void release(TextInputClient* client);
    /// The box with the focus, or null.
    [[nodiscard]] static TextInputClient* current();
};

/// A one-line text entry with a placeholder shown while it is empty, a maximum length in characters,
/// an optional password mask, and events for the focus and each edit. Tapping it gives it the focus;
/// `attachWithIME` does the same in code. Takes the text's size unless it has a size of its own.
class TextField : public Widget, public TextInputClient {
  public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using EventCallback = std::function<void(TextField* sender, EventType type)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& font, float fontSize);
    bool init() override;
    ~TextField() override;

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return entry_.getText(); }
    void setPlaceHolder(const std::string& placeholder);
    [[nodiscard]] const std::string& getPlaceHolder() const { return placeholder_; }
    void setTextColor(const Color4B& color);
    void setFontName(const std::string& font);
    [[nodiscard]] const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize_; }
    void setMaxLengthEnabled(bool enabled);
    void setMaxLength(int characters);
    [[nodiscard]] int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(HAlign align);

    void attachWithIME();
    void detachWithIME();
    [[nodiscard]] bool hasFocus() const;

    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }
    [[nodiscard]] Label* getVirtualRenderer() const { return label_.get(); }

    void onExit() override;
    [[nodiscard]] std::string_view getWidgetClassName() const override { return "TextField"; }
    [[nodiscard]] std::string getShownText() const override;

    // TextInputClient
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8, int cursor) override;
    void deleteBackward() override;
    void submit() override;
    void focusLost() override;

  protected:
    void onTouchEnded(Touch* touch, Event* event) override;
    [[nodiscard]] Size getVirtualRendererSize() const override;
    void onSizeChanged() override;

  private:
    void refreshLabel();
    void send(EventType type);

    Ref<Label> label_;
    TextEntry entry_;
    std::string placeholder_;
    std::string font_;
    float fontSize_ = 20;
    Color4B textColor_{255, 255, 255, 255};
    Color4B placeholderColor_{166, 166, 166, 255};
    int maxLength_ = 0;
    bool maxLengthEnabled_ = false;
    bool password_ = false;
    Size area_;
    HAlign hAlign_ = HAlign::Left;
    EventCallback eventCallback_;
};

}  // namespace eng::ui
