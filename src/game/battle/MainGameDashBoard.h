#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "ui/common/PopDialogParent.h"

class Card;
class CardView;
class Unit;
class UnitRadar;
class WarpGate;
namespace eng {
class Armature;
class Bone;
class Label;
class Sprite;
namespace ui {
class Button;
class ImageView;
class Layout;
class LoadingBar;
class TextAtlas;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The head-up display of a campaign or trial battle, laid over the battlefield: both fortresses' hit
/// points, the ore, the battle clock, the player's card slots with their costs and cool-downs, the stage and
/// mode, the minimap, and the buttons for pause, auto fight, the two camera jumps, the counter chart and the
/// two battle items (fortress repair, ore pack) with their stocks and diamond prices. It starts out of view,
/// slides in when the battle runs and out when it pauses, plays the opening's fight animation, gives a
/// defence stage its ore bonus, and grants purchases that the host reports finished during the battle.
///
/// The battle scene creates it, owns it through the node tree and drives it every running frame; the
/// controls ask it which card slot or button a touch hit. It lives as long as the scene. Engine thread only.
class MainGameDashBoard : public eng::Layer, public PopDialogParent {
  public:
    /// Seconds the slide in and out take.
    static constexpr float START_SCENE_ACTION_TIME = 0.4f;
    static constexpr const char* LAYOUT_FILE = "Game/GameUI/GameUI_1.ExportJson";
    static constexpr const char* FIGHT_ANIMATION_FILE = "Game/FightAnimation/NewAnimation.ExportJson";
    static constexpr const char* FIGHT_ARMATURE = "NewAnimation";
    static constexpr const char* FIGHT_MOVEMENT_PVE = "PVE";
    static constexpr const char* FIGHT_EVENT_PVE_BEGIN = "pve_begin_event";
    /// How far the panels and the pad travel when the dashboard slides.
    static constexpr float kSlideOffset = 200;
    /// The slot images, "Image_card_" followed by a number: the leader's slot is number 6, the last 1.
    static constexpr int kSlotCount = 6;
    /// The tag and z order of the dialogs the dashboard opens (VIP level gained, counter chart).
    static constexpr int kPopDialogTag = 101;
    /// Product indices that a battle can grant (coin packs 0-3, diamond packs 4-7); others wait for the
    /// screen that grants them.
    static constexpr int kFirstBattleProduct = 0;
    static constexpr int kLastBattleProduct = 7;

    /// A new dashboard for the battle about to start, or null when its layout or armature is missing.
    [[nodiscard]] static MainGameDashBoard* create();
    /// The set-up: armature, layout and bindings, labels, slide start, slots, minimap, narrow screens.
    bool init() override;
    /// Removes the fight armature's file from the engine's armature data.
    void onExit() override;

    // ----- Called by the battle scene -----
    /// The battle scene was entered: card touch areas, the fire-ball touch area and the card views.
    void initChosenCard();
    /// Every running frame: repair button, ore, minimap, card states, first slide in, timer, purchases.
    void onUpdate(float dt);
    /// `Skill::SkillType` 0 shows the fire-ball button; other types change nothing.
    void setSkillImageBySkillType(int type);
    /// The opening's fight animation: shown playing "PVE"; hidden and removed.
    void showFightAnimation();
    void hideFightAnimation();
    /// Pause button, back key, background: pauses the battle, slides out and pauses the engine 0.4 s later.
    void pauseClick();
    /// Drops the engine pause that `pauseClick` scheduled (resume, quit and restart come before it ends).
    void cancelPendingPause();
    [[nodiscard]] bool isPausePending() const;
    void runShowAction();
    void runHideAction();
    /// Fortress bars and figures; the player's warns at a fifth of its maximum, the enemy's at a tenth.
    void updateMyFortHp(int hp, int max);
    void updateEnemyFortHp(int hp, int max);
    void updateMineNumber(int mine);
    void refreshTime();
    /// The battle-item board: counts, or prices tinted by whether the diamonds suffice.
    void refreshSkillBoard();

