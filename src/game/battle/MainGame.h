#pragma once

#include <string>
#include <utility>
#include <vector>

#include "battle/Fireworks.h"
#include "data/Card.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "menu/TheTrialLayer.h"

class BattleLayer;
class Fort;
class GameCompleteLayer;
class Lane;
class MainGameDashBoard;
class PauseLayer;
class Unit;
namespace eng {
class Event;
class Scene;
class Sprite;
class Touch;
enum class KeyCode;
}  // namespace eng

/// The scene of a campaign or trial battle. The loading screen puts it on display with `createScene`; it
/// builds and owns the dashboard, the battlefield and the pause dialog, holds the player's chosen cards
/// and the enemy's cards, runs the opening, then a per-frame update and a once-a-second tick, decides when
/// the battle is won or lost, plays the end sequence and opens the result screen. It also serves the rest of
/// the battle: camera moves, the time scale, the ore for kills, warnings and the screen shake.
///
/// The statics outlive the scene and carry the menus' choices into the battle. One scene is live at a time,
/// `s_ptrMainGame`, from its set-up until it exits. Engine thread only.
class MainGame : public eng::Layer {
  public:
    enum MainGameType { MAIN_GAME_CAMPAIGN = 0, MAIN_GAME_TRIAL = 2 };
    /// The mode of a battle: the layout of its lanes or the twist of its stage.
    enum PvEType {
        PVE_TYPE_THREE_LANES = 0,
        PVE_TYPE_FIVE_LANES = 1,
        PVE_TYPE_DEFENSE = 2,
        PVE_TYPE_RUSH = 3,
        PVE_TYPE_BOSS = 4,
        PVE_TYPE_WARP_GATE = 5,
        PVE_TYPE_DRAGONS = 6,
        /// Not a campaign stage (trials).
        PVE_TYPE_NONE = 7
    };
    enum GameState {
        GAME_STATE_SETUP = 0,
        GAME_STATE_RUNNING = 1,
        GAME_STATE_PAUSED = 2,
        GAME_STATE_SUCCESS = 3,
        GAME_STATE_FAILED = 4
    };
    /// What the current touch does; one touch at a time.
    enum TouchState {
        TOUCH_STATE_NONE = 0,
        TOUCH_STATE_SCROLL = 1,
        TOUCH_STATE_DRAG_CARD = 2,
        TOUCH_STATE_DRAG_SKILL = 3
    };

    /// Seconds a defence stage must be held (stage 4 on normal difficulty: `kShortDefenseTime`).
    static constexpr int DEFENSE_TIME = 180;
    static constexpr int kShortDefenseTime = 120;
    /// Time scales: through the opening, while auto fight is off or on, and outside the battle.
    static constexpr float kOpeningSpeed = 1.3f;
    static constexpr float kNormalSpeed = 1.4f;
    static constexpr float kAutoFightSpeed = 1.5f;
    static constexpr float kPlainSpeed = 1.0f;
    /// The battlefield's width in its own coordinates.
    static constexpr float kFieldWidth = 1600.0f;
    /// Below this x of the battlefield the player's fortress counts as off screen.
    static constexpr int kWarningThreshold = -80;
    /// Fireworks carry tags from this one up.
    static constexpr int kFirstFireworkTag = Fireworks::kFirstTag;
    /// z orders on the scene.
    static constexpr int kBattleLayerZ = 1;
    static constexpr int kDashBoardZ = 2;
    static constexpr int kDragImageZ = 3;
    static constexpr int kImageTipZ = 4;
    static constexpr int kFireworkZ = 4;
    static constexpr int kResultLayerZ = 5;
    static constexpr int kWarningZ = 8;
    static constexpr int kPauseLayerZ = 10;

    /// The kind of the battle being prepared or run.
    static inline int s_mainGameType = MAIN_GAME_CAMPAIGN;
    /// The mode of the battle being prepared or run.
    static inline int s_PvEType = PVE_TYPE_NONE;
    /// The live battle scene: set when it is built, null after it exits and before the first battle.
    static inline MainGame* s_ptrMainGame = nullptr;

    // ----- Construction and access -----
    /// A new scene holding a new battle, set up for the statics of the coming battle; null when the layer
    /// cannot be initialised.
    [[nodiscard]] static eng::Scene* createScene();
    [[nodiscard]] static MainGame* create() { return eng::create<MainGame>(); }
    [[nodiscard]] static MainGame* getInstance() { return s_ptrMainGame; }

