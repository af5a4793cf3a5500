#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/MainGame.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "support/RunningRoot.h"
#include "ui/common/BackkeyInterface.h"
#include "util/Util.h"

namespace {

constexpr float kFrame = 1.0f / 60;

/// A plain menu screen: the back key closes it through the hub.
class PlainScreen : public BackkeyInterface {
  public:
    static PlainScreen* create() { return eng::create<PlainScreen>(); }
};

/// A screen with a close button of its own that the back key presses, like the missions screen; with
/// `inBattle` it is the level-up notice, which the key also closes in a battle.
class OwnCloseScreen : public BackkeyInterface {
  public:
    static OwnCloseScreen* create(bool inBattle) {
        auto* screen = eng::create<OwnCloseScreen>();
        // Set after eng::create has returned, so the value is not there yet while the screen is
        // being initialised.
        screen->inBattle_ = inBattle;
        return screen;
    }
    int closes = 0;

  protected:
    void closeByBackKey() override {
        // Counted apart from the hub's `backs`, so a test can tell which of the two paths closed
        // the screen.
        ++closes;
        Util::hideLayer(this, nullptr);
    }
    [[nodiscard]] bool closesInBattle() const override { return inBattle_; }

  private:
    bool inBattle_ = false;
};

/// The hub as the back key sees it: a stack of screens that `handleLayerBack` closes from the top with
/// the closing animation.
class FakeHub : public MainMenuScene {
  public:
    static FakeHub* create() { return eng::create<FakeHub>(); }
    // Only the layer: none of the hub's own widgets, bars or map.
    bool init() override { return eng::Layer::init(); }
    void showShopLayer() override {}
    void refreshUI() override {}
    // Counts the call even with an empty stack, so `backs` at 0 proves that the key never reached
    // the hub. The screen leaves the stack at once but stays in the scene until its closing
    // animation ends.
    void handleLayerBack() override {
        ++backs;
        if (!stack.empty()) {
            Util::hideLayer(stack.back(), nullptr);
            stack.pop_back();
        }
    }
    [[nodiscard]] bool isShowingCardRevealAlone() const override { return revealAlone; }
    [[nodiscard]] bool isFunctionIcon(const eng::Node*) const override { return false; }
    [[nodiscard]] bool isSmallMarkerButton(const eng::Node*) const override { return false; }

    // Plain pointers: the screens are kept alive by the root they were added to, so an entry must
    // come off the stack before its screen is removed.
    std::vector<BackkeyInterface*> stack;
    int backs = 0;
    bool revealAlone = false;
};

/// Stands for a live battle, loading screen: the back key only tests these pointers for null.
template <class T>
T* liveStandIn() {
    // Each T gets its own static byte, so the address is valid and not null for the whole run.
    // There is no object behind it: calling a member or reading a field through the pointer is
    // undefined behaviour.
    static char placeholder;
    return reinterpret_cast<T*>(&placeholder);
}

class BackkeyInterfaceTest : public eng::test::RunningRootTest {
  protected:
    void SetUp() override {
        RunningRootTest::SetUp();
        // The key must be dispatched over the tree that holds the test's screens, because the
        // tests rely on the upper screen hearing it before the one beneath.
        eng::Director::getInstance()->getEventDispatcher()->setSceneGraphRoot(root_);
        clearFlags();
        hub_ = FakeHub::create();
        // The listener captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        eng::AudioEngine::setPlayListener(
            [this](const std::string& file, bool, bool) { sounds_.push_back(file); });
    }
    void TearDown() override {
        eng::AudioEngine::setPlayListener(nullptr);
        clearFlags();
        RunningRootTest::TearDown();
    }
    static void clearFlags() {
        BackkeyInterface::s_bBackkeyHandled = false;
        BackkeyInterface::s_bTutorialShield = false;
        MainMenuScene::s_ptrMainMenu = nullptr;
        MainGame::s_ptrMainGame = nullptr;
        TessaruneLoading::s_ptrLoading = nullptr;
    }

