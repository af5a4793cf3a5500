#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "battle/Fireworks.h"
#include "cloud/Networker.h"
#include "engine/core/Math.h"
#include "engine/scene/Layer.h"

class Card;
class GameCompleteLayer;
class Unit;
namespace eng {
class Armature;
class Bone;
class Event;
class Label;
class Scene;
class Sprite;
class Touch;
namespace ui {
class Button;
class ImageView;
class TextAtlas;
class TextField;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The arena: one turn-based fight between the player's arena team and an opponent's team that matchmaking
/// put into the profile (`opponentName`, `opponentLevel`, `opponentCards`). Each side stands in six field
/// positions, a front row of three and a back row behind it; units attack one at a time, the sides taking
/// turns, until one side has no unit standing. Before the fight the player drags own units between the six
/// positions; afterwards a win lets off fireworks and the result screen opens over the arena, from whose
/// buttons the loading screen leads back to the hub.
///
/// The loading screen builds the scene with `createScene`; the layer is `s_ptrPvPLayer` until the scene
/// leaves. It owns its units (children) and borrows the player's cards from the collection. The units drive
/// the fight: each attack ends by calling `nextAttack` on its parent. Engine thread only.
class PvPLayer : public eng::Layer, public Networker {
  public:
    enum GameState {
        GAME_STATE_WON = 0,
        GAME_STATE_LOST = 1,
        GAME_STATE_PREPARING = 2,
        GAME_STATE_FIGHTING = 3
    };
    enum TouchState { TOUCH_STATE_IDLE = 0, TOUCH_STATE_DRAG = 1 };

    static constexpr int kSlotCount = 6;
    static constexpr int kRowSize = 3;
    static constexpr float kWidth = 960;
    static constexpr float kHeight = 640;
    static constexpr const char* LAYOUT_FILE = "Game/PvPLayer/PvPLayer_1.ExportJson";
    static constexpr const char* FIGHT_ANIMATION_FILE = "Game/FightAnimation/NewAnimation.ExportJson";
    /// z orders on the layer.
    static constexpr int kBackgroundZ = -1;
    static constexpr int kTipZ = 1;
    static constexpr int kDraggedUnitZ = 1500;
    static constexpr int kGreyLayerZ = 2002;
    static constexpr int kLayoutZ = 2003;
    static constexpr int kFireworkZ = 2005;
    static constexpr int kResultZ = 2006;
    static constexpr int kNoticeZ = 2007;
    /// Tags of the intro's grey layer and of the result's.
    static constexpr int kGreyLayerTag = 2002;
    static constexpr int kResultGreyTag = 2005;
    /// Playback speeds: set-up (the faster one when the profile asks for it), the fight and plain.
    static constexpr float kSetUpSpeed = 1.6f;
    static constexpr float kFastSetUpSpeed = 2.0f;
    static constexpr float kFightSpeed = 1.7f;
    static constexpr float kPlainSpeed = 1.0f;
    /// Below this arena score the drag tip is shown.
    static constexpr int kTutorialScore = 30;

    /// Seconds a unit of a kind (slot camp × 7 + index) waits at its target after starting a normal or a
    /// skill attack (PvPLayerTables.cpp).
    static const std::array<float, 28> UNIT_NORMAL_ATTACK_TIME;
    static const std::array<float, 28> UNIT_SKILL_ATTACK_TIME;
    /// The horizontal offsets of the six positions, and the scales of their tips.
    static const std::array<int, kSlotCount> SLOT_OFFSETS;
    static const std::array<float, kSlotCount> TIP_BASE_SCALES;
    /// The sounds loaded while the arena is on display.
    static const std::vector<std::string> ARENA_SOUNDS;

    /// The live arena layer: set by `createScene`, null once the scene has left.
    static inline PvPLayer* s_ptrPvPLayer = nullptr;

    // ----- Construction and lifecycle (PvPLayer.cpp) -----
    /// A new scene holding a new arena layer; null when the layer cannot be set up.
    [[nodiscard]] static eng::Scene* createScene();
    [[nodiscard]] static PvPLayer* create();
    ~PvPLayer() override;
    /// The set-up, in order: banner file and size, speeds, widgets, background, the two formations, the
    /// headers, the touch listener, the portraits and the intro's grey layer.
    bool init() override;
    /// Loads the arena's sounds.
    void onEnter() override;
    /// Starts the arena's music.
    void onEnterTransitionDidFinish() override;
    /// Plain speed, the opponent's cards released, sounds, sheets and the banner file unloaded.
    void onExit() override;