    // ----- Asked by the controls -----
    /// The index of the first chosen card whose slot holds the screen point, −1 when none.
    [[nodiscard]] int isChosenCardTouched(const eng::Vec2& point) const;
    [[nodiscard]] bool isSkillTouched(const eng::Vec2& point) const;
    /// Whether the whole part of the ore pays for one unit of the card.
    [[nodiscard]] bool isMineEnough(const Card* card) const;
    /// The notice that the diamonds do not suffice.
    void handleNoSkillNoDiamond();
    void showRadarLaneTip(int lane);
    void hideRadarLaneTip();

    // ----- Minimap -----
    void createRadarIcon(Unit* unit);
    void createRadarIcon(WarpGate* gate);
    /// The end of the battle: the losers' dots and the gates go.
    void hideRadarIcons();

    // ----- Dialogs -----
    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;

    // ----- Handlers -----
    /// The pause, speed-up, camera, battle-item and counter-chart buttons, on touch end while running.
    void buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void frameEvent(eng::Bone* bone, const std::string& event, int originFrameIndex, int currentFrameIndex);
    /// A defence stage's bonus, once per battle: ore from the fortress, whose hit points are cut.
    void showDefenseMineAction();

    // ----- State (read by the scene, the controls and tests) -----
    [[nodiscard]] const std::vector<CardView*>& getCardViews() const { return m_cardViews; }
    [[nodiscard]] const std::vector<eng::Rect>& getCardRects() const { return m_cardRects; }
    [[nodiscard]] const eng::Rect& getFireBallRect() const { return m_fireBallRect; }
    [[nodiscard]] const std::vector<eng::ui::ImageView*>& getSlotImages() const { return m_slotImages; }
    [[nodiscard]] UnitRadar* getRadar() const { return m_pRadar; }
    [[nodiscard]] eng::ui::ImageView* getBottomPad() const { return m_pBottomPad; }
    [[nodiscard]] eng::Armature* getFightAnimation() const { return m_pFightAnimation; }
    /// A widget of the layout by its layout name, or null.
    [[nodiscard]] eng::ui::Widget* getWidget(std::string_view name) const;
    [[nodiscard]] eng::Label* getStageLabel() const { return m_pStageLabel; }
    [[nodiscard]] eng::Label* getModeLabel() const { return m_pModeLabel; }
    [[nodiscard]] bool isShown() const { return m_bShown; }
    [[nodiscard]] bool isMoving() const { return m_bMoving; }
    [[nodiscard]] bool isTimerWarned() const { return m_bTimerWarned; }
    [[nodiscard]] bool isMyFortWarned() const { return m_bMyFortWarned; }
    [[nodiscard]] bool isEnemyFortWarned() const { return m_bEnemyFortWarned; }
    [[nodiscard]] bool isDefenseBonusGiven() const { return m_bDefenseBonusGiven; }

  private:
    // Set-up steps (MainGameDashBoardSetup.cpp).
    [[nodiscard]] bool loadLayout();
    [[nodiscard]] bool bindWidgets();
    void setUpOreAndTimer();
    void setUpButtons();
    void setUpLabels();
    void placeForSlideStart();
    void listSlotImages();
    void setUpItemCounts();
    void addStageAndModeLabels();
    void logTrialStart();
    [[nodiscard]] bool addFightAnimation();
    void setUpItemButtons();
    void useEnglishPictures();
    [[nodiscard]] bool addRadar();
    void fitNarrowScreen();

    // Frames and touches (MainGameDashBoard.cpp).
    void offerRepair();
    void updateCardsCantUseTip();
    void followSlotImages();
    void pollPurchase();
    /// How far the pad's current place lies from where it comes to rest, in world points.
    [[nodiscard]] eng::Vec2 padRestShift() const;
    [[nodiscard]] eng::Rect slotRect(std::size_t index) const;
    [[nodiscard]] eng::Vec2 cardViewPosition(std::size_t index) const;

    // Buttons (MainGameDashBoardButtons.cpp).
    void speedUpClicked();
    void addCastleHpClicked();
    void addMineClicked();
    void counterChartClicked();
    void warnPulse(eng::Node* label, float peak, float rest);
    void slidePanels(float direction);
    /// The end of the slide in: buttons, tips, the defence bonus, the timer.
    void onShown();
    void flyOreIcon();