    /// Opens a plain screen on top of the fake hub's stack.
    PlainScreen* open() {
        auto* screen = PlainScreen::create();
        // The z-order comes from the stack size before the push: the first screen gets 1 and the
        // second 2, so a later screen lies on top.
        root_->addChild(screen, static_cast<int>(hub_->stack.size()) + 1);
        hub_->stack.push_back(screen);
        return screen;
    }
    // Sends the key-up event alone, with no key-down before it; the screens are expected to act on
    // that.
    static void release(eng::KeyCode key = eng::KeyCode::Back) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchKey(key, false);
    }
    /// Lets every closing animation end.
    static void settle() { tickBy(kFrame, 60); }

    // The hub is never added to the root, so this reference is what keeps it alive while
    // s_ptrMainMenu points to it.
    eng::Ref<FakeHub> hub_;
    std::vector<std::string> sounds_;
};

TEST_F(BackkeyInterfaceTest, BackAndBackspaceCloseTheTopScreenThroughTheHubOtherKeysDoNothing) {
    struct Case {
        eng::KeyCode key;
        bool acts;
    };
    const Case cases[] = {{eng::KeyCode::Back, true},    {eng::KeyCode::Backspace, true},
                          {eng::KeyCode::Enter, false},  {eng::KeyCode::Space, false},
                          {eng::KeyCode::Delete, false}, {eng::KeyCode::Left, false}};
    MainMenuScene::s_ptrMainMenu = hub_;
    for (const Case& c : cases) {
        hub_->backs = 0;
        sounds_.clear();
        // Reset for each row, so that a key is judged by its own effect and not by the flag of the
        // row before.
        BackkeyInterface::s_bBackkeyHandled = false;
        // The keys that do nothing leave their screen open, so later rows run with several screens
        // in the stack; `backs` must still be 0.
        open();
        release(c.key);
        EXPECT_EQ(hub_->backs, c.acts ? 1 : 0) << static_cast<int>(c.key);
        EXPECT_EQ(BackkeyInterface::s_bBackkeyHandled, c.acts) << static_cast<int>(c.key);
        EXPECT_EQ(sounds_, c.acts ? std::vector<std::string>{"Audio/MainMenu/back_click.ogg"}
                                  : std::vector<std::string>{})
            << static_cast<int>(c.key);
        settle();
    }
}

TEST_F(BackkeyInterfaceTest, OnePressClosesOneScreenAndTheNextWaitsForItsExit) {
    MainMenuScene::s_ptrMainMenu = hub_;
    PlainScreen* lower = open();
    // Held by a reference because the screen is removed from the root below and its parent is read
    // after that. The lower one stays in the scene for as long as it is looked at.
    eng::Ref<PlainScreen> upper = open();

    release();
    release();  // quickly again: the first press is still in use
    EXPECT_EQ(hub_->backs, 1);
    EXPECT_TRUE(BackkeyInterface::s_bBackkeyHandled);

    settle();
    EXPECT_EQ(upper->getParent(), nullptr);
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled) << "the closed screen's exit frees the key";
    EXPECT_EQ(lower->getParent(), root_.get());

    release();
    EXPECT_EQ(hub_->backs, 2);
    settle();
    EXPECT_EQ(hub_->stack.size(), 0u);
}

TEST_F(BackkeyInterfaceTest, TheKeyDoesNothingWhileBlocked) {
    struct Case {
        const char* what;
        std::function<void(FakeHub&)> block;
    };
    const Case cases[] = {
        {"a cloud request waits", [](FakeHub&) { BackkeyInterface::s_bBackkeyHandled = true; }},
        {"a tutorial click tip is shown", [](FakeHub&) { BackkeyInterface::s_bTutorialShield = true; }},
        {"the loading screen runs",
         [](FakeHub&) { TessaruneLoading::s_ptrLoading = liveStandIn<TessaruneLoading>(); }},
        {"a card reveal is shown alone", [](FakeHub& hub) { hub.revealAlone = true; }},
    };
    // One screen serves all the rows, since no row may close it.
    open();
    for (const Case& c : cases) {
        // This also clears s_ptrMainMenu, so the hub must be registered again before the row's own
        // block is applied.
        clearFlags();
        hub_->revealAlone = false;
        MainMenuScene::s_ptrMainMenu = hub_;
        c.block(*hub_);
        // The first row sets the flag itself and the others leave it false. A blocked press must
        // keep either value, neither using up the key nor freeing it.
        const bool handledBefore = BackkeyInterface::s_bBackkeyHandled;
        release();
        EXPECT_EQ(hub_->backs, 0) << c.what;
        EXPECT_EQ(BackkeyInterface::s_bBackkeyHandled, handledBefore) << c.what;
        EXPECT_TRUE(sounds_.empty()) << c.what;
    }
}

