#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cloud/Networker.h"
#include "engine/core/Math.h"
#include "engine/scene/Layer.h"
#include "ui/common/PopDialogParent.h"

class Unit;

namespace eng {
class Armature;
class Event;
enum class MovementEventType;
class LayerColor;
class Object;
class Scene;
class Sprite;
class Label;
enum class KeyCode;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class ScrollView;
class TextAtlas;
class TextField;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

class Card;
class CardView;
class ResourceDlgLayer;
class ResourceShowLayer;
class RotateView;

/// The main-menu hub: the one layer of the main menu's scene, alive while that scene runs and reached by
/// every screen through `s_ptrMainMenu`. It draws the kingdom (a map whose seven buildings open the main
/// screens, over moving clouds, mountains and birds), the header (name, head, team level and experience,
/// VIP badge and the two resource bars) and the function icons, and it is the parent of every menu screen:
/// screens open on its stack over one shared grey layer and close back to the screen below, by their own
/// button, the bars' back button or the back key. `s_showLayerType` reopens a screen when the hub is built
/// again after a battle.
///
/// Screens of other parts of the game reach the stack through their own opening operations below. The
/// hub creates a screen through the factory its class registers with `setScreenFactory` at start-up; a
/// kind whose factory is not registered cannot be opened (the operation says so on standard error).
class MainMenuScene : public eng::Layer, public Networker, public PopDialogParent {
  public:
    /// The screens that have a slot of the hub's own, and those that other screens push on slots of
    /// theirs (after `kHubScreenCount`).
    enum class Screen : std::uint8_t {
        BattlePreparing,
        StageSelect,
        Trial,
        BuySkill,
        Mission,
        PickUpName,
        Setting,
        Bag,
        CardDisplay,
        DropCard,
        Inhence,
        CardUpgrade,
        CardEvolve,
        Shop,
        GiftBag,
        Vip,
        CardShop,
        DiskLuckyDraw,
        SignIn,
        Video,
        ActiveStatus,
        Castle,
        // Pushed by their owners on slots of their own.
        PreparationCardDisplay,
        SweepResult,
        CardShopSubLayer,
        UpgradeMaterialBag,
        Other,
    };
    static constexpr int kHubScreenCount = static_cast<int>(Screen::PreparationCardDisplay);

    /// What an opening operation hands to a screen's factory; each kind reads the fields it needs.
    struct ScreenArgs {
        /// The team preparation, gift-pack or stage-map type; the card detail's z.
        int type = 0;
        /// The stage of the stage map.
        int stage = 0;
        /// The difficulty of the stage map (`Chapter::GameDifficulty`).
        int difficulty = 0;
        /// The missions screen's prime tab, the sign-in calendar's "signed today".
        bool flag = false;
        /// The card of the card sources screen.
        Card* card = nullptr;
        /// The card widget of the upgrade and evolution screens.
        CardView* view = nullptr;
    };
    /// How a screen kind is made and closed by the back action. `back` runs the screen's own close
    /// handler (which calls its closing operation); without one the back action closes it with `hideLayer`.
    struct ScreenFactory {
        std::function<eng::Layer*(const ScreenArgs&)> create;
        std::function<void(eng::Layer*)> back;
        /// Runs once the screen is on the stack (team preparation's tutorial pointer).
        std::function<void(eng::Layer*)> opened;
        /// Runs before the closing operation takes the screen off (card evolution lets go of the card
        /// widgets it keeps).
        std::function<void(eng::Layer*)> release;
        /// Brings an open screen up to date with the profile (the card box's card widgets, the card
        /// detail, the VIP screen).
        std::function<void(eng::Layer*)> refresh;
        /// The control of the screen that the hub's tutorial pointer points at (the card recruit shop's
        /// first coin-buy button, the card box's first card, the missions screen's first row of kind 0);
        /// null when the screen has none now.
        std::function<eng::Node*(eng::Layer*)> pointed;
    };
    /// Registers the factory of a screen kind for the whole run (a screen class does it once at start-up).
    static void setScreenFactory(Screen kind, ScreenFactory factory);
    /// The factory of a kind; an empty one when none was registered.
    [[nodiscard]] static const ScreenFactory& getScreenFactory(Screen kind);

    /// The reopen codes of `s_showLayerType`.
    enum Reopen {
        REOPEN_NONE = 0,
        REOPEN_BAG = 1,
        REOPEN_CASTLE = 2,
        REOPEN_CARD_SHOP = 3,
        REOPEN_STAGE_MAP = 4,
        REOPEN_TRIAL = 5,
        REOPEN_PREPARATION = 6,
        REOPEN_ARENA = 7,
    };

