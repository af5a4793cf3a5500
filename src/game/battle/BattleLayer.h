#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/Mine.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"

class Card;
class Fort;
class Lane;
class LaneTip;
class Skill;
class Unit;
namespace eng {
class Sprite;
class Touch;
}  // namespace eng

/// The battlefield of a campaign or trial battle: a layer 1600 points wide, wider than the screen, that the
/// battle scene scrolls horizontally. It holds the chapter's background, the three or five lanes, both
/// fortresses, the battle's ore, the lane tip offered while a card is dragged, the fire ball's lane
/// highlight and the fire-ball node. It advances them every frame and every second, raises the player's
/// units from cards (spending ore, one unit a second, with the boss chance of a boss stage), gives the free
/// boss of the boss boost, places the warp gates on their timer, counts what the result screen rewards and
/// plays the explosion of the fallen fortress.
///
/// Made by the battle scene, which holds it in its tree for the whole battle, drives it and passes it the
/// player's touches; the layer owns its fortresses and deletes them. Engine thread only.
class BattleLayer : public eng::Layer {
  public:
    /// The side whose units `getTotalUnitNum` counts.
    enum UnitType { UNIT_TYPE_MINE = 0, UNIT_TYPE_ENEMY = 1 };

    /// The battlefield's width in points.
    static constexpr float FIELD_WIDTH = 1600;
    /// A fire ball released inside this rectangle of the screen strikes; its height is that of the lanes.
    static constexpr float BATTLE_RECT_X = 170;
    static constexpr float BATTLE_RECT_Y = 120;
    static constexpr float BATTLE_RECT_WIDTH = 1430;
    /// Remembered lanes when none is shown.
    static constexpr int NO_LANE = -1;

    // ----- z orders on the battlefield -----
    static constexpr int FIRST_BACKGROUND_Z = -1;
    static constexpr int SECOND_BACKGROUND_Z = -2;
    static constexpr int LANE_TIP_Z = 2;
    static constexpr int SKILL_LANE_TIP_Z = 2;
    static constexpr int FIRE_BALL_Z = 4;
    /// Lane i stands at z (lane count − i + LANE_BASE_Z): lower lanes draw over higher ones.
    static constexpr int LANE_BASE_Z = 4;

    // ----- Backgrounds: two images by theme, overlapping by 3 points -----
    static constexpr int THEME_COUNT = 6;
    static constexpr float BACKGROUND_OVERLAP = 3;

    // ----- The fire ball's lane highlight -----
    static constexpr std::uint8_t SKILL_TIP_OPACITY = 200;
    static constexpr eng::Color3B SKILL_TIP_COLOR{36, 15, 24};
    static constexpr int SKILL_ARROW_COUNT = 4;
    static constexpr std::array<float, SKILL_ARROW_COUNT> SKILL_ARROW_X{20, 214, 408, 602};
    static constexpr float SKILL_ARROW_END_X = 776;
    static constexpr float SKILL_ARROW_SPEED = 100;
    static constexpr float SKILL_ARROW_LOOP_TIME = 7.56f;

    // ----- Own units -----
    /// One ordered unit is raised a second after the one before.
    static constexpr float UNIT_RAISE_INTERVAL = 1.0f;
    /// The camp and index of the dragon, counted by the statistics.
    static constexpr int DRAGON_CAMP = 2;
    static constexpr int DRAGON_INDEX = 6;
    static constexpr int FOOTMAN_CAMP = 0;
    static constexpr int SHOOTER_CAMP = 1;
    static constexpr int RIDER_CAMP = 2;
    /// Boss chance of a boss stage, in thousandths: the base, what each unit without a boss adds, and the
    /// most bosses in a row.
    static constexpr int BOSS_CHANCE_BASE = 149;
    static constexpr int BOSS_CHANCE_STEP = 10;
    static constexpr int BOSS_CHANCE_RANGE = 1000;
    static constexpr int MAX_CONSECUTIVE_BOSSES = 2;

    // ----- Once a second -----
    /// The boss boost's free boss comes at BOSS_BOOST_FIRST + k × BOSS_BOOST_PERIOD seconds.
    static constexpr int BOSS_BOOST_FIRST = 30;
    static constexpr int BOSS_BOOST_PERIOD = 60;
    /// The tutorial step after which the boss boost works.
    static constexpr int BOSS_BOOST_TUTORIAL_STEP = 21;
    /// A new warp gate stands every WARP_GATE_PERIOD seconds while the clock is within the window; the
    /// warning comes WARP_GATE_WARNING_LEAD seconds before.
    static constexpr int WARP_GATE_PERIOD = 60;
    static constexpr int WARP_GATE_WARNING_LEAD = 3;
    static constexpr int WARP_GATE_FIRST_SECOND = 1;
    static constexpr int WARP_GATE_LAST_SECOND = 299;