// The counterpart of the last blocked row above: once the reveal is no longer alone, the same
// press goes through to the hub.
TEST_F(BackkeyInterfaceTest, ACardDetailOverTheRevealIsClosedByTheKey) {
    MainMenuScene::s_ptrMainMenu = hub_;
    hub_->revealAlone = false;  // the detail pop-up is among the hub's children
    open();
    release();
    EXPECT_EQ(hub_->backs, 1);
}

TEST_F(BackkeyInterfaceTest, InABattleOnlyTheLevelUpNoticeClosesAndUsesThePress) {
    MainGame::s_ptrMainGame = liveStandIn<MainGame>();
    MainMenuScene::s_ptrMainMenu = hub_;  // even were a hub registered, a battle decides
    auto* plain = OwnCloseScreen::create(false);
    auto* notice = OwnCloseScreen::create(true);
    root_->addChild(plain, 1);
    // The notice lies above the plain screen, so the plain one hears the press after it and must
    // leave it alone.
    root_->addChild(notice, 2);

    release();
    EXPECT_EQ(notice->closes, 1);
    EXPECT_EQ(plain->closes, 0);
    EXPECT_EQ(hub_->backs, 0);
    EXPECT_TRUE(BackkeyInterface::s_bBackkeyHandled);

    // The notice's exit frees the key, so the second release is a fresh press that just the plain
    // screen can hear.
    settle();
    release();
    EXPECT_EQ(plain->closes, 0) << "another screen in a battle ignores the key";
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
}

TEST_F(BackkeyInterfaceTest, WithNeitherHubNorBattleTheKeyDoesNothing) {
    // Even a screen that may close in a battle stays open here, because neither static pointer is
    // set.
    auto* screen = OwnCloseScreen::create(true);
    root_->addChild(screen);
    release();
    EXPECT_EQ(screen->closes, 0);
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
}

TEST_F(BackkeyInterfaceTest, AScreenWithItsOwnCloseRunsItInsteadOfTheHub) {
    MainMenuScene::s_ptrMainMenu = hub_;
    open();
    auto* missions = OwnCloseScreen::create(false);
    // Order 10 puts this screen above the one from open(), which has 1, so its own close gets the
    // press first.
    root_->addChild(missions, 10);
    release();
    EXPECT_EQ(missions->closes, 1);
    EXPECT_EQ(hub_->backs, 0) << "the screens below hear the press as used";
    EXPECT_TRUE(sounds_.empty());
}