    /// Offer-wall currency reached the profile; the hub refreshes, saves and counts the mission once.
    static inline bool s_bGotOfferwallReward = false;
    /// The live hub: set when it is built, cleared when it exits; null outside the main menu.
    static inline MainMenuScene* s_ptrMainMenu = nullptr;
    /// The screen to reopen on the next entry (`Reopen`).
    static inline int s_showLayerType = REOPEN_NONE;
    /// The map's rotation kept across visits, clamped to `kScrollPercentLimit` when the hub is built.
    static inline float s_lastScrollPercent = 5.0f;
    static inline bool s_bHasShowPromotion = false;
    static inline bool s_bHasShowSignInLayer = false;

    static constexpr float kScrollPercentLimit = 6.5f;
    /// Files of the hub.
    static constexpr const char* kLayoutFile =
        "UI/MainMenu/MainMenuBackground/MainMenuBackground_1.ExportJson";
    static constexpr const char* kCloudArmatureFile = "UI/MainMenu/MainMenuCloud/yun_0811.ExportJson";
    static constexpr const char* kLightArmatureFile = "UI/MainMenu/mainmenu_light/glimvane_004.ExportJson";
    static constexpr const char* kButtonSound = "Audio/MainMenu/button_click";
    static constexpr const char* kBackSound = "Audio/MainMenu/back_click";
    /// The tag of a map button's pressed marker.
    static constexpr int kPressedMarkerTag = 100;
    /// The tag and z-order of the exit dialog on the hub.
    static constexpr int kExitDialogTag = 9999;
    /// The z-order of the locked buttons' notices.
    static constexpr int kNoticeZ = 999;

    /// A new scene holding a new hub.
    [[nodiscard]] static eng::Scene* createScene();
    [[nodiscard]] static MainMenuScene* create();
    MainMenuScene();
    ~MainMenuScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    /// Every frame from the end of the entry transition: online time, the sky's turn, the offer-wall
    /// hand-over, the video bubble and the online-time countdown.
    void update(float dt) override;

    // ----- Timers -----
    /// Every second from the end of the entry transition: the stamina countdown.
    void tick(float dt);
    /// 0 refreshes both bars; any other value counts the stamina countdown down by one second. At 0 the
    /// countdown adds a point (below full only) and restarts from the full interval.
    void updateStaminaOnUI(float dt);
    /// Realigns the countdown to the wall clock's multiples of the interval, while stamina is below full.
    void updateStaminaTimeCountDown();
    /// Seconds until the next stamina point.
    [[nodiscard]] int getStaminaCountDown() const { return m_nStaminaCountDown; }
    /// Shows the free-resources bubble on the video button at most once a minute, while a video is ready.
    void checkVideoTip(float dt);
    /// The countdown to the next online-time reward, or the online-time button's red spot.
    void updateActiveTime();
    /// The seconds of the bubble's current minute, and whether it showed in that minute, shared by every
    /// hub of the run: a new visit within the minute does not show it again.
    static inline float s_videoTipWindow = 0;
    static inline bool s_bVideoTipShown = false;

    // ----- Red spots and first-time tips -----
    /// The missions button's spot: a daily mission or an achievement is complete and unclaimed.
    void setMissionButtonCompleteSpot();
    /// The camp's spot: a card of the card box can evolve.
    void setCampHasCardCanEvolveSpot();
    /// The castle's spot: the diamonds pay the next mine level and the mine is below its highest.
    void setDiamondEnough4MineUpgradeSpot();
    /// The spots in the order of `Spot`; null before the hub is built.
    enum Spot { MISSIONS_SPOT, CAMP_SPOT, CASTLE_SPOT, ACTIVE_SPOT, SPOT_COUNT };
    [[nodiscard]] eng::Sprite* getSpot(Spot which) const { return m_spots[which]; }
    [[nodiscard]] eng::Sprite* getVideoTip() const { return m_pVideoTip; }
    [[nodiscard]] eng::ui::TextAtlas* getActiveTimeLabel() const { return m_pActiveTimeLabel; }
    /// The first-time tips of the arena, trials, market, sign-in and prize wheel, and the new-icon tip.
    void showUnlockTip();

    // ----- Tutorial -----
    /// Hides the click tip and shows the pointer of the current tutorial step, when its target exists.
    void showTutorialInMainMenu();
    /// Advances the tutorial one step on the live hub and shows the next pointer.
    static void showNextStepTutorialInMainMenu();