    /// The set-up, in order: texts, speeds, defence time, the live pointer, the enemy commander's reset,
    /// the cards, the dashboard, the battlefield, the pause dialog, the battle item, the listeners and the
    /// analytics level.
    bool init() override;
    /// Card slots, preloaded sounds, time scale 1.3 and auto fight off.
    void onEnter() override;
    /// The opening sequence.
    void onEnterTransitionDidFinish() override;
    /// Cooling flags, released objects, the enemy commander's reset, unloaded sounds, no live pointer.
    void onExit() override;

    /// The battlefield's lanes, the bottom one first; empty before set-up.
    [[nodiscard]] const std::vector<Lane*>& getLanes() const;
    /// The enemy fortress for `Fort::FortType` 1, the player's for any other value; null before set-up.
    [[nodiscard]] Fort* getFort(int type) const { return type == 1 ? m_pEnemyFort : m_pMyFort; }
    /// The battlefield layer; null before set-up.
    [[nodiscard]] BattleLayer* getBattleLayer() const { return m_pBattleLayer; }
    [[nodiscard]] MainGameDashBoard* getDashBoard() const { return m_pDashBoard; }
    [[nodiscard]] PauseLayer* getPauseLayer() const { return m_pPauseLayer; }
    /// The result screen once it has been opened, else null.
    [[nodiscard]] GameCompleteLayer* getGameCompleteLayer() const { return m_pGameCompleteLayer; }
    /// The battle's enemy cards, the enemy leader first; filled by the set-up, one reference each.
    [[nodiscard]] std::vector<eng::Ref<Card>>& getEnemyCards() { return m_enemyCards; }
    /// The player's cards for the battle in team order, the leader first; filled by the set-up.
    [[nodiscard]] std::vector<eng::Ref<Card>>& getChosenCards() { return m_chosenCards; }
    /// The battlefield's current ore; 0 before set-up.
    [[nodiscard]] float getMineNumber() const;

    [[nodiscard]] int getGameState() const { return m_gameState; }
    void setGameState(int state) { m_gameState = state; }
    [[nodiscard]] int getTouchState() const { return m_touchState; }
    void setTouchState(int state) { m_touchState = state; }
    [[nodiscard]] bool isSuccess() const { return m_gameState == GAME_STATE_SUCCESS; }
    [[nodiscard]] bool isFailed() const { return m_gameState == GAME_STATE_FAILED; }
    /// Won or lost.
    [[nodiscard]] bool isGameComplete() const { return isSuccess() || isFailed(); }
    [[nodiscard]] bool isEndHandled() const { return m_bEndHandled; }
    /// The seconds this battle's defence stage must be held: 120 on stage 4 normal, else 180.
    [[nodiscard]] int getDefenseTime() const { return m_nDefenseTime; }
    /// The background theme the battlefield chose (1-6).
    [[nodiscard]] int getBattleTheme() const { return m_nTheme; }
    void setBattleTheme(int theme) { m_nTheme = theme; }
    [[nodiscard]] float getNormalSpeed() const { return m_fNormalSpeed; }
    [[nodiscard]] float getAutoFightSpeed() const { return m_fAutoFightSpeed; }
    /// Whether the auto-fight tip is on display in this battle; the next touch or the speed-up button
    /// clears it once the profile remembers the tip.
    [[nodiscard]] bool isAutoFightTipShown() const { return m_bAutoFightTipShown; }
    void setAutoFightTipShown(bool shown) { m_bAutoFightTipShown = shown; }
    [[nodiscard]] bool isModeTipShown() const { return m_bModeTipShown; }

    // ----- Static rules -----
    /// The mode of campaign stage number `stage` (1-90).
    [[nodiscard]] static int getPveType(int stage);
    /// The display name of a mode in the game's language; empty for any other value.
    [[nodiscard]] static std::wstring getPveTypeString(int type);
    /// Whether the battle is fought on three lanes: a trial other than the endless one, or a campaign stage
    /// of three lanes. Every other battle has five.
    [[nodiscard]] static bool isThreeLaneField() {
        if (s_mainGameType == MAIN_GAME_TRIAL)
            return !TheTrialLayer::isNoEndTrial();
        return s_mainGameType == MAIN_GAME_CAMPAIGN && s_PvEType == PVE_TYPE_THREE_LANES;
    }
    /// The (camp, index) pairs of the coming battle's enemies, the leader's first.
    [[nodiscard]] static std::vector<std::pair<int, int>> getEnemyCardsByType();

    // ----- Set-up and opening -----
    /// Chosen cards by team slot (trial slots in a trial) and the enemy cards of `getEnemyCardsByType`.
    void initCards();
    /// The nine battle sounds and those of every battle card's kind, each once.
    void loadEffectSoundInBattle();
    /// The battle music, looping.
    void playBackgroundMusic();
    /// Music, state running, the tick and the update scheduled, the time scale, the tutorial's step 6.
    void startBattleProcess();

