#pragma once

#include <string>

#include "engine/render/SpriteFrame.h"
#include "engine/ui/ImageSupport.h"
#include "engine/ui/LayoutDesc.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

/// A bar that shows a percentage of its image, from the left (or from the right). The percentage is
/// clamped to 0..100. Without nine-slice the shown part is cut from the image, stretched to the bar's
/// size; with it the nine-slice stretches over the shown part alone. The bar takes the image's size
/// unless it has a size of its own.
class LoadingBar : public Widget {
  public:
    using Direction = BarDirection;

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, bool fromFrame = true, float percent = 0);
    bool init() override;

    void loadTexture(const std::string& name, bool fromFrame = true);
    [[nodiscard]] const std::string& getTextureName() const { return textureName_; }
    void setDirection(Direction direction);
    [[nodiscard]] Direction getDirection() const { return direction_; }
    void setPercent(float percent);
    [[nodiscard]] float getPercent() const { return percent_; }
    void setScale9Enabled(bool enabled);
    [[nodiscard]] bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);

    [[nodiscard]] Node* getVirtualRenderer() const { return renderer_.get(); }
    void ignoreContentAdaptWithSize(bool ignore) override;
    [[nodiscard]] std::string_view getWidgetClassName() const override { return "LoadingBar"; }
    [[nodiscard]] std::string getShownImage() const override { return textureName_; }

  protected:
    void onSizeChanged() override;
    [[nodiscard]] Size getVirtualRendererSize() const override;

  private:
    void rebuildRenderer();
    void updateProgress();

    Ref<SpriteFrame> frame_;
    Ref<Node> renderer_;  // a bar progress timer, or a nine-slice cut to the percentage
    std::string textureName_;
    bool scale9_ = false;
    Rect capInsets_;
    Direction direction_ = Direction::LeftToRight;
    float percent_ = 100;
};

}  // namespace eng::ui