    // ----- Unit animation cache -----
    /// Clears the card box's counts of living battle units, then builds the cache.
    void resetInboxCards();
    /// One animation for each of the 27 unit kinds: those whose files are loaded at once, the others
    /// through `fillArmatureCache` or when asked for.
    void createAllCacheArmature();
    /// Loads the files of the kinds not kept yet in the background, one after another, keeping each
    /// kind's animation as its file arrives. Run each frame once the hub has slid in.
    void fillArmatureCache();
    /// Loads the kind's animation file, unless it is loaded already; `async` in the background.
    void readArmatureResource(int camp, int kind, bool async);
    /// Creates the kind's animation standing on its shadow and keeps it, unless one is kept.
    void createArmatureFromFile(int camp, int kind);
    void createArmatureFromFile(Unit* unit);
    /// Makes sure the unit's kind is kept.
    void createCacheArmature(Unit* unit);
    /// Keeps the list and loads the files of its kinds not kept yet in the background.
    void createCacheArmatureAsync(const std::vector<Unit*>& units);
    void armatureAsyncLoaded(float fraction);
    /// After a loop of an attack, the celebration or a hit, the kept animation goes back to idle.
    void animationEvent(eng::Armature* armature, eng::MovementEventType type, const std::string& movement);
    /// The kept animation of a kind, made at once when it still waits for its file; null for no kind.
    [[nodiscard]] eng::Armature* getCacheArmature(int camp, int kind);
    /// The kinds whose animations still wait for their files.
    [[nodiscard]] int getPendingArmatureCount() const { return static_cast<int>(m_pendingFigures.size()); }
    [[nodiscard]] int getCacheArmatureCount() const { return static_cast<int>(m_armatureCache.size()); }
    /// The kinds (camp, kind) of the last background request, for the card reveal. Kinds, not units: the
    /// units asked about may be gone by the time the files have loaded.
    [[nodiscard]] const std::vector<std::pair<int, int>>& getAsyncKinds() const { return m_asyncKinds; }
    /// Set when the background files have loaded; the card reveal clears it.
    bool m_bAsyncArmatureLoaded = false;

    // ----- Stack (every screen opens and closes through these) -----
    /// The number of screens open on the hub's stack; 0 when none is.
    [[nodiscard]] int getLayerCount() const { return m_nLayerCount; }
    /// Puts the layer that the slot points to on the stack, at z (raised above the top screen), over the
    /// grey layer, popping in from `popStart`, scaled to a narrow screen when asked. The kind of a slot of
    /// the hub is known; screens that push slots of their own say which they are.
    void showLayer(eng::Layer** slot, int z, float popStart, bool scaleToScreen);
    void showLayer(eng::Layer** slot, Screen kind, int z, float popStart, bool scaleToScreen);
    /// Takes the slot's screen off the stack and closes it with a pop-out; the slot is cleared when the
    /// screen has left. A screen that is closing already, or is not open, is left alone.
    void hideLayer(eng::Layer** slot);
    void showGreyLayer(int z);
    void hideGreyLayer();
    /// Chooses the bars for the top screen.
    void showResourceLayer(eng::Layer* top, bool raise);
    /// Closes the top screen of the stack through its own close action. The hub's closing animation of a
    /// screen carries `Util::HIDE_LAYER_ACTION_TAG`, so that the back key takes the screen as closing.
    virtual void handleLayerBack();
    /// Reopens the screen of `s_showLayerType`, then clears it.
    void showTheLayerWanted();

