#pragma once

#include <string>

#include "engine/ui/ImageSupport.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

/// Shows one image, a frame of a loaded atlas or an image file, optionally as a nine-slice. Takes the
/// image's size unless it has a size of its own; untouchable unless switched on. A name that cannot be
/// found is reported and leaves the widget with its size and no picture.
class ImageView : public Widget {
  public:
    static ImageView* create();
    static ImageView* create(const std::string& name, bool fromFrame = true);
    bool init() override;
    bool init(const std::string& name, bool fromFrame);

    void loadTexture(const std::string& name, bool fromFrame = true);
    [[nodiscard]] const std::string& getTextureName() const { return textureName_; }
    /// The picture shown, or null.
    [[nodiscard]] SpriteFrame* getFrame() const { return image_.getFrame(); }
    void setScale9Enabled(bool enabled);
    [[nodiscard]] bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    [[nodiscard]] Rect getCapInsets() const { return capInsets_; }

    /// The sprite or nine-slice that draws the image.
    [[nodiscard]] Node* getVirtualRenderer() const { return image_.node(); }
    [[nodiscard]] std::string_view getWidgetClassName() const override { return "ImageView"; }
    [[nodiscard]] std::string getShownImage() const override { return textureName_; }
    void setFlippedX(bool flipped) override;
    void setFlippedY(bool flipped) override;

  protected:
    void onSizeChanged() override;
    [[nodiscard]] Size getVirtualRendererSize() const override;

  private:
    void rebuildRenderer();

    detail::ImageRenderer image_;
    Node* shown_ = nullptr;
    std::string textureName_;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace eng::ui
