#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

namespace eng {
class ProgressTimer;
class Sprite;
}  // namespace eng

/// The bar that lies across a lane while the player drags a card over it. It splits the lane into three
/// zones, numbered 1 to 3 from the left, that offer one, two or three units of the card, never more than the
/// ore pays for; its bar fills with the ore as a share of the price of three units, and the number on offer
/// pops up. Made once with the battlefield layer, hidden, and shown over one lane at a time; its numbers
/// keep their last scale between drags.
class LaneTip : public eng::Node {
  public:
    static constexpr eng::Color3B BRIGHT_COLOR{83, 110, 137};
    static constexpr eng::Color3B DARK_COLOR{69, 88, 94};
    static constexpr std::uint8_t BACKGROUND_OPACITY = 130;
    static constexpr std::uint8_t BAR_OPACITY = 200;
    static constexpr int ZONE_COUNT = 3;
    /// The left edge of each zone from the tip's x; each zone is this wide and high around the tip's y.
    static constexpr std::array<int, ZONE_COUNT> ZONE_OFFSETS{-388, -129, 129};
    static constexpr float ZONE_WIDTH = 259;
    static constexpr float ZONE_HEIGHT = 85.4f;
    static constexpr float FIRST_SEPARATOR_X = -129.5f;
    static constexpr float SECOND_SEPARATOR_X = 126.5f;
    static constexpr int SEPARATOR_Z = 1;
    static constexpr int NUMBER_Z = 4;
    static constexpr eng::Vec2 NUMBER_ANCHOR{0.5f, 0.4f};
    static constexpr float NUMBER_REST_SCALE = 0.7f;
    static constexpr float NUMBER_OFFER_SCALE = 1.4f;
    static constexpr float POP_OVERSHOOT = 0.3f;
    static constexpr float POP_UP_TIME = 0.07f;
    static constexpr float POP_SETTLE_TIME = 0.03f;
    static constexpr float SHRINK_TIME = 0.1f;
    /// The count of `getSelectedNum` when not even one unit is paid for, or the point offers none.
    static constexpr int NO_UNIT = -1;
    static constexpr int NO_LANE = -1;

    [[nodiscard]] static LaneTip* create();
    bool init() override;

    /// Shows the tip over a lane, centred on the screen whatever the battlefield's scroll (the tip's parent
    /// is the battlefield), at the lane's centre height, and recomputes its zones. The lane it already
    /// shows is left as it is; `NO_LANE` hides it.
    void showInLane(int laneIndex, float laneCentreY, float unitCost);
    /// Hides the tip and forgets its lane, so that the next show of any lane places it anew.
    void hideTip();
    [[nodiscard]] int getShownLane() const { return shownLane; }

    /// Recomputes the three zone rectangles from the tip's position.
    void updateTipRect();
    /// The number of units a drop at `point` (battlefield coordinates) orders with `ore` at hand:
    /// the zone's count, or fewer down to 1 as the ore allows; `NO_UNIT` when none.
    [[nodiscard]] int getSelectedNum(const eng::Vec2& point, float unitCost, float ore) const;
    /// Pops the number of the count on offer and shrinks the others; all rest at once when not affordable.
    void showNumTipAction(int count, bool affordable);
    /// Scales one number to `scale`, popping past it first (only upwards) or shrinking (only downwards).
    static void showScaleAction(eng::Node* node, float scale, bool pop);
    /// Every frame while the tip is shown: the bar follows the ore of the battlefield it lies on.
    void onUpdate(float dt);
    /// Refreshes the bar and its marker from the ore at hand.
    void updateTipScale(float ore);

    [[nodiscard]] float getUnitCost() const { return unitCost; }
    void setUnitCost(float cost) { unitCost = cost; }
    [[nodiscard]] const eng::Rect& getZone(int zone) const { return zones[zone - 1]; }
    [[nodiscard]] eng::Sprite* getNumber(int count) const { return numbers[count - 1]; }
    [[nodiscard]] eng::Sprite* getBarBackground() const { return barBackground; }
    [[nodiscard]] eng::ProgressTimer* getProgressBar() const { return progressBar; }
    [[nodiscard]] eng::Sprite* getBarMarker() const { return barMarker; }
    [[nodiscard]] eng::Sprite* getSeparator(int which) const {
        return which == 0 ? firstSeparator : secondSeparator;
    }

  private:
    void createBar(bool threeLanes);
    void createSeparators(bool threeLanes);
    void createNumbers(bool threeLanes);
    [[nodiscard]] static int affordableCount(int most, float unitCost, float ore);

    float unitCost = 0;
    std::array<eng::Rect, ZONE_COUNT> zones{};
    std::array<eng::Sprite*, ZONE_COUNT> numbers{};
    eng::Sprite* barBackground = nullptr;
    eng::ProgressTimer* progressBar = nullptr;
    eng::Sprite* barMarker = nullptr;
    eng::Sprite* firstSeparator = nullptr;
    eng::Sprite* secondSeparator = nullptr;
    float barLength = 1.0f;
    int shownLane = NO_LANE;
};