    // ----- Opening and closing the screens -----
    void showBattlePreparingLayer(int type);
    void hideBattlePreparingLayer();
    void showStageSelectLayer(int stage, int difficulty, int type);
    void hideStageSelectLayer();
    void showTrialLayer();
    void hideTrialLayer();
    void showBuySkillLayer();
    void showMissionLayer(bool onPrimeTab);
    void hideMissionLayer();
    void showPickUpNameLayer();
    void showSettingLayer();
    void hideSettingLayer();
    void showBagLayer();
    void hideBagLayer();
    /// The caller has stored the card detail screen in `getScreenSlot(Screen::CardDisplay)` first.
    void showCardDisplayLayer(int z);
    void showDropCardStageLayer(Card* card);
    void hideDropCardStageLayer();
    void showInhenceLayer();
    void hideInhenceLayer();
    void showCardUpgradeLayer(CardView* view);
    void hideCardUpgradeLayer();
    void showCardEvolveLayer(CardView* view);
    void hideCardEvolveLayer();
    /// Opens the store on the stack at z-order 9999, unless it is open already.
    virtual void showShopLayer();
    void hideShopLayer();
    void showGiftBagLayer(int type);
    void hideGiftBagLayer();
    void showVipLayer();
    void hideVipLayer();
    void showDrawCardLayer();
    void showDiskLuckyDrawLayer();
    void hideDiskLuckyDrawLayer();
    /// Takes the unlock marker off the wheel button and lets the hub show it again on a later visit.
    void clearLuckyDrawTip();
    /// Removes the unlock marker from the sign-in icon and lets the next visit's tips put it back.
    void clearSignInTip();
    void showSignInLayer(bool signedToday);
    void hideSignInLayer();
    void showVideoLayer();
    void hideVideoLayer();
    void showActiveStatusLayer();
    void hideActiveStatusLayer();
    void showCastleLayer();
    void hideCastleLayer();

    /// The slot of a screen kind of the hub's own.
    [[nodiscard]] eng::Layer** getScreenSlot(Screen kind);
    /// Whether the slot's layer is a child of the hub.
    [[nodiscard]] bool isOpen(Screen kind) const;
    /// The screen on top of the stack, or null.
    [[nodiscard]] eng::Layer* getTopLayer() const;
    /// The slot through which the layer is on the stack (a slot of the hub or of the screen that pushed
    /// it), or null when it is not on the stack.
    [[nodiscard]] eng::Layer** getStackSlotOf(const eng::Layer* layer) const;
    [[nodiscard]] Screen getTopKind() const;
    /// Whether the screen's closing animation runs.
    [[nodiscard]] static bool isClosingScreen(const eng::Node* layer);
    [[nodiscard]] eng::LayerColor* getGreyLayer() const { return m_pGreyLayer; }
    [[nodiscard]] const std::vector<int>& getGreyZStack() const { return m_greyZ; }
    /// The card reveal overlay that some screens open over the hub; not on the stack.
    void setCardRevealLayer(eng::Layer* layer) { m_pDrawCardEffectLayer = layer; }
    [[nodiscard]] eng::Layer* getCardRevealLayer() const { return m_pDrawCardEffectLayer; }
    /// True while a card reveal overlay is shown and the hub's card detail pop-up is not among its
    /// children: the back key then does nothing on the menu screens.
    [[nodiscard]] virtual bool isShowingCardRevealAlone() const;

    /// Refreshes the card box's card widgets when the card box exists.
    void refreshBagLayerInMainMenu();
    /// Refreshes the card detail: team preparation's own while team preparation is open, else the hub's.
    void refreshCardDisplayLayerInMainMenu();

    // ----- Header -----
    /// Refreshes the header: both resource bars, the stamina countdown, rank, VIP badge and spots.
    virtual void refreshUI();
    void refreshRankBar();
    void checkVip();
    void updateButtonColor();
    /// The endless swing of the video, gift-pack and offer-wall icons, about a base scale.
    void shakeButton(eng::Node* button, float scale);
    /// Whether the node is one of the hub's function icons, whose click tip sits on the icons' row.
    [[nodiscard]] virtual bool isFunctionIcon(const eng::Node* node) const;
    /// Whether the node is one of the hub's six buttons whose completion marker pulses smaller.
    [[nodiscard]] virtual bool isSmallMarkerButton(const eng::Node* node) const;
    /// The eight function icons in their order: settings, store, sign-in, online time, gift packs, prize
    /// wheel, videos, offer wall.
    [[nodiscard]] const std::vector<eng::ui::Button*>& getFunctionIcons() const { return m_funcIcons; }
    /// Shows the icons the player has reached (settings and store always, the others one a normal stage
    /// from stage 3); with `showNewIconTip`, points once at an icon newly reached while no screen is open.
    void showFuncIcons(bool showNewIconTip);
    [[nodiscard]] ResourceShowLayer* getResourceShowLayer() const { return m_pResourceShowLayer; }
    [[nodiscard]] ResourceDlgLayer* getResourceDlgLayer() const { return m_pResourceDlgLayer; }
    [[nodiscard]] eng::ui::Button* getPlayerIcon() const { return m_pPlayerIcon; }
    [[nodiscard]] eng::Label* getNameLabel() const { return m_pNameLabel; }
    /// The map buttons in the order castle, missions, arena, trials, fight, camp, market.
    enum MapButton { CASTLE, MISSIONS, ARENA, TRIALS, FIGHT, CAMP, MARKET, MAP_BUTTON_COUNT };
    [[nodiscard]] eng::ui::Button* getMapButton(MapButton which) const { return m_mapButtons[which]; }
    /// The store's button in the header; it carries the store's first-time marker.
    [[nodiscard]] eng::ui::Button* getChargeButton() const { return m_pChargeButton; }