    // ----- Running -----
    /// Every frame; nothing unless running. Profile time, battlefield, dashboard, end tests, the end or auto
    /// fight, the lane tip, the endless trial's enemy levels, the fortress warning and the tutorial.
    void update(float dt) override;
    /// Once a second: the enemy commander, then the battlefield.
    void comingEnemyCheck(float dt);
    /// The end tests: the enemy fortress fell (won), the player's fell (lost), a defence held (won).
    void checkGameState();
    /// The endless trial: every enemy card takes the clock's non-leader level and stars.
    void updateEnemyCardLevel();
    /// The tutorial's image and drag tips of the current step.
    void showTutorialInMainGame();
    /// The result screen opened: the tutorial's first battle is over (step 10).
    void updateTutorialStep();
    /// Campaign tips offered by the dashboard once it has slid in.
    void showAutoFightTip();
    void showGameModeTip();

    // ----- Pause, resume and leaving -----
    /// Running only: paused, the pause dialog shown, the music paused, the floating elements hidden.
    void showPauseLayer();
    /// Back from the pause dialog: running, the dashboard slides in, the music resumes.
    void resume2();
    /// Leaving through the pause dialog: ticks unscheduled, time scale 1.0, pending orders cancelled and
    /// the lanes' units released.
    void stopUpdate();
    /// Every unit of every lane, own and enemy, leaves its lane and is let go; once.
    void releaseUnits();
    /// The enemy cards, the units and the battle's sprite sheets.
    void releaseObjects();
    /// Hides the lane tips, the faces, the fortress warning, the drag unit and the fire-ball image.
    void hideElements();
    /// The pause request leaves the drag unit and the fire-ball image on the scene, hidden, and forgets
    /// them, so that the next touch can start afresh.
    void forgetDragImages();
    /// Back or escape, or backspace: pauses through the dashboard when its pause button shows.
    void onKeyReleased(eng::KeyCode key, eng::Event* event);

    // ----- Camera and time -----
    /// Scrolls the battlefield to the player's fortress (x 0) or to the enemy's.
    void moveCameraToTheFort(bool ownFort, float duration);
    /// The engine's time scale, which every update and action follows.
    static void setDirectorSpeed(float speed);
    /// Applies the profile's auto-fight switch: time scale and the speed-up button's image.
    void checkAutoFight();
    /// Gives a unit entering a lane its minimap icon.
    void createRadarIcon(Unit* unit);

    // ----- Controls: touches, drags, cooldowns, auto fight -----
    /// Claims a touch while running with nothing dragged; picks a card, the fire ball or a scroll.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    /// Raises units, casts the fire ball or scrolls, by the touch state.
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    /// Abandons the drag; nothing is raised, cast or paid.
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    void createDragCardByIndex(int index, const eng::Vec2& position);
    void updateDragCardPosition(const eng::Vec2& position);
    void removeDragCard();
    void createSkillImage(const eng::Vec2& position);
    void updateSkillImagePosition(const eng::Vec2& position);
    void removeSkillImage();
    void handleDragCard(eng::Touch* touch);
    void handleDragSkill(eng::Touch* touch);
    void handleScrollScene(eng::Touch* touch);
    void handleCreateMyUnit(eng::Touch* touch);
    /// Casts the fire ball on the selected lane; whether it was cast.
    bool handleShowSkillEffect(eng::Touch* touch);
    void handleHideEnemyUnitFace();
    /// Starts the cooldown of chosen card `index` after raising `count` units.
    void cardCd(int index, int count);
    /// The seconds a card cools down after raising `count` units at once.
    [[nodiscard]] static float getCardCooldown(const Card& card, int count);
    /// One pass of auto fight; nothing unless the profile's switch is on.
    void autoFighting();
    /// The lane auto fight raises into; -1 in a defence stage when no lane needs help.
    [[nodiscard]] int getAutoLaneIndex();

    // ----- The end -----
    /// Once: sounds stop, time scale 1.0, camera, explosion, cheer and fireworks, the units' end, the
    /// result screen scheduled, ticks unscheduled, projectiles hidden.
    void handleGameComplete();
    /// Each lane's winners celebrate and its losers fall.
    void showUnitCelebrateAction();
    void action4Result(const std::vector<Unit*>& winners, const std::vector<Unit*>& losers);
    /// After 2 s (a defence won) or 4 s: the result screen over a grey layer; the battle hidden.
    void showGameCompleteLayer();
    /// The `GameCompleteLayer::GameCompleteType` of this battle's result.
    [[nodiscard]] int getGameCompleteLayerType() const;
    /// The dashboard, every unit and, in a warp-gate stage, every gate.
    void hideAllWidgets();
    /// The dimmed grey layer under the result screen.
    void showGreyLayer();