    // ----- The fallen fortress's explosion -----
    static constexpr eng::Color3B FORT_BOOM_TINT{255, 0, 0};
    static constexpr float FORT_BOOM_SHAKE_DELAY = 0.5f;
    static constexpr int FORT_BOOM_SHAKES = 6;
    static constexpr float FORT_BOOM_SHAKE_STEP_TIME = 0.05f;
    static constexpr int FORT_BOOM_SPOTS = 4;
    static constexpr int FORT_BOOM_SPOT_Z = 5;
    static constexpr float FORT_BOOM_SPOT_DELAY = 1.5f;
    static constexpr float FORT_BOOM_SPOT_SCALE = 1.6f;
    static constexpr float FORT_BOOM_SPOT_TIME = 1.4f;
    static constexpr int FORT_BOOM_FRAMES = 8;
    static constexpr float FORT_BOOM_FRAME_DELAY = 0.166f;
    static constexpr float FORT_BOOM_RUIN_DELAY = 3.0f;
    static constexpr float FORT_RUIN_UNTINT_TIME = 0.3f;

    /// The layer, initialised; null when the engine cannot make it.
    [[nodiscard]] static BattleLayer* create();
    BattleLayer();
    ~BattleLayer() override;

    /// Fire ball, battlefield rectangle, background, lanes, fortresses, lane tip, highlight and, in a
    /// warp-gate stage, the first gate.
    bool init() override;
    /// Passes both fortresses' hit points to the dashboard.
    void onEnter() override;

    // ----- Driven by the battle scene -----
    /// Every frame of a running battle: lanes from the bottom, ore, the visible lane tip, both fortresses.
    void onUpdate(float dt);
    /// Once a second, at the enemy commander's battle clock: the lanes, the boss boost's free boss, and the
    /// warp gates' warning and placing.
    void updatePerSecond();
    /// The same at battle clock `clock` (whole seconds).
    void updatePerSecond(int clock);
    /// Orders `count` own units of `cards[cardIndex]` into lane `laneIndex`: the ore is spent at once, the
    /// first unit is raised now and each other one a second after the one before. Nothing for a card index
    /// outside the list or lane `NO_LANE`.
    void createMyUnit(const std::vector<eng::Ref<Card>>& cards, int laneIndex, int cardIndex, int count);
    /// Drops every order whose units are not raised yet: the cards are let go and the lanes' pending counts
    /// go back to 0 (at the end of the battle and when it is left).
    void cancelPendingUnits();

    // ----- Touches and geometry -----
    /// The first lane from the bottom whose rectangle holds the screen point; `NO_LANE` when none.
    [[nodiscard]] int getSelectedLane(const eng::Vec2& point) const;
    /// A screen point on the battlefield, which scrolls only horizontally.
    [[nodiscard]] eng::Vec2 convertTouchPositionToBattlePosition(const eng::Vec2& point) const;
    [[nodiscard]] const eng::Rect& getBattleRect() const { return m_battleRect; }

    // ----- Ore -----
    [[nodiscard]] float getMineNumber() const { return m_mine.getMineNumber(); }
    /// Whether the whole ore (truncated) pays for one unit of the card.
    [[nodiscard]] bool isMineEnough(const Card* card) const;
    /// Adds ore (the ore pack).
    void updateMineNumber(float amount) { m_mine.addMineNumber(amount); }
    [[nodiscard]] Mine& getMine() { return m_mine; }

    // ----- Fortresses and units -----
    /// Passes the hit points and maximum of the fortress of that `Fort::FortType` to the dashboard; the
    /// fortress calls it on every hit.
    void updateFortHpNumber(int type);
    /// The enemy's fortress for `Fort::FortType` 1, the player's for any other value.
    [[nodiscard]] Fort* getFort(int type) const;
    /// The units of a side in all lanes.
    [[nodiscard]] int getTotalUnitNum(UnitType side) const;
    [[nodiscard]] const std::vector<Lane*>& getLanes() const { return m_lanes; }
    [[nodiscard]] LaneTip* getLaneTip() const { return m_pLaneTip; }
    [[nodiscard]] eng::Sprite* getSkillLaneTip() const { return m_pSkillLaneTip; }
    [[nodiscard]] Skill* getFireBall() const { return m_pFireBall; }

    // ----- The lane tip while a card is dragged -----
    /// Shows the tip over the lane, centred on the screen; `NO_LANE` hides it. The shown lane is left as it
    /// is. `count` is not used.
    void showLaneTip(int laneIndex, float unitCost, int count);
    /// Hides the tip and forgets its lane, so that the next drag shows it anew.
    void hideLaneTip();
    /// The number of units (1 to 3) offered under the screen point with the ore at hand, −1 when none.
    [[nodiscard]] int getCreateUnitNum(const eng::Vec2& point, float unitCost) const;
    /// Animates the number on offer when lane, count or affordability changed; `NO_LANE` or a count of −1
    /// forgets what was shown.
    void showLaneUnitNumberTip(int laneIndex, float unitCost, int count);
    [[nodiscard]] int getLaneTipLane() const;