    // Members, in the model's order; the widgets belong to the layout.
    std::vector<CardView*> m_cardViews;
    eng::ui::ImageView* m_pBottomPad = nullptr;
    eng::Vec2 m_bottomPadHome;
    eng::ui::Widget* m_pLayout = nullptr;
    eng::ui::Button* m_pSpeedUpButton = nullptr;
    eng::ui::Button* m_pPauseButton = nullptr;
    eng::ui::Button* m_pOvercomeButton = nullptr;
    eng::ui::ImageView* m_pSkillFireImage = nullptr;
    eng::ui::ImageView* m_pDiamondTotalImage = nullptr;
    eng::ui::TextAtlas* m_pTotalDiamondNum = nullptr;
    eng::ui::TextAtlas* m_pMineSkillNum = nullptr;
    eng::ui::Widget* m_pMyFortPanel = nullptr;
    eng::ui::Widget* m_pEnemyFortPanel = nullptr;
    eng::ui::Widget* m_pTimeBoard = nullptr;
    eng::ui::Button* m_pMyFortButton = nullptr;
    eng::ui::Button* m_pEnemyFortButton = nullptr;
    eng::ui::Button* m_pAddCastleHpButton = nullptr;
    eng::ui::Button* m_pAddMineButton = nullptr;
    eng::ui::ImageView* m_pMyFortHealthImage = nullptr;
    eng::ui::ImageView* m_pEnemyFortHealthImage = nullptr;
    eng::ui::TextAtlas* m_pFireBallSkillNum = nullptr;
    eng::ui::TextAtlas* m_pCastleSkillNum = nullptr;
    eng::ui::ImageView* m_pCastleSkillBoard = nullptr;
    eng::ui::ImageView* m_pAddCastleHpBoard = nullptr;
    eng::ui::LoadingBar* m_pMyFortBar = nullptr;
    eng::ui::LoadingBar* m_pEnemyFortBar = nullptr;
    eng::ui::TextAtlas* m_pMyFortHp = nullptr;
    eng::ui::TextAtlas* m_pMyFortMaxHp = nullptr;
    eng::ui::TextAtlas* m_pEnemyFortHp = nullptr;
    eng::ui::TextAtlas* m_pEnemyFortMaxHp = nullptr;
    eng::ui::TextAtlas* m_pMineLevel = nullptr;
    eng::ui::TextAtlas* m_pMinute = nullptr;
    eng::ui::TextAtlas* m_pSecond = nullptr;
    eng::ui::ImageView* m_pMinuteImage = nullptr;
    eng::ui::ImageView* m_pSecondImage = nullptr;
    eng::ui::TextAtlas* m_pMineNum = nullptr;
    eng::ui::ImageView* m_pMineImage = nullptr;
    eng::ui::ImageView* m_pFireBallSkillBoard = nullptr;
    eng::ui::ImageView* m_pFireSkillBoard = nullptr;
    eng::ui::ImageView* m_pAddCastleHpPrice = nullptr;
    eng::ui::ImageView* m_pAddMinePrice = nullptr;
    eng::ui::ImageView* m_pFirePrice = nullptr;
    eng::ui::TextAtlas* m_pAddCastleHpPriceNum = nullptr;
    eng::ui::TextAtlas* m_pAddMinePriceNum = nullptr;
    eng::ui::TextAtlas* m_pFirePriceNum = nullptr;
    std::vector<eng::ui::ImageView*> m_slotImages;
    UnitRadar* m_pRadar = nullptr;
    std::vector<eng::Rect> m_cardRects;
    eng::Rect m_fireBallRect;
    eng::Vec2 m_myFortPanelHome;
    eng::Vec2 m_enemyFortPanelHome;
    eng::Vec2 m_radarHome;
    bool m_bShown = false;
    bool m_bMoving = true;
    float m_fSlideOffset = kSlideOffset;
    int m_nSecondsShown = 0;
    int m_nMinutesShown = 0;
    eng::Armature* m_pFightAnimation = nullptr;
    bool m_bVipDialogPending = false;
    bool m_bCounterChartPending = false;
    bool m_bTimerWarned = false;
    bool m_bMyFortWarned = false;
    bool m_bEnemyFortWarned = false;
    bool m_bDefenseBonusGiven = false;
    // Not in the model's list: the two labels made on the pad, and the minimap's frame of the layout.
    eng::Label* m_pStageLabel = nullptr;
    eng::Label* m_pModeLabel = nullptr;
    eng::ui::Widget* m_pMapFrame = nullptr;
};
