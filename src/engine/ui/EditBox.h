#pragma once

#include <string>

#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

class EditBox;

/// Told of an edit box's editing. Every notification does nothing unless overridden.
class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    virtual void editBoxReturn(EditBox* box) {}
};

/// A framed text box: a nine-slice background (an atlas frame or an image file) stretched to its size,
/// the text or, while empty, the placeholder, inside it. Tapping it starts editing; typed text,
/// input-method compositions (shown before they are committed) and backspace edit it until return, a tap
/// elsewhere or `endEditing`. Its delegate is borrowed and must outlive it or be cleared.
class EditBox : public Widget, public TextInputClient {
  public:
    enum class ReturnType { Default, Done, Send, Search, Go };

    /// `background` names an atlas frame, or an image file when no such frame is loaded.
    static EditBox* create(const Size& size, const std::string& background);
    bool init(const Size& size, const std::string& background);
    ~EditBox() override;

    void setText(const std::string& text);
    [[nodiscard]] const std::string& getText() const { return entry_.getText(); }
    void setFont(const std::string& font, float size);
    void setFontName(const std::string& font);
    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setPlaceHolder(const std::string& placeholder);
    [[nodiscard]] const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFont(const std::string& font, float size);
    /// Characters, not bytes; 0 or less means no limit.
    void setMaxLength(int characters);
    [[nodiscard]] int getMaxLength() const { return maxLength_; }
    void setReturnType(ReturnType type) { returnType_ = type; }
    void setReturnType(int type) { returnType_ = static_cast<ReturnType>(type); }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }

    void beginEditing();
    void endEditing();
    [[nodiscard]] bool isEditing() const;
    /// The pending input-method text, shown after the text.
    [[nodiscard]] const std::string& getComposition() const { return entry_.getComposition(); }
    /// What the box shows: the text with any composition, or the placeholder.
    [[nodiscard]] std::string getDisplayedText() const;

    [[nodiscard]] Node* getBackground() const { return background_.get(); }
    [[nodiscard]] Label* getLabel() const { return label_.get(); }

    void onExit() override;
    [[nodiscard]] std::string_view getWidgetClassName() const override { return "EditBox"; }
    [[nodiscard]] std::string getShownImage() const override { return backgroundName_; }
    [[nodiscard]] std::string getShownText() const override { return getDisplayedText(); }
    /// The text is drawn only inside the box.
    void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) override;

    // TextInputClient
    void insertText(const std::string& utf8) override;
    void setComposition(const std::string& utf8, int cursor) override;
    void deleteBackward() override;
    void submit() override;
    void focusLost() override;

  protected:
    void onTouchEnded(Touch* touch, Event* event) override;
    void onSizeChanged() override;

  private:
    void refreshLabel();

    Ref<Node> background_;
    std::string backgroundName_;
    Ref<Label> label_;
    TextEntry entry_;
    std::string placeholder_;
    std::string font_;
    std::string placeholderFont_;
    float fontSize_ = 20;
    float placeholderFontSize_ = 20;
    Color3B fontColor_ = Color3B::WHITE;
    Color3B placeholderColor_ = Color3B::GRAY;
    int maxLength_ = 0;
    ReturnType returnType_ = ReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
};

}  // namespace eng::ui