    // ----- The fire ball -----
    /// Shows the highlight over the lane, centred on the screen, its arrows running; `NO_LANE` hides it.
    void showSkillLaneTip(int laneIndex);
    /// Hides the highlight, removes its arrows and forgets its lane.
    void hideSkillLaneTip();
    [[nodiscard]] int getSkillLaneTipLane() const { return m_nSkillLaneTipLane; }
    /// Casts the fire ball on the lane when the touch was released inside the battlefield rectangle (as a
    /// screen location); returns whether it was cast.
    bool showSkillEffect(const eng::Touch* touch, int laneIndex);

    // ----- Counter faces while a card is dragged -----
    /// Shows over each enemy unit of the lane the face of its match against `draggedUnit`, hiding those of
    /// the lane shown before; `NO_LANE` hides the shown lane's faces.
    void showEnemyUnitFace(int laneIndex, const Unit* draggedUnit);
    /// Hides the faces of every enemy unit of the lane (nothing for `NO_LANE`); the shown lane is forgotten
    /// when it is this one.
    void hideEnemyUnitFace(int laneIndex);
    [[nodiscard]] int getFaceLane() const { return m_nFaceLane; }

    // ----- The end of the battle -----
    /// Hides the warp gate of the lane, if any.
    void hideWarpGate(int laneIndex);
    /// The explosion of the fallen fortress: the player's after a loss, else the enemy's (none in a
    /// defence stage). Called once when the battle ends.
    void showFortBoom();

    // ----- Statistics read by the result screen -----
    [[nodiscard]] int getEnemyKilledNum() const { return m_nEnemyKilled; }
    /// An enemy unit died.
    void addEnemyKilled() { ++m_nEnemyKilled; }
    [[nodiscard]] int getDragonsRaised() const { return m_nDragonsRaised; }
    [[nodiscard]] bool isOnlyFootman() const { return m_bOnlyFootman; }
    [[nodiscard]] bool isOnlyShooter() const { return m_bOnlyShooter; }
    [[nodiscard]] bool isOnlyRider() const { return m_bOnlyRider; }
    [[nodiscard]] int getConsecutiveBosses() const { return m_nConsecutiveBosses; }
    [[nodiscard]] int getBossChanceCounter() const { return m_nBossChanceCounter; }

    // ----- Rules -----
    /// The background theme of the battle being set up: the current chapter, or a random one in a trial.
    [[nodiscard]] static int drawTheme();
    /// The two background images of a theme.
    [[nodiscard]] static std::array<const char*, 2> getBackgroundImages(int theme);
    /// Whether the next own unit of a boss stage is a boss, and the counters moved on.
    [[nodiscard]] bool rollBoss();

  private:
    /// The tag of every order's action sequence.
    static constexpr int ORDER_ACTION_TAG = 0x4f52;

    // Set-up steps.
    void createFireBall();
    void createBackground();
    void createLanes();
    void createForts();
    void createLaneTips();
    /// A gate in one of the lanes without one, its lane set and its minimap icon made; nothing when every
    /// lane has one.
    void placeWarpGate();

    // Once-a-second steps.
    void updateBossBoost(int clock);
    void updateWarpGates(int clock);

    /// Raises one unit of an order, a boss by the boss chance in a boss stage.
    void raiseOrderedUnit(Lane* lane, Card* card);
    /// Clears the "only this camp" flags the card breaks and counts dragons.
    void countOrderStatistics(const Card* card, int count);

    void addSkillArrows();
    void removeSkillArrows();
    /// The screen's horizontal centre on the battlefield, whatever its scroll.
    [[nodiscard]] float screenCentreX() const;

    void shakeFallenFort(const Fort& fort);
    void addBoomSpots(const Fort& fort);
    /// The second broken pictures of the fortress of that `Fort::FortType`, and the sound of its fall.
    void showRuin(int type);

    // Fields, in the model's order.
    std::vector<Lane*> m_lanes;
    LaneTip* m_pLaneTip = nullptr;
    eng::Sprite* m_pSkillLaneTip = nullptr;
    std::unique_ptr<Fort> m_pMyFort;
    std::unique_ptr<Fort> m_pEnemyFort;
    Mine m_mine;
    Skill* m_pFireBall = nullptr;
    int m_nEnemyKilled = 0;
    int m_nFaceLane = NO_LANE;
    int m_nLaneTipLane = NO_LANE;
    int m_nSkillLaneTipLane = NO_LANE;
    int m_nDragonsRaised = 0;
    bool m_bOnlyFootman = true;
    bool m_bOnlyShooter = true;
    bool m_bOnlyRider = true;
    eng::Rect m_battleRect;
    int m_nConsecutiveBosses = 0;
    int m_nBossChanceCounter = 0;

    /// What the number tip shows: its lane, count and affordability.
    int m_nNumberTipLane = NO_LANE;
    int m_nNumberTipCount = NO_LANE;
    bool m_bNumberTipAffordable = false;
    /// The arrows of the highlight while it shows.
    std::vector<eng::Sprite*> m_skillArrows;
};