    // ----- Services -----
    /// The ore reward for an enemy killed at `position` on the battlefield, shown as a rising icon.
    void getMineWhenKillEnemy(const eng::Vec2& position);
    /// Every running frame: the pulsing warning while the player's fortress is hit off screen.
    void showMyFortBeAttackedWarnning();
    /// When the player scrolls the fortress back into view.
    void hideMyFortBeAttackedWarnning();
    void showBossComingWarning();
    void showWarpGateComingWarning();
    /// Shakes the battlefield up and down, ever faster and smaller, twelve moves in all; the layer's
    /// vertical position then goes back to 0.
    void shakeWorld();
    /// Launches a firework and schedules the next, while fireworks are on.
    void playFireworks();
    /// No further firework starts; those on screen are removed.
    void clearFirework();

  protected:
    /// Made and deleted by the battlefield's set-up.
    Fort* m_pMyFort = nullptr;
    Fort* m_pEnemyFort = nullptr;
    /// Set by the set-up, held by the scene's tree.
    BattleLayer* m_pBattleLayer = nullptr;
    std::vector<eng::Ref<Card>> m_enemyCards;
    std::vector<eng::Ref<Card>> m_chosenCards;

  private:
    // Set-up steps.
    void loadTexts();
    void createDashBoard();
    void createBattleLayer();
    void createPauseLayer();
    void installListeners();
    void runOpening();
    /// The tick and the update, scheduled at the start and unscheduled at the end or when leaving.
    void unscheduleTicks();
    // Steps of the per-frame update.
    void updateDragTips();
    void updateDragCount();
    void updateTutorialTips();
    /// The current ore cost of the selected card; 0 when none is selected.
    [[nodiscard]] int selectedCardCost() const;
    /// Orders paid for but not raised yet are dropped, so that nothing rises after the end or a quit.
    void cancelPendingOrders();
    /// The image tip of `name` (English with "en_") on the scene at `at`, moved by `widthShare` of its width.
    void showImageTip(const char* name, const eng::Vec2& at, float widthShare);
    void showComingWarning(const char* image);
    /// The alarm, then no alarm for 3 s.
    void playWarningSound();
    void showTutorialDragTip(const char* image);
    void fallUnit(Unit* unit);
    /// The result screen over the grey layer, the battle hidden beneath.
    void openResultLayer();
    void celebrateUnit(Unit* unit);

    // Steps of the controls.
    void beginFireBallOrScroll(const eng::Vec2& location);
    void beginCardDrag(int slot, const eng::Vec2& location);
    /// Removes what the touch dragged and hides the tips it showed.
    void abandonDrag();
    [[nodiscard]] static bool canPayFireBall();
    /// Takes a fire ball owned, or else its price in diamonds, for a cast.
    void chargeFireBall();
    void advanceTutorialOnTouch();
    /// A card dropped on a lane during the tutorial's drag lessons.
    void advanceTutorialOnDrop();

    // Members, in the model's order.
    MainGameDashBoard* m_pDashBoard = nullptr;
    float m_fAutoFightSpeed = kAutoFightSpeed;
    float m_fNormalSpeed = kNormalSpeed;
    bool m_bEntryFinished = false;
    bool m_bAutoFightTipShown = false;
    bool m_bModeTipShown = false;
    GameCompleteLayer* m_pGameCompleteLayer = nullptr;
    /// The sprite dragged during a fire-ball drag, a child of the scene, else null.
    eng::Sprite* m_pSkillImage = nullptr;
    /// The translucent unit dragged during a card drag, a child of the scene, else null.
    Unit* m_pDragUnit = nullptr;
    PauseLayer* m_pPauseLayer = nullptr;
    int m_touchState = TOUCH_STATE_NONE;
    int m_nSelectedCard = -1;
    int m_nSelectedLane = -1;
    int m_nUnitCount = -1;
    bool m_bEndHandled = false;
    int m_gameState = GAME_STATE_SETUP;
    std::vector<std::string> m_preloadedSounds;
    eng::Sprite* m_pFortWarning = nullptr;
    bool m_bWarningShown = false;
    int m_nWarningThreshold = kWarningThreshold;
    bool m_bWarningSoundBlocked = false;
    bool m_bUnitsReleased = false;
    Fireworks m_fireworks;
    bool m_bDragging = false;
    eng::Vec2 m_dragPosition;
    bool m_bStep8TipShown = false;
    bool m_bStep9TipShown = false;
    // Not in the model's list: this battle's defence time and the battlefield's theme.
    int m_nDefenseTime = DEFENSE_TIME;
    int m_nTheme = 1;
};
