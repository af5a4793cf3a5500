#pragma once

#include "engine/ui/ImageSupport.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

/// A panel: a widget that groups others, anchored at its lower-left corner, with an optional background
/// colour or image and optional clipping of its children to its rectangle. Colour cascades to its
/// children by default; opacity does not. Untouchable unless switched on, so its children take their own
/// touches. Its background is one of its own renderers, not a child.
class Layout : public Widget {
  public:
    enum class BackGroundColorType { None, Solid };

    static Layout* create();
    bool init() override;

    /// Sets the colour and switches the solid background on.
    void setBackGroundColor(const Color3B& color);
    void setBackGroundColorOpacity(std::uint8_t opacity);

    /// A frame of a loaded atlas (`fromFrame`) or an image file, stretched over the panel.
    void setBackGroundImage(const std::string& name, bool fromFrame = true);
    void setBackGroundImageScale9Enabled(bool enabled);
    void setBackGroundImageCapInsets(const Rect& insets);

    /// Children are drawn, and touched, only inside the panel's rectangle.
    virtual void setClippingEnabled(bool enabled);
    [[nodiscard]] bool isClippingEnabled() const { return clipping_; }
    /// The panel's rectangle in world space, narrowed by every clipping ancestor.
    [[nodiscard]] Rect getClippingRect() const;

    [[nodiscard]] std::string_view getWidgetClassName() const override { return "Panel"; }
    [[nodiscard]] std::string getShownImage() const override { return backgroundName_; }
    void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) override;
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

  protected:
    void onSizeChanged() override;

  private:
    void attachBackgroundImage();

    BackGroundColorType colorType_ = BackGroundColorType::None;
    Color3B backgroundColor_ = Color3B::WHITE;
    std::uint8_t backgroundOpacity_ = 255;
    detail::ImageRenderer background_;
    Node* backgroundShown_ = nullptr;
    std::string backgroundName_;
    bool backgroundScale9_ = false;
    Rect backgroundInsets_;
    bool clipping_ = false;
};

}  // namespace eng::ui
