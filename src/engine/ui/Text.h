#pragma once

#include <string>

#include "engine/ui/LayoutDesc.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

/// A text widget over a TrueType label: font file (empty for the system font), size, colour, an optional
/// area that wraps and aligns the text, an outline and a shadow. Takes the text's size unless it has an area
/// (`setTextAreaSize`) or a size of its own. Untouchable unless switched on.
class Text : public Widget {
  public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& font, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return text_; }
    void setFontName(const std::string& font);
    [[nodiscard]] const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);
    [[nodiscard]] Color4B getTextColor() const { return textColor_; }
    /// A zero size lets the text size itself; any other wraps it at that width and fixes the widget's size.
    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(HAlign align);
    void setTextVerticalAlignment(VAlign align);
    void enableOutline(const Color4B& color, int size = 1);
    /// A copy of the text beneath it, moved by `offset` points (y up).
    void enableShadow(const Color4B& color = Color4B{0, 0, 0, 255}, const Size& offset = Size{2, -2});
    /// Removes outline and shadow.
    void disableEffect();

    [[nodiscard]] Label* getVirtualRenderer() const { return label_.get(); }
    void ignoreContentAdaptWithSize(bool ignore) override;
    [[nodiscard]] std::string_view getWidgetClassName() const override { return "Label"; }
    [[nodiscard]] std::string getShownText() const override { return text_; }

  protected:
    void onSizeChanged() override;
    [[nodiscard]] Size getVirtualRendererSize() const override;

  private:
    Ref<Label> label_;
    std::string text_;
    std::string font_;
    float fontSize_ = 20;
    Color4B textColor_{255, 255, 255, 255};
    Size area_;
    HAlign hAlign_ = HAlign::Left;
    VAlign vAlign_ = VAlign::Top;
};

}  // namespace eng::ui
