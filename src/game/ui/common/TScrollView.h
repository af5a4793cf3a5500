#pragma once

#include "engine/ui/ScrollView.h"

namespace eng {
class Scale9Sprite;
}  // namespace eng

/// The game's scroll view: the engine's, with a scroll bar of its own, the stretched picture
/// "scroll_bar.png" along the right edge (or, for a horizontal view, the bottom edge) whose length is the
/// visible share of the content and which follows the content as it scrolls. When the content is at most
/// 20 points longer than the view no bar is needed; with auto-hiding on, the bar fades in only while the
/// content is dragged or gliding. Owned like any widget, by its parent.
class TScrollView : public eng::ui::ScrollView {
  public:
    /// Thickness of the bar, and its tag and z-order on the view.
    static constexpr float kBarWidth = 12;
    static constexpr int kBarTag = 111;
    static constexpr int kBarZ = 99;
    /// Content at most this much longer than the view needs no bar.
    static constexpr float kFitSlack = 20;
    /// A horizontal bar runs this far above the view's bottom edge.
    static constexpr float kHorizontalBarY = 8;
    static constexpr float kBarFadeSeconds = 0.2f;
    static constexpr const char* BAR_FRAME = "scroll_bar.png";

    /// A new vertical view with the bar on and auto-hidden, or null when it cannot be built.
    [[nodiscard]] static TScrollView* create();
    bool init() override;

    /// With auto-hiding on the bar shows only while the view is dragged or moving; turning it on hides the
    /// bar at once.
    void setAutoHidden(bool autoHidden);
    [[nodiscard]] bool isAutoHidden() const { return m_bAutoHidden; }
    /// Whether the view has a bar at all; off hides it for good.
    void setIsShowBar(bool showBar);
    [[nodiscard]] bool isShowBar() const { return m_bShowBar; }
    /// Whether the content fits the view (plus the slack), as of the last change of a size or the direction.
    [[nodiscard]] bool isContentFit() const { return m_bContentFit; }
    [[nodiscard]] eng::Scale9Sprite* getBar() const { return m_pBar; }

    void setContentSize(const eng::Size& size) override;
    void setDirection(Direction direction) override;
    void setInnerContainerSize(const eng::Size& size) override;
    void update(float dt) override;

  private:
    void resetBar();
    void followContent();
    void fadeBar();

    bool m_bAutoHidden = true;
    bool m_bShowBar = true;
    bool m_bBarShown = false;
    bool m_bContentFit = false;
    // A child of the view itself, not of its scrolling content.
    eng::Scale9Sprite* m_pBar = nullptr;
};
