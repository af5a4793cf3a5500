#pragma once

#include <string>

#include "engine/ui/ImageSupport.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
}

namespace eng::ui {

/// A button: a normal, a pressed and a disabled image (frames of a loaded atlas or image files,
/// optionally nine-slices) and an optional title. It shows the pressed image while held, and the
/// disabled image when not bright; a missing pressed or disabled image falls back to the normal one.
/// Making it untouchable changes nothing the player sees. Its images and title are its own renderers,
/// not among its children. It takes the normal image's size unless it has a size of its own.
class Button : public Widget {
  public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", bool fromFrame = true);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              bool fromFrame);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      bool fromFrame = true);
    void loadTextureNormal(const std::string& name, bool fromFrame = true);
    void loadTexturePressed(const std::string& name, bool fromFrame = true);
    void loadTextureDisabled(const std::string& name, bool fromFrame = true);
    [[nodiscard]] const std::string& getNormalTextureName() const { return images_[0].name; }
    [[nodiscard]] const std::string& getPressedTextureName() const { return images_[1].name; }
    /// The pictures themselves (null when not loaded), for effects made from a button's image.
    [[nodiscard]] SpriteFrame* getNormalFrame() const { return images_[0].image.getFrame(); }

    void setScale9Enabled(bool enabled);
    [[nodiscard]] bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    [[nodiscard]] Rect getCapInsets() const { return capInsets_; }

    void setTitleText(const std::string& text);
    [[nodiscard]] std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    void setTitleFontSize(float size);
    [[nodiscard]] float getTitleFontSize() const { return titleFontSize_; }
    /// A font file; the empty name means the system font.
    void setTitleFontName(const std::string& font);
    /// The title's label, made on first use.
    [[nodiscard]] Label* getTitleRenderer();

    /// The renderer that shows now: the normal, pressed or disabled image.
    [[nodiscard]] Node* getVirtualRenderer() const;
    [[nodiscard]] Node* getRendererNormal() const { return images_[0].image.node(); }
    [[nodiscard]] Node* getRendererClicked() const { return images_[1].image.node(); }
    [[nodiscard]] Node* getRendererDisabled() const { return images_[2].image.node(); }

    [[nodiscard]] std::string_view getWidgetClassName() const override { return "Button"; }
    [[nodiscard]] std::string getShownImage() const override;
    [[nodiscard]] std::string getShownText() const override { return titleText_; }

    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped) override;

    /// Which image shows now.
    enum class State { Normal, Pressed, Disabled };
    [[nodiscard]] State getDisplayState() const;

  protected:
    void onSizeChanged() override;
    void onPressStateChanged() override;
    [[nodiscard]] Size getVirtualRendererSize() const override;

  private:
    struct Image {
        std::string name;
        bool fromFrame = true;
        detail::ImageRenderer image;
        Node* shown = nullptr;
    };
    void loadImage(int index, const std::string& name, bool fromFrame);
    void attachRenderers();
    void layoutRenderers();
    void makeTitle();

    Image images_[3];
    bool scale9_ = false;
    Rect capInsets_;
    Ref<Label> title_;
    std::string titleText_;
    std::string titleFont_;
    float titleFontSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
};

}  // namespace eng::ui