    // ----- Buttons -----
    void buttonClickedCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void handleButtonOnEnded(eng::ui::Button* button);
    void headIconClickedCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void chargeButtonCallback(eng::Object* sender, eng::ui::TouchEventType type);

    // ----- Naming and the exit dialog -----
    /// The name the naming screen sent to the cloud; applied when the reply succeeds.
    void setPendingName(const std::string& name) { m_pendingName = name; }
    void updateNameCallback(bool success, void* payload);
    void onKeyReleased(eng::KeyCode key, eng::Event* event);
    [[nodiscard]] bool isShowingExitDialog() const { return m_bShowingExitDialog; }
    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;
    void popDialogCancelButtonClicked() override;

    /// Set while team preparation is open; its back button clears it.
    bool m_bPreparingOpen = false;

  protected:
    int m_nLayerCount = 0;

  private:
    struct StackEntry {
        eng::Layer** slot;
        Screen kind;
    };

    // Building.
    static void applyDesignResolution();
    void initWidgets();
    void loadLayoutRoot();
    void createMap();
    void bindHeaderWidgets();
    void bindFunctionIcons();
    void attachTouchHandlers();
    void startSwings();
    void createButtons();
    void addMapButtonDecoration(MapButton which, eng::ui::Button* button);
    void addSwords(eng::ui::Button* fight);
    void addFrameAnimation(eng::Node* parent, const std::string& prefix, int frames, eng::Vec2 position,
                           int z);
    void createRankBar();
    void createHeadIcon();
    void createNameEditBox();
    void createResourceShowLayer();
    void createResourceDlgLayer();
    void createBackground();
    void createBirds(eng::Node* parent);
    void useLanguageImages();
    void placeForNarrowScreen();
    static void loadSound();
    void registerKeyListener();
    [[nodiscard]] eng::ui::Button* bindButton(const char* name) const;

    // Stack.
    [[nodiscard]] Screen kindOfSlot(const eng::Layer* const* slot) const;
    [[nodiscard]] bool isOnStack(const eng::Layer* const* slot) const;
    /// Creates the kind's screen through its factory into its slot and opens it, unless it is open.
    bool openScreen(Screen kind, int z, float popStart);
    bool openScreen(Screen kind, int z, float popStart, const ScreenArgs& args);
    void raiseDialogBar(int z, float popStart, float scale);
    void returnToBareHub();
    void jumpIn(eng::Node* node, eng::Vec2 base);
    void popOutDialogBar();
    void setBarBackButtonsTouchable(bool touchable);
    void runCloseAnimation(eng::Layer** slot);
    void closeTopByItsOwnAction();
    void afterBack();
    /// Runs the kind's refresh on the layer, when there is both.
    static void refreshScreen(Screen kind, eng::Layer* layer);
    void showNewFunctionIconTip(int stage);
    /// The new icon's pointer lies on the hub, above every screen: it leaves while a screen is open and comes
    /// back on the bare hub until its icon is tapped.
    void hideNewFunctionIconTipUnderScreen();
    void restoreNewFunctionIconTip();
    [[nodiscard]] static bool raisesDialogBar(Screen kind);
    [[nodiscard]] float screenScale(bool scaleToScreen) const;

    // Entry.
    void enterByTutorialStep();
    void setMapDragging(bool enabled);
    void reopenStageMap();
    void reopenPreparation();
    void handleBuildingOrOffer(eng::ui::Button* button);
    void openArena(eng::ui::Button* button);
    void openTrials(eng::ui::Button* button);
    void openCamp();
    void openMarket(eng::ui::Button* button);
    void openVideos();
    void openOfferWall();
    void showLockedNotice(eng::ui::Button* button, const std::string& key);
    /// The first visit of a building whose first-time tip shows: remembered in the profile, tip removed.
    void markFirstTimeTip(bool& seen, bool shownThisVisit, eng::ui::Button* button);

