/*
 * Shows a percentage of an image through one protected child, which is either a bar progress timer
 * or a nine-slice. Setters that alter what has to be drawn replace the child through
 * `rebuildRenderer`; a new percentage or size only refits the one in place. Both routes end in
 * `updateProgress`, which works from the stored percentage, direction and content size, so the
 * setters may be called in any order.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/render/ProgressTimer.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/WidgetLayers.h"

namespace eng::ui {

LoadingBar* LoadingBar::create() {
    return eng::create<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& name, bool fromFrame, float percent) {
    LoadingBar* bar = eng::create<LoadingBar>();
    if (!bar)
        return nullptr;
    bar->loadTexture(name, fromFrame);
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    return true;
}

void LoadingBar::loadTexture(const std::string& name, bool fromFrame) {
    // An empty name keeps the current image and its name; it does not clear the bar.
    if (name.empty())
        return;
    textureName_ = name;
    frame_ = detail::loadFrame(name, fromFrame);
    rebuildRenderer();
    updateContentSizeWithRenderer();
}

void LoadingBar::setDirection(Direction direction) {
    direction_ = direction;
    rebuildRenderer();
}

void LoadingBar::setPercent(float percent) {
    percent_ = clampf(percent, 0, 100);
    updateProgress();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (scale9_ == enabled)
        return;
    scale9_ = enabled;
    rebuildRenderer();
    adaptSizeToScale9(enabled);
}

void LoadingBar::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    // Without nine-slice the insets are only stored; `rebuildRenderer` reads them once the mode is
    // switched on.
    if (scale9_)
        rebuildRenderer();
}

void LoadingBar::rebuildRenderer() {
    if (renderer_)
        removeProtectedChild(renderer_);
    renderer_ = nullptr;
    if (scale9_) {
        renderer_ = frame_ ? Scale9Sprite::createWithSpriteFrame(frame_, capInsets_) : Scale9Sprite::create();
    } else {
        Sprite* sprite = frame_ ? Sprite::createWithSpriteFrame(frame_) : Sprite::create();
        auto* timer = ProgressTimer::create(sprite);
        if (timer) {
            timer->setType(ProgressTimer::Type::Bar);
            // The cut moves along x only. The midpoint is the end that stays put: x = 0 fills from
            // the left, 1 from the right.
            timer->setBarChangeRate({1, 0});
            timer->setMidpoint({direction_ == Direction::LeftToRight ? 0.f : 1.f, 0.5f});
        }
        renderer_ = timer;
    }
    if (renderer_)
        addProtectedChild(renderer_, detail::kRendererZ);
    // A new renderer knows nothing of the percentage or the bar's size, so both are applied here.
    updateProgress();
}

void LoadingBar::updateProgress() {
    if (!renderer_)
        return;
    const Size& size = getContentSize();
    bool fromLeft = direction_ == Direction::LeftToRight;
    if (scale9_) {
        // The nine-slice shrinks from the far end, keeping its near end in place.
        renderer_->setAnchorPoint({fromLeft ? 0.f : 1.f, 0.5f});
        renderer_->setPosition(fromLeft ? 0 : size.width, size.height / 2);
        // At 25 % a bar 200 wide gets a piece 50 wide: it covers 0 to 50 from the left, or 150 to
        // 200 when anchored at the right end.
        renderer_->setContentSize({size.width * percent_ / 100, size.height});
        renderer_->setVisible(percent_ > 0);
        return;
    }
    // The cast relies on `scale9_` changing only together with a rebuild: while it is false, the
    // renderer is a timer.
    auto* timer = static_cast<ProgressTimer*>(renderer_.get());
    timer->setPercentage(percent_);
    Size image = getVirtualRendererSize();
    timer->setAnchorPoint({0.5f, 0.5f});
    timer->setPosition(size.width / 2, size.height / 2);
    // An image of 100 x 20 in a bar of 200 x 20 is scaled by 2 and 1. An image without size keeps
    // scale 1, which avoids a division by zero.
    timer->setScale(image.width > 0 ? size.width / image.width : 1,
                    image.height > 0 ? size.height / image.height : 1);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
}

void LoadingBar::onSizeChanged() {
    updateProgress();
}

Size LoadingBar::getVirtualRendererSize() const {
    return frame_ ? frame_->getOriginalSize() : Size{};
}

}  // namespace eng::ui
