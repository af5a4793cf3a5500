/*
 * Covers the tutorial in two halves: the step counter with its saving to the player's profile, and
 * the pointers drawn over the screens. The step tests work on a key-value store in a temporary
 * folder and reload the player to see what was really written. The pointer tests place a target
 * inside an offset panel, show a tip on the layer and measure its hole, ring and arrow, or send
 * touches through it. Step, hub pointer, back-key shield and image tags are static, so the
 * fixtures reset the first three and the image-tag test counts from the current values.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/Player.h"
#include "engine/actions/ActionManager.h"
#include "engine/io/KeyValueStore.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "menu/MainMenuScene.h"
#include "support/RunningRoot.h"
#include "support/Surface.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/Tutorial.h"

namespace {

constexpr float kFrame = 1.0f / 60;

/// Steps that a profile stores: each case is the step before `nextStep` and whether the new one is saved.
class TutorialStepTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run side by side out of each other's store.
        folder_ = std::filesystem::temp_directory_path() / ("marvolt-tutorial-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        // The store is global, so one left open by an earlier test has to be closed before this
        // folder can be opened.
        eng::KeyValueStore::close();
        ASSERT_TRUE(eng::KeyValueStore::open(folder_.string()).ok);
        // Drops a player whose values came from another store.
        Player::resetInstance();
    }
    void TearDown() override {
        // Closed before its folder is removed, so nothing is written into a deleted place.
        eng::KeyValueStore::close();
        std::filesystem::remove_all(folder_);
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        Player::resetInstance();
    }
    /// The step a new process would load.
    static int storedStep() {
        // A new instance forces the value to come from the store and not from memory. Pointers to
        // the old player are stale after this call.
        Player::resetInstance();
        Player::getInstance()->Deserialize();
        return Player::getInstance()->TutorialStep;
    }
    // Sets the profile's step only; Tutorial's own counter is left alone.
    static void storeStep(int step) {
        Player::getInstance()->TutorialStep = step;
        Player::getInstance()->save2Flash();
    }

    std::filesystem::path folder_;
};

TEST_F(TutorialStepTest, OnlySevenStepsAreWrittenToTheProfile) {
    struct Case {
        int from;
        bool saved;
    };
    // The saved steps are 1, 2, 6, 10, 12, 17 and 22. From 5 the counter goes to 6 and 6 is
    // stored; from 2 it goes to 3 but the store keeps 2, so a restart resumes there.
    const Case cases[] = {{0, true},   {1, true},  {2, false},  {4, false}, {5, true},
                          {9, true},   {11, true}, {12, false}, {16, true}, {17, false},
                          {20, false}, {21, true}, {22, false}, {30, false}};
    for (const Case& c : cases) {
        // Stores the old step first, so that an unsaved advance shows up as this value.
        storeStep(c.from);
        Tutorial::s_tutorialStep = c.from;
        Tutorial::nextStep();
        EXPECT_EQ(Tutorial::s_tutorialStep, c.from + 1);
        EXPECT_EQ(storedStep(), c.saved ? c.from + 1 : c.from) << "from " << c.from;
    }
}

TEST_F(TutorialStepTest, AStoredStepAbove17StartsFinishedAndStores22) {
    struct Case {
        int stored, resumed, storedAfter;
    };
    // 17 is the last step that resumes as it is. 18 and 40 both become 22, in the counter and in
    // the store, so the next start reads 22 directly.
    const Case cases[] = {{0, 0, 0}, {6, 6, 6}, {17, 17, 17}, {18, 22, 22}, {22, 22, 22}, {40, 22, 22}};
    for (const Case& c : cases) {
        storeStep(c.stored);
        Tutorial::restoreFromProfile();
        EXPECT_EQ(Tutorial::s_tutorialStep, c.resumed) << c.stored;
        EXPECT_EQ(storedStep(), c.storedAfter) << c.stored;
    }
    // The comma expression sets the step and then asks, so each line tests a single step.
    EXPECT_FALSE((Tutorial::s_tutorialStep = 21, Tutorial::isFinished()));
    EXPECT_TRUE((Tutorial::s_tutorialStep = 23, Tutorial::isFinished()));
}

/// A hub whose function icons and small-marker buttons are the nodes it is told.
class IconHub : public MainMenuScene {
  public:
    static IconHub* create() { return eng::create<IconHub>(); }
    // Only the layer: none of the hub's own widgets, bars or map.
    bool init() override { return eng::Layer::init(); }
    void showShopLayer() override {}
    void handleLayerBack() override {}
    void refreshUI() override {}
    [[nodiscard]] bool isShowingCardRevealAlone() const override { return false; }
    // Compares by identity, so while icon is null no real node counts as an icon.
    [[nodiscard]] bool isFunctionIcon(const eng::Node* node) const override { return node == icon; }
    [[nodiscard]] bool isSmallMarkerButton(const eng::Node* node) const override { return node == icon; }
    // Not owned; the test sets it to a node of the running tree.
    const eng::Node* icon = nullptr;
};

/// The pointers on a running layer, with frames of the sizes the art gives them.
class TutorialPointerTest : public eng::test::RunningRootTest {
  protected:
    // The ring's half, 62, sets the arrow's distance whenever the hole is less tall than the ring.
    static constexpr eng::Size kCircle{124, 124};
    // Half of it, 55, is the finger's offset from the points it is given.
    static constexpr eng::Size kFinger{110, 110};

    void SetUp() override {
        RunningRootTest::SetUp();
        ASSERT_TRUE(eng::test::squareSurface()) << "no offscreen GL surface";
        eng::Director::getInstance()->getEventDispatcher()->setSceneGraphRoot(root_);
        // Tips look their pictures up by name, so the frames must be cached before the first one
        // is shown.
        addFrame("tutorial_circle.png", kCircle);
        addFrame("tutorial_arrow_down.png", {100, 140});
        addFrame("tutorial_finger.png", kFinger);
        addFrame("toast_layer_bg.png", {90, 90});
        addFrame("CompleteSpot.png", {30, 30});
        BackkeyInterface::s_bTutorialShield = false;
        // With no hub registered, no target is treated as a function icon; tests that want one set
        // the pointer themselves.
        MainMenuScene::s_ptrMainMenu = nullptr;
        // A step without a fit of its own: the hole takes the target's plain size and centre.
        Tutorial::s_tutorialStep = 3;
        hub_ = IconHub::create();
        layer_ = eng::Node::create();
        layer_->setContentSize({1136, 640});
        root_->addChild(layer_);
        panel_ = eng::Node::create();
        // The offset makes a tip that forgets to convert from the panel to the layer miss by (50,
        // 40).
        panel_->setPosition(50, 40);
        layer_->addChild(panel_);
        target_ = eng::Node::create();
        target_->setContentSize({200, 100});
        target_->setPosition(300, 200);
        panel_->addChild(target_);
    }
    void TearDown() override {
        BackkeyInterface::s_bTutorialShield = false;
        // hub_ is released only when the fixture is destroyed, after this, so the static pointer
        // never outlives the hub.
        MainMenuScene::s_ptrMainMenu = nullptr;
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        RunningRootTest::TearDown();
    }
    static void addFrame(const std::string& name, eng::Size size) {
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        // White and opaque, four bytes a pixel; only the size matters to the tests.
        std::vector<std::uint8_t> pixels(std::size_t(w * h * 4), 255);
        eng::Ref<eng::Texture2D> texture = eng::create<eng::Texture2D>(pixels.data(), w, h, 1.0f);
        eng::SpriteFrameCache::getInstance().addSpriteFrame(eng::SpriteFrame::createWithTexture(texture),
                                                            name);
    }

    // Null when the layer has no tip.
    [[nodiscard]] eng::ClippingNode* overlay() const {
        return dynamic_cast<eng::ClippingNode*>(layer_->getChildByTag(Tutorial::kClickTipOverlayTag));
    }
    // The hole is the first child of the clipping stencil. Call it only while a tip is shown,
    // because overlay() is used without a check.
    [[nodiscard]] eng::Scale9Sprite* hole() const {
        return dynamic_cast<eng::Scale9Sprite*>(overlay()->getStencil()->getChildren().front().get());
    }
    [[nodiscard]] eng::Node* arrow() const { return layer_->getChildByTag(Tutorial::kClickTipArrowTag); }
    [[nodiscard]] eng::Node* circle() const { return layer_->getChildByTag(Tutorial::kClickTipCircleTag); }

    /// A touch at a point of the world; true when the listener beneath the tip got its start.
    bool touchReachesBelow(eng::Vec2 point) {
        // Cleared first, so the answer is about this touch alone.
        heard_ = false;
        auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouchBegan(point);
        // Ends the touch too, so none is left open for the next call.
        dispatcher->dispatchTouchEnded(point);
        return heard_;
    }
    void listenBelow() {
        auto* listener = eng::EventListenerTouchOneByOne::create();
        // Claims a touch wherever it lands, without comparing it to the target. Whether it hears
        // one thus depends only on what the tip above lets through.
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            heard_ = true;
            return true;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                   target_);
    }

    eng::Ref<IconHub> hub_;
    eng::Ref<eng::Node> layer_;
    eng::Node* panel_ = nullptr;
    eng::Node* target_ = nullptr;
    bool heard_ = false;
};

TEST_F(TutorialPointerTest, TheHoleFitsTheTargetByStep) {
    // The target's centre in the layer: its position (300, 200) in a panel at (50, 40).
    struct Case {
        int step;
        bool fromCorner;
        eng::Size hole;
        eng::Vec2 centre;
    };
    // The market's hole is 200 * 0.65 = 130 by 100 * 0.65 = 65, centred at (350 + 5, 240 - 8). The
    // camp's height is 100 * 0.6 * 0.9 = 54. From the corner, half the target's full size, (100,
    // 50), is added even when the hole is scaled.
    const Case cases[] = {
        {3, false, {200, 100}, {350, 240}},
        {3, true, {200, 100}, {450, 290}},   // the corner offset is half the unscaled size
        {10, false, {130, 65}, {355, 232}},  // the market: 0.65, (5, -8)
        {12, false, {120, 54}, {350, 230}},  // the camp: 0.6, then 0.9 of the height, (0, -10)
        {17, false, {120, 60}, {350, 270}},  // the missions button: 0.6, raised by 30
        {17, true, {120, 60}, {450, 320}},
    };
    for (const Case& c : cases) {
        Tutorial::s_tutorialStep = c.step;
        Tutorial::showClickTip(layer_, target_, c.fromCorner, true, Tutorial::ARROW_ABOVE);
        EXPECT_NEAR(hole()->getContentSize().width, c.hole.width, 1e-3) << c.step;
        EXPECT_NEAR(hole()->getContentSize().height, c.hole.height, 1e-3) << c.step;
        EXPECT_NEAR(hole()->getPositionX(), c.centre.x, 1e-3) << c.step;
        EXPECT_NEAR(hole()->getPositionY(), c.centre.y, 1e-3) << c.step;
        // The ring follows the hole with all its step offsets, so the two can't drift apart.
        EXPECT_EQ(circle()->getPosition(), hole()->getPosition()) << c.step;
        EXPECT_EQ(overlay()->getLocalZOrder(), Tutorial::kOverlayZ);
        EXPECT_EQ(circle()->getLocalZOrder(), Tutorial::kPointerZ);
        // The tags are looked up on the layer, so the old tip has to go before the next case
        // measures its own.
        Tutorial::hideClickTip(layer_);
        EXPECT_EQ(layer_->getChildByTag(Tutorial::kClickTipOverlayTag), nullptr);
    }
}

TEST_F(TutorialPointerTest, TheArrowStandsAboveOrTurnsBelowByTheTallerOfHoleAndRing) {
    struct Case {
        eng::Size target;
        Tutorial::ArrowPosition where;
        // The arrow's distance from the hole's centre: 124 / 2 = 62 for the ring, or half of a
        // taller hole.
        float dy;
        float rotation;
    };
    const Case cases[] = {
        {{200, 100}, Tutorial::ARROW_ABOVE, 62, 0},  // the ring (124) is taller than the hole
        {{200, 100}, Tutorial::ARROW_BELOW, -62, 180},
        {{80, 171}, Tutorial::ARROW_ABOVE, 85, 0},  // 171 / 2 truncated
        {{80, 171}, Tutorial::ARROW_BELOW, -85, 180},
    };
    for (const Case& c : cases) {
        // A new size doesn't move the centre, which stays at (350, 240) because no corner offset
        // is asked for.
        target_->setContentSize(c.target);
        Tutorial::showClickTip(layer_, target_, false, true, c.where);
        EXPECT_EQ(arrow()->getPosition(), (eng::Vec2{350, 240 + c.dy}));
        EXPECT_EQ(arrow()->getRotation(), c.rotation);
        EXPECT_EQ(arrow()->getScale(), 0.5f);
        // The anchor is the middle of the picture's lower edge, so a turn of 180 degrees swings
        // the arrow below that point instead of shifting it.
        EXPECT_EQ(arrow()->getAnchorPoint(), (eng::Vec2{0.5f, 0}));
        Tutorial::hideClickTip(layer_);
    }
}

TEST_F(TutorialPointerTest, AFunctionIconsTipSitsOnTheIconRowWithoutRing) {
    IconHub& hub = *hub_;
    hub.icon = target_;
    // The tip asks the registered hub whether its target is an icon, so the pointer must be set
    // before the tip is shown.
    MainMenuScene::s_ptrMainMenu = &hub;
    Tutorial::showClickTip(layer_, target_, false, true, Tutorial::ARROW_BELOW);
    EXPECT_FALSE(circle()->isVisible());
    // Arrow and hole stand at fixed heights here; the target's own centre, 240, is not used.
    EXPECT_EQ(arrow()->getPositionY(), 495);
    EXPECT_EQ(hole()->getPositionY(), 530);
    // An icon's hole is a tenth larger than the target: 200 * 1.1 = 220 and 100 * 1.1 = 110.
    EXPECT_NEAR(hole()->getContentSize().width, 220, 1e-3);
    EXPECT_NEAR(hole()->getContentSize().height, 110, 1e-3);
    Tutorial::hideClickTip(layer_);

    Tutorial::s_tutorialStep = 12;  // a step's own fit replaces the icon's growth, the row stays
    Tutorial::showClickTip(layer_, target_, false, true, Tutorial::ARROW_BELOW);
    EXPECT_NEAR(hole()->getContentSize().width, 120, 1e-3);
    EXPECT_EQ(hole()->getPositionY(), 530);
}

TEST_F(TutorialPointerTest, ADimmedTipLetsTouchesThroughTheHoleOnly) {
    listenBelow();
    Tutorial::showClickTip(layer_, target_, false, true, Tutorial::ARROW_ABOVE);
    // The hole spans x 250 to 450 and y 190 to 290. The centre and a point just inside the upper
    // right corner pass, while x = 460 is 10 outside and is held.
    EXPECT_TRUE(touchReachesBelow({350, 240}));
    EXPECT_TRUE(touchReachesBelow({449, 289}));
    EXPECT_FALSE(touchReachesBelow({460, 240}));
    EXPECT_FALSE(touchReachesBelow({20, 600}));
    auto* shade = dynamic_cast<eng::LayerColor*>(overlay()->getChildren().front().get());
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->getOpacity(), 80);

    Tutorial::hideClickTip(layer_);
    // The same point as the last refusal, so it was the tip that held the touch.
    EXPECT_TRUE(touchReachesBelow({20, 600}));
}

TEST_F(TutorialPointerTest, AnUndimmedTipHoldsNoTouches) {
    listenBelow();
    Tutorial::showClickTip(layer_, target_, false, false, Tutorial::ARROW_BELOW);
    EXPECT_TRUE(touchReachesBelow({20, 600}));
    auto* shade = dynamic_cast<eng::LayerColor*>(overlay()->getChildren().front().get());
    // The overlay is still made for an undimmed tip, only fully transparent.
    EXPECT_EQ(shade->getOpacity(), 0);
    EXPECT_TRUE(shade->getChildren().empty());
}

TEST_F(TutorialPointerTest, TheShieldIsUpWhileATipIsInTheSceneAndFallsWithTheLast) {
    Tutorial::hideClickTip(layer_);  // nothing to remove: only lowers the shield
    EXPECT_FALSE(BackkeyInterface::s_bTutorialShield);
    // Only the panel remains, so hiding without a tip removes nothing else.
    EXPECT_EQ(layer_->getChildrenCount(), 1u);

    // Step 18's tip on the missions screen, then step 19's on the stage map over it.
    eng::Ref<eng::Node> missions = eng::Node::create();
    eng::Ref<eng::Node> stageMap = eng::Node::create();
    root_->addChild(missions);
    root_->addChild(stageMap);
    Tutorial::showClickTip(missions, target_, false, true, Tutorial::ARROW_ABOVE);
    Tutorial::showClickTip(stageMap, target_, false, false, Tutorial::ARROW_BELOW);
    EXPECT_TRUE(BackkeyInterface::s_bTutorialShield);

    // Neither screen calls hideClickTip. The shield has to last until the last tip is gone, so a
    // flag lowered by whichever tip leaves first would not do.
    missions->removeFromParent();
    EXPECT_TRUE(BackkeyInterface::s_bTutorialShield) << "the stage map's tip is still up";
    stageMap->removeFromParent();
    EXPECT_FALSE(BackkeyInterface::s_bTutorialShield) << "closing the stage map under its tip frees the key";
}

TEST_F(TutorialPointerTest, TheFingerDragsFromItsTipAgainAndAgain) {
    Tutorial::showDragTip(layer_, {100, 100}, {50, 290});
    eng::Node* finger = layer_->getChildByTag(Tutorial::kDragTipTag);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getLocalZOrder(), Tutorial::kPointerZ);
    // The start is the given point moved right by half the finger's width: 100 + 55 = 155.
    EXPECT_EQ(finger->getPosition(), (eng::Vec2{155, 100}));

    tickBy(kFrame, 1);  // the first tick counts no time
    // 18 ticks of 0.1 s make 1.8 s, exactly the end of the drag.
    tickBy(0.1f, 18);   // press 0.2 s, wait 0.1 s, drag 1.5 s
    EXPECT_NEAR(finger->getRotation(), -20, 1e-3);
    // The end is moved by half the finger in both directions: 50 + 55 = 105 and 290 + 55 = 345.
    EXPECT_NEAR(finger->getPositionX(), 105, 1e-3);
    EXPECT_NEAR(finger->getPositionY(), 345, 1e-3);
    tickBy(0.05f, 1);
    EXPECT_FALSE(finger->isVisible());
    // With the 1.8 s and 0.05 s before, this makes a round of 2 s, so the next small tick starts
    // the second.
    tickBy(0.05f, 3);
    tickBy(0.001f, 1);  // just into the next round: back at the start, tilted less
    EXPECT_TRUE(finger->isVisible());
    EXPECT_EQ(finger->getPosition(), (eng::Vec2{155, 100}));
    EXPECT_NEAR(finger->getRotation(), -10, 0.5);

    Tutorial::hideDragTip(layer_);
    EXPECT_EQ(layer_->getChildByTag(Tutorial::kDragTipTag), nullptr);
}

TEST_F(TutorialPointerTest, ImageTipsKeepTheirTagsAndHideOnlyWhatALayerHolds) {
    // Tags and their list live on in statics, so the checks count from the values found here and
    // not from fixed numbers.
    const int first = Tutorial::s_imageTag;
    const std::size_t known = Tutorial::m_vImageTags.size();
    eng::Ref<eng::Node> battle = eng::Node::create();
    root_->addChild(battle);
    eng::Sprite* mine = eng::Sprite::create();
    Tutorial::showImageTip(battle, {300, 400}, 4, mine);
    Tutorial::showImageTip(battle, {10, 20}, 4, eng::Sprite::create());
    eng::Node* other = eng::Node::create();
    // One below the first tag handed out here, so hiding the tips must leave this node alone.
    other->setTag(first - 1);
    battle->addChild(other);
    EXPECT_EQ(mine->getTag(), first);
    EXPECT_EQ(mine->getPosition(), (eng::Vec2{300, 400}));
    EXPECT_EQ(mine->getLocalZOrder(), 4);
    // Each tip takes a tag of its own, even on the same layer.
    EXPECT_EQ(Tutorial::s_imageTag, first + 2);

    Tutorial::fadeOutImageTip(battle);
    tickBy(kFrame, 1);
    // Three seconds, long enough for the fade to end.
    tickBy(0.5f, 6);
    EXPECT_EQ(mine->getOpacity(), 0);
    EXPECT_EQ(mine->getParent(), battle.get()) << "faded tips stay";

    Tutorial::hideImageTip(battle);
    EXPECT_EQ(battle->getChildrenCount(), 1u);
    // The node with the neighbouring tag is the sole survivor.
    EXPECT_EQ(battle->getChildren().front().get(), other);
    EXPECT_EQ(Tutorial::m_vImageTags.size(), known + 2) << "tags stay known after hiding";

    // A later layer: hiding removes only its own tips.
    Tutorial::showImageTip(layer_, {0, 0}, 1, eng::Sprite::create());
    const std::size_t before = layer_->getChildrenCount();
    // The list still holds the battle's tags, which this layer doesn't have; those must be passed
    // over and only its own tip removed.
    Tutorial::hideImageTip(layer_);
    EXPECT_EQ(layer_->getChildrenCount(), before - 1);
}

TEST_F(TutorialPointerTest, TheCompletionMarkerIsAddedOnceAndPulsesFromItsBaseScale) {
    IconHub& hub = *hub_;
    MainMenuScene::s_ptrMainMenu = &hub;
    struct Case {
        bool small;
        float base;
    };
    for (const Case c : {Case{false, 1.2f}, Case{true, 0.8f}}) {
        // Naming the target as the icon makes it a small-marker button with base scale 0.8; null
        // matches nothing and gives 1.2.
        hub.icon = c.small ? target_ : nullptr;
        Tutorial::showUnlockClickTip(nullptr, target_, {40, 30});
        // Asks again with another place. The first marker must stay at (40, 30) and no second one
        // may join it.
        Tutorial::showUnlockClickTip(nullptr, target_, {0, 0});
        ASSERT_EQ(target_->getChildrenCount(), 1u);
        eng::Node* marker = target_->getChildByTag(Tutorial::kUnlockTipTag);
        EXPECT_EQ(marker->getPosition(), (eng::Vec2{40, 30}));
        EXPECT_EQ(marker->getLocalZOrder(), Tutorial::kPointerZ);
        // The first tick of an action counts no time, so the pulse is measured from the next one.
        tickBy(kFrame, 1);
        tickBy(0.1f, 1);
        // The peak after 0.1 s is 1.3 * 1.2 = 1.56, or 1.3 * 0.8 = 1.04 for the small marker;
        // another 0.1 s brings it back to the base.
        EXPECT_NEAR(marker->getScale(), 1.3f * c.base, 1e-3);
        tickBy(0.1f, 1);
        EXPECT_NEAR(marker->getScale(), c.base, 1e-3);
        // Without this the second case would find the first marker in place and add none of its
        // own.
        Tutorial::hideUnlockClickTip(target_);
        EXPECT_EQ(target_->getChildrenCount(), 0u);
    }
}

}  // namespace