TEST_F(BackkeyInterfaceTest, AScreenClosingByItsButtonUsesUpThePress) {
    struct Case {
        const char* what;
        std::function<void(eng::Node*)> close;
    };
    const Case cases[] = {
        {"the common closing animation", [](eng::Node* screen) { Util::hideLayer(screen, nullptr); }},
        {"the hub's own close, which leaves the screen's listeners awake",
         [](eng::Node* screen) {
             auto* close = eng::Sequence::create(eng::DelayTime::create(0.15f), eng::RemoveSelf::create());
             // The tag is the one thing in this action that can tell the screen it is closing;
             // without it the isClosing assertion below fails.
             close->setTag(Util::HIDE_LAYER_ACTION_TAG);
             screen->runAction(close);
         }},
    };
    MainMenuScene::s_ptrMainMenu = hub_;
    for (const Case& c : cases) {
        hub_->backs = 0;
        PlainScreen* lower = open();
        PlainScreen* upper = open();
        // Its close button: the hub takes it off the stack and it plays its closing animation.
        hub_->stack.pop_back();
        c.close(upper);
        ASSERT_TRUE(upper->isClosing()) << c.what;

        // This press falls into the closing animation and is swallowed. After settle() the flag is
        // free again, and the second press closes the lower screen, so `backs` goes from 0 to 1.
        release();
        EXPECT_EQ(hub_->backs, 0) << c.what << ": neither the screen nor the one beneath nor the hub acts";
        EXPECT_TRUE(BackkeyInterface::s_bBackkeyHandled) << c.what;

        settle();
        EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled) << c.what;
        release();
        EXPECT_EQ(hub_->backs, 1) << c.what;
        settle();
        EXPECT_EQ(lower->getParent(), nullptr) << c.what;
    }
}

TEST_F(BackkeyInterfaceTest, TheLastScreenClosingLeavesThePressUsedForTheHub) {
    MainMenuScene::s_ptrMainMenu = hub_;
    PlainScreen* only = open();
    // Takes the screen off the stack as the hub would. The press is sent without settling first,
    // while the screen is still in the scene.
    hub_->stack.clear();
    Util::hideLayer(only, nullptr);
    release();
    EXPECT_TRUE(BackkeyInterface::s_bBackkeyHandled) << "the hub's own handler then ignores the press";
    EXPECT_EQ(hub_->backs, 0);
}

TEST_F(BackkeyInterfaceTest, TheCommonFramePlacesWoodAndStonesAroundTheScreen) {
    struct Case {
        bool upperBehind, lowerBehind;
        int xOffset;
    };
    const Case cases[] = {{true, true, 0}, {false, false, -3}, {true, false, 12}};
    for (const Case& c : cases) {
        // The screen is never added to the root, so this reference owns it during the row.
        eng::Ref<PlainScreen> screen = PlainScreen::create();
        const eng::Size size = screen->getContentSize();
        ASSERT_GT(size.width, 0);
        // With a base order of 5 the wood goes to 4, and a stone to 4 when behind or 6 when in
        // front. The third row, {true, false, 12}, thus has the upper stone at 4 and the lower at
        // 6.
        screen->addCommonFrame(5, c.upperBehind, c.lowerBehind, c.xOffset);

        const auto& children = screen->getChildren();
        ASSERT_EQ(children.size(), 3u);
        eng::Sprite* wood = screen->getWoodBackground();
        eng::Sprite* lower = screen->getLowerStone();
        eng::Sprite* upper = screen->getUpperStone();
        EXPECT_EQ(wood->getPosition(), (eng::Vec2{size.width / 2, size.height / 2}));
        EXPECT_EQ(wood->getLocalZOrder(), 4);
        EXPECT_EQ(lower->getAnchorPoint(), (eng::Vec2{0.5f, 0}));
        // The offset shifts the stones sideways but not the wood, which stays centred. The lower
        // stone hangs 5 below the bottom edge, and the upper one ends 1 below the top.
        EXPECT_EQ(lower->getPosition(), (eng::Vec2{c.xOffset + size.width / 2, -5}));
        EXPECT_EQ(lower->getLocalZOrder(), c.lowerBehind ? 4 : 6);
        EXPECT_EQ(upper->getAnchorPoint(), (eng::Vec2{0.5f, 1}));
        EXPECT_EQ(upper->getPosition(), (eng::Vec2{c.xOffset + size.width / 2, size.height - 1}));
        EXPECT_EQ(upper->getLocalZOrder(), c.upperBehind ? 4 : 6);
        if (c.upperBehind && c.lowerBehind) {
            // Equal z keeps the order of addition: wood, lower stone, upper stone.
            EXPECT_EQ(children[0].get(), wood);
            EXPECT_EQ(children[1].get(), lower);
            EXPECT_EQ(children[2].get(), upper);
        }
    }
}

}  // namespace