    // ----- Formations and fight (PvPLayerCombat.cpp) -----
    void initCards();
    /// The cards of the collection in an arena-team slot, sorted by slot (the leader first).
    void initMyChosenCard();
    /// The positions of both formations, and the tips of the player's.
    void initUnitInBattlePosition();
    void createMyUnits();
    /// Scales the opponent's levels down against a much weaker team, then places the opponent's units.
    void createEnemyUnits();
    void scaleEnemyLevels();
    /// The sums of the gear scores of the player's arena team and of the opponent's cards.
    [[nodiscard]] int getMyGS() const;
    [[nodiscard]] int getEnemyGS() const;
    /// Starts the next attack, or ends the fight.
    void nextAttack();
    /// Advances the attacking side's index: the unit there (null when empty) and the index.
    [[nodiscard]] std::pair<Unit*, int> getAttacker();
    /// The living unit of the other side's front row (its back row when the front has fallen) nearest the
    /// attacker's reach point; null when none lives.
    [[nodiscard]] Unit* getTarget(const Unit* attacker, int slotIndex) const;
    /// Ends the fight once a side has nobody standing; a fight where both fell is won.
    void updateGameState();
    [[nodiscard]] bool isGameCompleted() const {
        return m_gameState == GAME_STATE_WON || m_gameState == GAME_STATE_LOST;
    }
    [[nodiscard]] int getGameState() const { return m_gameState; }
    void setGameState(int state) { m_gameState = state; }
    void handleGameComplete();
    void playUnitCelebrateAction();
    /// The arena score of the result; the result screen saves the profile.
    void saveData();
    void showGameCompleteLayer();
    /// The upload's answer: a failure shows the connection notice; the local scores stand.
    void sendPvPResultCallback(bool ok, void* payload);
    /// The engine's time scale.
    static void setDirectorSpeed(float scale);
    [[nodiscard]] std::vector<Card*>* getChosenCards() { return &chosenCards; }

