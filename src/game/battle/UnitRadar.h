#pragma once

#include <list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

class Unit;
class UnitRadar;
class WarpGate;
namespace eng {
class Sprite;
}  // namespace eng

/// One dot of the minimap: a living unit (own or enemy, bosses with their own picture) or a warp gate. It
/// follows what it shows every frame, pulses while its unit attacks (a boss always), and marks itself
/// finished once the unit has died or the gate is destroyed, so that the radar removes it. It borrows its
/// unit or gate, which outlive it by at least a frame. Made by the dashboard, a child of the radar.
class UnitRadarIcon : public eng::Node {
  public:
    enum RadarIconType { RADAR_ICON_UNIT = 0, RADAR_ICON_WARP_GATE = 1 };

    static constexpr float kBaseScale = 1.1f;
    static constexpr float kEnemyBossScale = 0.9f;
    /// A pulse grows the icon by the amplitude and shrinks it by as much, each half in this time.
    static constexpr float kPulseHalfTime = 0.3f;
    static constexpr float kPulseAmplitude = 0.2f;
    static constexpr float kBossPulseAmplitude = 0.1f;
    /// The gate's icon turns this far in that time, for ever.
    static constexpr float kGateTurnDegrees = 90;
    static constexpr float kGateTurnTime = 0.5f;

    static constexpr const char* kGateImage = "warp_gate_icon.png";
    static constexpr const char* kEnemyImage = "radar_enemy_unit.png";
    static constexpr const char* kEnemyBossImage = "boss_icon.png";
    static constexpr const char* kOwnImage = "radar_my_unit.png";
    static constexpr const char* kOwnBossImage = "mine_boss.png";

    /// A new hidden icon of `unit` (kind 0) or `gate` (kind 1) on `radar`; null when its picture is
    /// missing.
    [[nodiscard]] static UnitRadarIcon* create(UnitRadar* radar, Unit* unit, RadarIconType kind,
                                               WarpGate* gate);
    bool init(UnitRadar* radar, Unit* unit, RadarIconType kind, WarpGate* gate);

    /// Follows the unit or gate; sets `finished` once it died or was destroyed. Nothing once finished.
    void onUpdate(float dt);
    /// One pulse: up by the amplitude, down by it, then ready for the next.
    void runScaleAction();
    /// The picture of the kind, side and boss (table in the source); false when the frame is missing.
    bool createIconSprite();

    [[nodiscard]] bool isFinished() const { return m_bFinished; }
    [[nodiscard]] Unit* getUnit() const { return m_pUnit; }
    [[nodiscard]] RadarIconType getKind() const { return m_kind; }
    [[nodiscard]] eng::Sprite* getSprite() const { return m_pSprite; }
    [[nodiscard]] bool isPulsing() const { return m_bPulsing; }
    [[nodiscard]] float getBaseScale() const { return m_fBaseScale; }

  private:
    void updateGate();
    void updateUnit();
    [[nodiscard]] bool isEnemyBoss() const;

    bool m_bFinished = false;
    Unit* m_pUnit = nullptr;
    WarpGate* m_pGate = nullptr;
    RadarIconType m_kind = RADAR_ICON_UNIT;
    eng::Sprite* m_pSprite = nullptr;
    UnitRadar* m_pRadar = nullptr;
    bool m_bPulsing = false;
    float m_fBaseScale = kBaseScale;
};

