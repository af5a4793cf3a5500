#pragma once

#include <functional>
#include <string>

#include "engine/ui/TextEntry.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

class TextField;

/// Who takes the keyboard: the one text box with the focus gets typed text, input-method compositions,
/// backspace and return. While a box has the focus, backspace edits it and goes no further. The focus
/// lives on the engine's thread; a box that leaves the tree gives it up.
class TextInputFocus {
public:
    /// A text box of any kind.
    class Client {
    public:
        virtual ~Client() = default;
        virtual void insertText(std::string_view utf8) = 0;
        virtual void setCompositionText(std::string_view utf8) = 0;
        virtual void deleteBackward() = 0;
        virtual void pressReturn() = 0;
        /// The focus moved elsewhere.
        virtual void focusLost() = 0;
    };

    /// Gives the focus to `client` (taking it from the previous one) and starts text input.
    static void take(Client* client);
    /// Gives the focus up if `client` has it, and stops text input.
    static void release(Client* client);
    [[nodiscard]] static Client* current();

    /// Feeding the focused box; each returns false when no box has the focus. The engine's text input and
    /// key events end here (`install` connects them); tests and the driver may call them directly.
    static bool sendText(std::string_view utf8);
    static bool sendComposition(std::string_view utf8);
    static bool sendBackspace();
    static bool sendReturn();
    /// Connects the engine's text input and key events to the focused box. Called once by the first
    /// text box; harmless again.
    static void install();
};

/// A one-line text entry with a placeholder shown while it is empty, a maximum length in characters,
/// an optional password mask, and events for the focus and each edit. Tapping it gives it the focus;
/// `attachWithIME` does the same in code. Takes the text's size unless it has a size of its own.
class TextField : public Widget, public TextInputFocus::Client {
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
    void setPlaceHolderColor(const Color4B& color);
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

    // TextInputFocus::Client
    void insertText(std::string_view utf8) override;
    void setCompositionText(std::string_view utf8) override;
    void deleteBackward() override;
    void pressReturn() override;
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