    // ----- Screen (PvPLayerScreen.cpp) -----
    bool initWidgets();
    void createBackground();
    void createHeaderIcon();
    void showPlayerAndEnemyIcon();
    void createUnitInBattlePositionTip(const eng::Vec2& point, int slot);
    void setTouchListener();
    void showFightAnimation();
    void frameEvent(eng::Bone* bone, const std::string& eventName, int originFrame, int currentFrame);
    void showTutorialInPvP();
    void hideTutorialInPvP();
    void showGreyLayer();
    void hideAllWidgets();
    void playFireworks();
    /// No further firework starts; those on display are removed.
    void clearFirework();
    void buttonClicked(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    // ----- Moving units before the fight (PvPLayerTouch.cpp) -----
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void onTouchCancelled(eng::Touch* touch, eng::Event* event);
    void setTouchState(int state) { m_touchState = state; }
    [[nodiscard]] int getTouchState() const { return m_touchState; }
    /// The own slot whose unit's body holds the point (layer space), or -1.
    [[nodiscard]] int isUnitInBattleTouched(const eng::Vec2& point) const;
    /// The own position tip whose box holds the point (layer space), or -1.
    [[nodiscard]] int checkUnitInBattlePositionTipTouched(const eng::Vec2& point) const;
    [[nodiscard]] eng::Vec2 convertTouchPositionToBattlePosition(const eng::Vec2& point) const;
    void handleDragUnit(int slot);
    void updateDragUnitPosition(const eng::Vec2& point);
    void updateUnitInBattlePositionTip(int tip);
    void handleMoveUnit(const eng::Vec2& point);
    void resetUnitZOrder();
    /// Puts the dragged unit back on its own position.
    void removeDragCard();

    // ----- Accessors -----
    [[nodiscard]] const std::vector<Unit*>& getOwnSlots() const { return ownSlots; }
    [[nodiscard]] const std::vector<Unit*>& getEnemySlots() const { return enemySlots; }
    [[nodiscard]] const std::vector<eng::Vec2>& getOwnSlotPositions() const { return ownSlotPositions; }
    [[nodiscard]] const std::vector<eng::Vec2>& getEnemySlotPositions() const { return enemySlotPositions; }
    [[nodiscard]] const std::vector<eng::Sprite*>& getPositionTips() const { return positionTips; }
    [[nodiscard]] GameCompleteLayer* getGameCompleteLayer() const { return m_pGameCompleteLayer; }
    [[nodiscard]] eng::ui::Button* getFightButton() const { return m_pFightButton; }
    [[nodiscard]] bool isTutorialTipShown() const { return tutorialTipShown; }
    [[nodiscard]] int getDragSourceSlot() const { return dragSourceSlot; }
    [[nodiscard]] const Fireworks& getFireworks() const { return m_fireworks; }
    [[nodiscard]] const std::vector<Card*>& getSentTeam() const { return m_sentTeam; }

  private:
    [[nodiscard]] static eng::Vec2 slotPosition(bool own, int slot, float margin);
    void placeUnit(Unit* unit, const eng::Vec2& slotPoint);
    void arrangeHeaders();
    [[nodiscard]] bool addFightBanner();
    void showPortrait(eng::ui::ImageView* icon, int camp, int kind);
    void addNameLabel(eng::ui::Widget* header, const eng::ui::TextField* field, const std::string& name);
    void startFight();
    void endIntro();
    /// The tip position of a slot plus the unit offset.
    [[nodiscard]] eng::Vec2 unitPointOf(int slot) const;
    [[nodiscard]] std::vector<Card*> sentTeam() const;
    /// Records the team's gear score and sends the result to the cloud.
    void uploadResult(bool won);

    // ----- Fight -----
    std::vector<Unit*> ownSlots;
    std::vector<Unit*> enemySlots;
    bool attackerSide = true;
    int ownAttackerIndex = -1;
    int enemyAttackerIndex = -1;
    std::vector<int> slotOffsets;
    int rowGap = 200;
    int rowSpacing = 120;
    std::vector<eng::Vec2> ownSlotPositions;
    std::vector<eng::Vec2> enemySlotPositions;
    eng::Vec2 ownUnitOffset{0, -20};
    eng::Vec2 enemyUnitOffset{0, -20};
    std::vector<Card*> chosenCards;
    int m_gameState = GAME_STATE_PREPARING;
    GameCompleteLayer* m_pGameCompleteLayer = nullptr;
    float m_setUpSpeed = kSetUpSpeed;
    /// The team of the last upload: the cards of the occupied slots, the fallen included.
    std::vector<Card*> m_sentTeam;

    // ----- Screen -----
    int m_touchState = TOUCH_STATE_IDLE;
    int dragSourceSlot = -1;
    int highlightedTip = -1;
    /// The tip enlarged on the previous move; kept across drags.
    int m_lastEnlargedTip = -1;
    Unit* draggedUnit = nullptr;
    std::vector<eng::Sprite*> positionTips;
    std::vector<float> tipBaseScales;
    bool tutorialTipShown = false;
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Button* m_pFightButton = nullptr;
    eng::ui::Button* m_pOvercomeButton = nullptr;
    eng::ui::ImageView* m_pMyHead = nullptr;
    eng::ui::ImageView* m_pEnemyHead = nullptr;
    eng::ui::TextAtlas* m_pMyLevel = nullptr;
    eng::ui::TextAtlas* m_pEnemyLevel = nullptr;
    eng::ui::ImageView* m_pMyHeadIcon = nullptr;
    eng::ui::ImageView* m_pEnemyHeadIcon = nullptr;
    eng::ui::TextAtlas* m_pMyGS = nullptr;
    eng::ui::TextAtlas* m_pEnemyGS = nullptr;
    eng::ui::Widget* m_pGSLabel = nullptr;
    eng::ui::Widget* m_pGSLabel1 = nullptr;
    eng::ui::TextField* m_pMyNameField = nullptr;
    eng::ui::TextField* m_pEnemyNameField = nullptr;
    eng::ui::ImageView* m_pMyHeadBg = nullptr;
    eng::ui::ImageView* m_pEnemyHeadBg = nullptr;
    eng::Armature* fightBanner = nullptr;
    Fireworks m_fireworks;
    std::vector<std::string> arenaSounds;
};