/// The dashboard's minimap of a campaign or trial battle: a strip 345 x 78 with both fortress walls at its
/// ends and one row per lane, a frame that marks the part of the 1600-point battlefield on screen, a dot for
/// every living unit and a spinning icon for every warp gate, and the highlight of the lane a card is
/// dragged over. The dashboard makes it once per battle, adds the icons as units and gates enter their lanes
/// and calls `onUpdate` every frame while the battle runs; it lives as long as the dashboard.
class UnitRadar : public eng::Node {
  public:
    static constexpr float kWidth = 345;
    static constexpr float kHeight = 78;
    /// The battlefield's width, which the strip shows whole.
    static constexpr float kFieldWidth = 1600;
    /// A battlefield x maps to x / (1600 / 345) − 345 / 2 − 10.
    static constexpr float kFieldShift = 10;
    /// Rows of the lanes, by lane index.
    static constexpr int kThreeLaneRows[] = {-12, 12, 36};
    static constexpr int kFiveLaneRows[] = {-19, -4, 11, 25, 40};
    /// The walls stand this far in from the background's ends, this high.
    static constexpr float kWallInset = 3;
    static constexpr float kWallY = 12;
    /// The view frame's left and bottom edges from the background's; its width grows by the inset.
    static constexpr float kFrameInset = 5;
    static constexpr float kFrameBottom = 34;
    /// The frame moves (background width − 40) / 1600 for each point the battlefield scrolls.
    static constexpr float kFrameTravelMargin = 40;
    static constexpr float kLaneTipScaleY = 1.5f;
    static constexpr int kNoLane = -1;

    // z orders on the radar.
    static constexpr int kBackgroundZ = 0;
    static constexpr int kLaneTipZ = 1;
    static constexpr int kWallZ = 1;
    static constexpr int kGateIconZ = 2;
    static constexpr int kUnitIconZ = 3;
    static constexpr int kBossIconZ = 4;
    static constexpr int kViewFrameZ = 4;

    static constexpr const char* kBackgroundImage = "radar_bg.png";
    static constexpr const char* kThreeLaneBackgroundImage = "radar_bg_for_trial.png";
    static constexpr const char* kViewFrameImage = "radar_range_tip.png";
    static constexpr const char* kLaneTipImage = "radar_lane_tip.png";
    static constexpr const char* kOwnWallImage = "unit_radar_my_wall.png";
    static constexpr const char* kEnemyWallImage = "unit_radar_enemy_wall.png";

    /// The radar of the coming battle's field; null when a picture is missing.
    [[nodiscard]] static UnitRadar* create();
    bool init() override;

    /// The fixed size of the strip, whatever its background image measures.
    [[nodiscard]] eng::Size getSize() const { return {kWidth, kHeight}; }

    /// Every frame of the running battle: the icons, the removal of finished ones, the view frame.
    void onUpdate(float dt);
    /// The radar position of a battlefield position; the node's parent is the lane that picks the row.
    [[nodiscard]] eng::Vec2 convertBattlePositionToRadarPosition(const eng::Vec2& position,
                                                                 const eng::Node* node) const;
    /// Highlights the row of lane `laneIndex`; −1 hides the highlight.
    void showRadarLaneTip(int laneIndex);
    void hideRadarLaneTip();
    /// The end of the battle: after a loss the gates and own dots go, after a win the gates and enemy dots.
    void hideRadarIconsWhenGameComplete();
    /// The same for a known outcome.
    void hideRadarIconsForResult(bool won);
    /// Places the view frame for the battlefield layer's x (0 or negative).
    void moveViewFrame(float battlefieldX);

    /// Adds an icon at its kind's z order and appends it to the list (the dashboard's part).
    void addIcon(UnitRadarIcon* icon);
    [[nodiscard]] const std::list<UnitRadarIcon*>& getIcons() const { return m_icons; }
    [[nodiscard]] eng::Sprite* getViewFrame() const { return m_pViewFrame; }
    [[nodiscard]] eng::Sprite* getBackground() const { return m_pBackground; }
    [[nodiscard]] eng::Sprite* getLaneTip() const { return m_pLaneTip; }
    [[nodiscard]] const std::vector<int>& getLaneRows() const { return m_laneRows; }
    [[nodiscard]] float getFrameFactor() const { return m_fFrameFactor; }

  private:
    bool createBackground();
    bool createWalls();
    bool createViewFrame();
    void removeFinishedIcons();
    /// The left edge of the view frame with the battlefield unscrolled.
    [[nodiscard]] float frameHomeX() const;

    std::list<UnitRadarIcon*> m_icons;
    eng::Sprite* m_pViewFrame = nullptr;
    eng::Sprite* m_pBackground = nullptr;
    eng::Sprite* m_pLaneTip = nullptr;
    float m_fFrameFactor = 0;
    std::vector<int> m_laneRows;
};
