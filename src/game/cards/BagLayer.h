#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Layer.h"

namespace eng::ui {
class ScrollView;
}  // namespace eng::ui

class CardView;

/// The card collection as team preparation shows it: the card box's registered card widgets in a scrolling
/// grid of five columns on a parchment page. A tap on a widget, or a press held for `CARD_LONG_PRESS_TIME`,
/// goes to the press handler that the owner sets. The widgets are the registered ones (`CardView::
/// s_lCardViews`), so their ticks and chosen flags are the team's; the grid only borrows them.
class BagLayer : public eng::Layer {
  public:
    /// The collection's modes; only team picking is built.
    enum BagType { BAG_TYPE_TEAM_PICKING = 1 };
    /// Seconds a press must be held to open a card's detail instead of picking it.
    static constexpr float CARD_LONG_PRESS_TIME = 1.0f;
    /// The name of the grid, for tests and the tutorial pointer.
    static constexpr const char* kScrollViewName = "BagLayer_ScrollView";
    /// The page's size; the grid fills it inside its margins.
    static constexpr float kWidth = 575;
    static constexpr float kHeight = 322;

    using PressHandler = std::function<void(CardView* widget, bool longPress)>;

    /// A collection in the given mode; null on failure or for a mode that is not built.
    [[nodiscard]] static BagLayer* createBagLayer(int type);
    bool init() override;
    void onExit() override;

    void setPressHandler(PressHandler handler) { m_onPress = std::move(handler); }
    /// Registers widgets for cards that lack one and lays the grid out again from the card box.
    void refreshCardView();
    /// The widgets in grid order (box order).
    [[nodiscard]] const std::vector<CardView*>& getCardViews() const { return m_views; }
    [[nodiscard]] eng::ui::ScrollView* getScrollView() const { return m_pScrollView; }

  private:
    void createPage();
    void layOut();
    void attachTouch(CardView* view);
    void longPressCheck(float dt);

    eng::ui::ScrollView* m_pScrollView = nullptr;
    std::vector<CardView*> m_views;
    PressHandler m_onPress;
    CardView* m_pPressed = nullptr;
    bool m_bLongPressed = false;
    bool m_bMovedAway = false;
};