    eng::ui::Widget* m_pRoot = nullptr;
    RotateView* m_pMap = nullptr;
    eng::Node* m_pCloudNode = nullptr;
    eng::Node* m_pMountainNode = nullptr;
    std::array<eng::ui::Button*, MAP_BUTTON_COUNT> m_mapButtons{};
    std::vector<eng::ui::Button*> m_funcIcons;
    /// The function icon that the new-icon pointer shows, until it is tapped or the pointer is taken away;
    /// null when none. Whether the pointer is put away under an open screen.
    eng::ui::Button* m_pNewIconTipTarget = nullptr;
    bool m_bNewIconTipUnderScreen = false;

    // Header and side widgets, owned by the layout root.
    eng::ui::ScrollView* m_pScrollView = nullptr;
    eng::ui::Button* m_pPlayerIcon = nullptr;
    eng::ui::TextField* m_pNameField = nullptr;
    eng::ui::ImageView* m_pPlayerHead = nullptr;
    eng::ui::Button* m_pPlayerNameButton = nullptr;
    eng::ui::Button* m_pPlayerPicButton = nullptr;
    eng::ui::LoadingBar* m_pRankBar = nullptr;
    eng::ui::TextAtlas* m_pRankLabel = nullptr;
    eng::ui::TextAtlas* m_pCurrentXpLabel = nullptr;
    eng::ui::TextAtlas* m_pTotalXpLabel = nullptr;
    eng::ui::Button* m_pVipButton = nullptr;
    eng::ui::ImageView* m_pVipLight = nullptr;
    eng::ui::TextAtlas* m_pVipLevelLabel = nullptr;
    eng::ui::Button* m_pChargeButton = nullptr;
    eng::ui::ImageView* m_pChargeGlow = nullptr;
    eng::ui::Button* m_pGrowStrongerButton = nullptr;
    eng::ui::Button* m_pGiftBagButton = nullptr;
    eng::ui::Button* m_pSignInButton = nullptr;
    eng::ui::Button* m_pLuckyDrawButton = nullptr;
    eng::ui::Button* m_pSettingsButton = nullptr;
    eng::ui::Button* m_pVideoButton = nullptr;
    eng::ui::Button* m_pFreeButton = nullptr;
    eng::ui::Button* m_pActiveButton = nullptr;
    eng::ui::TextAtlas* m_pActiveTimeLabel = nullptr;
    eng::Label* m_pNameLabel = nullptr;
    eng::Sprite* m_pHeadSprite = nullptr;

    ResourceShowLayer* m_pResourceShowLayer = nullptr;
    ResourceDlgLayer* m_pResourceDlgLayer = nullptr;
    eng::Vec2 m_resourceShowBase;
    eng::Vec2 m_playerIconBase;

    std::array<eng::Layer*, kHubScreenCount> m_slots{};
    std::deque<StackEntry> m_stack;
    eng::LayerColor* m_pGreyLayer = nullptr;
    std::vector<int> m_greyZ;
    eng::LayerColor* m_pDropCardGreyLayer = nullptr;
    eng::Layer* m_pDrawCardEffectLayer = nullptr;
    /// Screens whose closing animation runs.
    int m_nClosingScreens = 0;

    bool m_bShowingExitDialog = false;
    std::string m_pendingName;
    /// First-time tips of the arena, trials, market, sign-in and prize wheel on display this visit.
    bool m_bArenaTipShown = false;
    bool m_bTrialTipShown = false;
    bool m_bDrawCardTipShown = false;
    bool m_bSignInTipShown = false;
    bool m_bLuckyDrawTipShown = false;

    // Timers, spots and the cache.
    void createSpots();
    void showTutorialAfterEntryDelay();
    void openSignInByItself();
    void takeOfferwallReward();
    void showVideoTip();
    [[nodiscard]] eng::Node* tutorialTarget(int step);
    [[nodiscard]] eng::Node* widgetOfScreen(Screen kind, const char* name);
    [[nodiscard]] eng::Node* pointedOnScreen(Screen kind);
    void releaseArmatureCache();

    int m_nStaminaCountDown = 0;
    std::array<eng::Sprite*, SPOT_COUNT> m_spots{};
    eng::Sprite* m_pVideoTip = nullptr;
    eng::Label* m_pVideoTipLabel = nullptr;
    std::map<std::pair<int, int>, eng::Armature*> m_armatureCache;
    std::vector<std::pair<int, int>> m_asyncKinds;
    std::vector<std::pair<int, int>> m_pendingFigures;  // (camp, kind) not kept yet, in loading order
    bool m_bFillingCache = false;                       // a file of `fillArmatureCache` is loading
};
