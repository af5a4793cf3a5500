/*
 * Opens dialogs on a parent node in a running scene, answers them with taps and keys at fixed
 * screen places, and checks what the owner, the sounds and the scene show afterwards. An Owner
 * object supplies the content and counts the answers, while the fixture steps time forward by
 * hand. A dialog comes with a grey layer beneath it that takes the touches, and both stay in the
 * scene for a moment after the answer. Many tests therefore check twice, once right after the tap
 * and once after a short run. Static state such as the back key flags, the tutorial step and the
 * hub pointer is shared between cases, so the order of setting and resetting it matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "game/ui/PopDialogTestSupport.h"
#include "menu/MainMenuScene.h"
#include "ui/common/PopDialogLayer.h"

namespace {

using dialogtest::contentOfKind;
using dialogtest::Owner;

/// The dialog's layout is 960 wide, centred on the 1136-wide view.
constexpr float kDialogX = (1136 - 960) / 2.0f;
// Screen places: the layout's left edge is at (1136 - 960) / 2 = 88, so OK lies at 668, Cancel at
// 468 and a lone OK at 568. They hold only for a parent at the origin, as open creates it.
constexpr eng::Vec2 kOkAt{kDialogX + 580, 232};
constexpr eng::Vec2 kCancelAt{kDialogX + 380, 232};
constexpr eng::Vec2 kLoneOkAt{kDialogX + 480, 232};
/// Outside the dialog's frame and buttons, on the grey layer.
constexpr eng::Vec2 kMissAt{40, 600};
/// A button beneath the dialog shows a loose picture, so that it has its size whatever sheets earlier tests
/// left loaded.
constexpr const char* kBeneathImage = "UI/MainMenu/bg_gray_layer.png";

// The sound files a dialog can play on its answer. Which of the OK sounds is due depends on the
// content kind; the table in the test of titles and sounds pairs them.
constexpr const char* kClick = "Audio/MainMenu/button_click.ogg";
constexpr const char* kBack = "Audio/MainMenu/back_click.ogg";
constexpr const char* kAddMoney = "Audio/MainMenu/add_money.ogg";
constexpr const char* kMissionOk = "Audio/MainMenu/mission_ok_click.ogg";

/// The hub as the back key of a menu screen sees it: it counts the screens it is asked to close.
class CountingHub : public MainMenuScene {
  public:
    static CountingHub* create() { return eng::create<CountingHub>(); }
    // Only the layer: none of the hub's own widgets, bars or map.
    bool init() override { return eng::Layer::init(); }
    void showShopLayer() override {}
    // Counting replaces the closing, so a test can tell whether a key press got past the dialog to
    // the screen beneath it.
    void handleLayerBack() override { ++backs; }
    void refreshUI() override {}
    [[nodiscard]] bool isShowingCardRevealAlone() const override { return false; }
    [[nodiscard]] bool isFunctionIcon(const eng::Node*) const override { return false; }
    [[nodiscard]] bool isSmallMarkerButton(const eng::Node*) const override { return false; }
    int backs = 0;
};

/// A menu screen whose back key closes it through the hub.
class MenuScreen : public BackkeyInterface {
  public:
    static MenuScreen* create() { return eng::create<MenuScreen>(); }
};

// Keeps the owner and the parent as members so that both outlive the dialogs of a test. Dialogs
// are given the owner's address, and resetting it by assignment leaves that address valid.
class PopDialogLayerTest : public dialogtest::DialogTest {
  protected:
    /// Opens a dialog on a fresh parent in the scene and lets it pop in.
    PopDialogLayer* open(PopDialogLayer::PopDialogType buttons, int tag = 305) {
        parent = eng::Node::create();
        scene()->addChild(parent);
        PopDialogLayer* dialog = Util::showPopDialog(parent, &owner, tag, buttons);
        // Lets the pop-in finish. A dialog starts at a hundredth of its size, so a tap made at
        // once would miss the buttons at their final places.
        run(0.3f);
        return dialog;
    }
    [[nodiscard]] int childrenTagged(int tag) const {
        int count = 0;
        // Counts instead of searching for the first match, since a dialog that is on its way out
        // can share its tag with a newer one.
        for (const auto& child : parent->getChildren()) count += child->getTag() == tag ? 1 : 0;
        return count;
    }

    Owner owner;
    eng::Ref<eng::Node> parent;
};

TEST_F(PopDialogLayerTest, OpensCentredOnTheVisibleAreaOverAGreyLayerOneBelowItsTag) {
    parent = eng::Node::create();
    // The offset shows that the dialog is centred on the screen and not on its parent. It has to
    // undo the shift: 88 - 60 = 28 across, and 0 - 30 = -30 up.
    parent->setPosition(60, 30);
    scene()->addChild(parent);
    PopDialogLayer* dialog = Util::showPopDialog(parent, &owner, 305, PopDialogLayer::OK_AND_CANCEL);
    ASSERT_NE(dialog, nullptr);

    EXPECT_EQ(dialog->getParent(), parent.get());
    EXPECT_EQ(dialog->getTag(), 305);
    EXPECT_EQ(dialog->getLocalZOrder(), 305);
    EXPECT_FLOAT_EQ(dialog->getContentSize().width, 960);
    EXPECT_FLOAT_EQ(dialog->getContentSize().height, 640);
    EXPECT_FLOAT_EQ(dialog->getPositionX(), kDialogX - 60);
    EXPECT_FLOAT_EQ(dialog->getPositionY(), -30);

    eng::LayerColor* gray = dialog->getGrayLayer();
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->getParent(), parent.get());
    // One below the dialog's own tag and order, 305 - 1 = 304, so the grey layer is drawn behind
    // its dialog but above children of lower order.
    EXPECT_EQ(gray->getTag(), 304);
    EXPECT_EQ(gray->getLocalZOrder(), 304);
    EXPECT_EQ(gray->getOpacity(), 160);
    EXPECT_EQ(owner.contentRequests, 1);
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(PopDialogLayerTest, GreyLayerCoversTheScreenAndSwallowsTouchesWhateverItsLook) {
    struct Case {
        bool dim, showImage;
        int opacity;
    };
    // Dimming and the image are separate switches: without dimming the layer is fully clear, yet
    // it must still stop touches and may still show its image.
    for (Case c : {Case{true, false, 160}, Case{false, true, 0}, Case{true, true, 160}}) {
        SCOPED_TRACE(std::to_string(c.dim) + " " + std::to_string(c.showImage));
        eng::Ref<eng::Node> screen = eng::Node::create();
        screen->setPosition(100, -50);
        scene()->addChild(screen);
        auto* beneath = eng::ui::Button::create(kBeneathImage, "", "", false);
        int presses = 0;
        beneath->addClickEventListener([&presses](eng::ui::Widget*) { ++presses; });
        // Takes the screen's own offset away so that the button lies at 300, 300 in the world,
        // exactly where the tap below lands: 300 - 100 = 200 and 300 + 50 = 350 in the parent.
        beneath->setPosition(eng::Vec2{300, 300} - screen->getPosition());
        screen->addChild(beneath, 1);

        eng::LayerColor* gray = Util::showGrayLayer(screen, 7, c.dim, c.showImage);
        ASSERT_NE(gray, nullptr);
        EXPECT_EQ(gray->getTag(), 7);
        EXPECT_EQ(gray->getLocalZOrder(), 7);
        EXPECT_EQ(gray->getOpacity(), c.opacity);
        // One and a half times the view, 1704 by 960. With its corner a quarter of the view to the
        // lower left, at -284, -160, the layer reaches to 1420, 800 and so overlaps the screen on
        // every side.
        EXPECT_FLOAT_EQ(gray->getContentSize().width, 1136 * 1.5f);
        EXPECT_FLOAT_EQ(gray->getContentSize().height, 640 * 1.5f);
        // A quarter of the screen to the lower left of the visible area, whatever the parent's offset.
        eng::Vec2 corner = screen->convertToWorldSpace(gray->getPosition());
        EXPECT_FLOAT_EQ(corner.x, -1136 / 4.0f);
        EXPECT_FLOAT_EQ(corner.y, -640 / 4.0f);

        std::vector<eng::Sprite*> images;
        for (const auto& child : gray->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get()))
                images.push_back(sprite);
        // The image is created in each case and just hidden when it is not wanted, so one sprite
        // is expected even for the plain dimmed layer.
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->isVisible(), c.showImage);
        EXPECT_EQ(images[0]->getDisplayedOpacity(), 255) << "a clear layer still shows its image whole";
        // Stretched over the visible area, with a little to spare at the sides.
        eng::Rect box = images[0]->getBoundingBox();
        EXPECT_NEAR(box.size.width, 1146, 0.5f);
        EXPECT_NEAR(box.size.height, 640, 0.5f);

        tap({300, 300});
        // The tap goes to the spot of a working button, so no press means that the layer above has
        // taken the touch.
        EXPECT_EQ(presses, 0);
        // Removes the layer together with its parent, or it would also lie over the next case's
        // screen.
        screen->removeFromParent();
    }
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(PopDialogLayerTest, TouchesThatMissTheDialogReachNothingBeneath) {
    eng::Ref<eng::Node> screen = eng::Node::create();
    scene()->addChild(screen);
    auto* beneath = eng::ui::Button::create(kBeneathImage, "", "", false);
    int presses = 0;
    beneath->addClickEventListener([&presses](eng::ui::Widget*) { ++presses; });
    // The button stands exactly where the tap lands, left of the dialog's edge at 88, so a touch
    // let through would be counted.
    beneath->setPosition(kMissAt);
    screen->addChild(beneath);
    parent = screen;
    Util::showPopDialog(parent, &owner, 50, PopDialogLayer::OK_AND_CANCEL);
    run(0.3f);

    tap(kMissAt);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(owner.oks + owner.cancels, 0);
}

TEST_F(PopDialogLayerTest, OkAnswersOnceThenTheDialogAndItsGreyLayerGo) {
    // Content of kind 1 makes OK play the money sound, which is compared below.
    owner.content = [] { return contentOfKind(1); };
    PopDialogLayer* dialog = open(PopDialogLayer::OK_AND_CANCEL);
    // A weak reference, so the test can see the dialog being freed without keeping it alive
    // itself.
    eng::WeakRef<PopDialogLayer> alive(dialog);

    tap(kOkAt);
    // A second tap with no frame in between, as a fast double tap would be. The answer has to be
    // locked by the first tap itself and not by the later removal.
    tap(kOkAt);
    EXPECT_EQ(owner.oks, 1);
    EXPECT_FALSE(dialog->isVisible());
    frames(1);
    tap(kOkAt);
    tap(kCancelAt);
    key(eng::KeyCode::Back);
    EXPECT_EQ(owner.oks, 1);
    EXPECT_EQ(owner.cancels, 0);
    EXPECT_EQ(sounds, std::vector<std::string>{kAddMoney});

    // Hidden but still a child: the removal comes a moment after the answer. The short run passes
    // that moment, and then the dialog and the grey layer must both be gone.
    EXPECT_EQ(childrenTagged(305), 1);
    run(0.1f);
    EXPECT_EQ(childrenTagged(305), 0);
    EXPECT_EQ(childrenTagged(304), 0);
    EXPECT_FALSE(alive) << "the dialog outlived its removal";
}

TEST_F(PopDialogLayerTest, CancelAndTheBackKeyCancelOnce) {
    // code counts only when byKey is set; the cancel button's row fills it in without using it.
    struct Case {
        const char* name;
        PopDialogLayer::PopDialogType buttons;
        bool byKey;
        eng::KeyCode code;
    };
    const Case cases[] = {
        {"cancel button", PopDialogLayer::OK_AND_CANCEL, false, eng::KeyCode::Back},
        {"back key", PopDialogLayer::OK_AND_CANCEL, true, eng::KeyCode::Back},
        {"backspace", PopDialogLayer::OK_AND_CANCEL, true, eng::KeyCode::Backspace},
        {"back key, OK only", PopDialogLayer::OK_ONLY, true, eng::KeyCode::Back},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets counters and content for this case, while the object stays at the same address.
        owner = Owner{};
        sounds.clear();
        open(c.buttons);
        if (c.byKey)
            key(c.code);
        else
            tap(kCancelAt);
        EXPECT_EQ(owner.cancels, 1);
        // Answered dialogs still use up the key, so that the screen beneath does not act on it.
        BackkeyInterface::s_bBackkeyHandled = false;
        key(eng::KeyCode::Back);
        EXPECT_TRUE(BackkeyInterface::s_bBackkeyHandled);
        tap(kOkAt);
        EXPECT_EQ(owner.cancels, 1);
        EXPECT_EQ(owner.oks, 0);
        EXPECT_EQ(sounds, std::vector<std::string>{kBack});
        run(0.1f);
        EXPECT_EQ(childrenTagged(305), 0);
        EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled) << "the dialog's exit frees the key";
        // Each case opens its own parent, so the old one has to leave the scene first.
        parent->removeFromParent();
    }
}

TEST_F(PopDialogLayerTest, TheBackKeyReachesTheDialogAndNotTheScreenBeneathUntilTheDialogIsGone) {
    // Answered by the key itself, or by OK with the key pressed during the dialog's last 0.05 s.
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "back key" : "OK, then the back key");
        eng::Ref<CountingHub> hub = CountingHub::create();
        // The menu screen reaches the hub through this static pointer. It is cleared again at the
        // end of the pass, before the hub's last reference goes, so that it never points to a
        // freed object.
        MainMenuScene::s_ptrMainMenu = hub.get();
        owner = Owner{};
        // The parent is itself a menu screen that listens for the back key. The plain node that
        // open creates would not show whether the key got through.
        parent = MenuScreen::create();
        scene()->addChild(parent);
        Util::showPopDialog(parent, &owner, 305, PopDialogLayer::OK_AND_CANCEL);
        run(0.3f);

        if (!byKey)
            tap(kOkAt);
        key(eng::KeyCode::Back);
        // Exactly one answer in both passes: when OK came first, the key pressed afterwards must
        // not add a cancel.
        EXPECT_EQ(owner.oks + owner.cancels, 1);
        EXPECT_EQ(owner.cancels, byKey ? 1 : 0);
        EXPECT_EQ(hub->backs, 0) << "the screen beneath the dialog heard the key";

        run(0.1f);
        EXPECT_EQ(childrenTagged(305), 0);
        // The same key again, now with no dialog in the way. It shows that the silence before was
        // the dialog's doing and not a screen that never listens.
        key(eng::KeyCode::Back);
        EXPECT_EQ(hub->backs, 1) << "once the dialog is gone the key closes the screen";
        MainMenuScene::s_ptrMainMenu = nullptr;
        parent->removeFromParent();
    }
}

TEST_F(PopDialogLayerTest, OtherKeysAndTheFlagsDoNotChangeTheBackKey) {
    open(PopDialogLayer::OK_AND_CANCEL);
    key(eng::KeyCode::Enter);
    EXPECT_EQ(owner.cancels, 0);
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
    // Both flags are set beforehand, and the dialog must cancel all the same. The shield is static
    // and is lowered right after the key, so that it does not reach later tests.
    BackkeyInterface::s_bBackkeyHandled = true;
    BackkeyInterface::s_bTutorialShield = true;
    key(eng::KeyCode::Back);
    BackkeyInterface::s_bTutorialShield = false;
    EXPECT_EQ(owner.cancels, 1);
}

TEST_F(PopDialogLayerTest, OkAloneStandsInTheMiddleAndCancelIsGone) {
    PopDialogLayer* dialog = open(PopDialogLayer::OK_ONLY);
    auto* ok = eng::ui::Helper::seekWidgetByName(dialog, "Button_ok");
    auto* cancel = eng::ui::Helper::seekWidgetByName(dialog, "Button_cancel");
    ASSERT_TRUE(ok && cancel);
    // 480 is the middle of the 960 wide layout.
    EXPECT_FLOAT_EQ(ok->getPositionX(), 480);
    EXPECT_FALSE(cancel->isVisible());

    // The hidden button is still in the layout, so its old place is tapped to show that it no
    // longer answers.
    tap(kCancelAt);
    EXPECT_EQ(owner.cancels, 0);
    tap(kLoneOkAt);
    EXPECT_EQ(owner.oks, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{kClick}) << "no content confirms with the plain click";
}

TEST_F(PopDialogLayerTest, ContentSitsTwentyBelowItsAnchorAndGoesWithTheDialog) {
    eng::WeakRef<eng::Node> content;
    // The lambda hands out the only strong reference and keeps a weak one, which lets the test
    // count owners and see the end of the content.
    owner.content = [&content] {
        eng::Ref<eng::Node> node = contentOfKind(36);
        content = node.get();
        return node;
    };
    PopDialogLayer* dialog = open(PopDialogLayer::OK_AND_CANCEL);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->getParent(), dialog);
    EXPECT_EQ(content->getLocalZOrder(), 2);
    EXPECT_EQ(dialog->getContentKind(), 36);
    auto* anchor = eng::ui::Helper::seekWidgetByName(dialog, "Label_content");
    ASSERT_NE(anchor, nullptr);
    EXPECT_FALSE(anchor->isVisible());
    // Compared in world coordinates because the anchor and the content have different parents, and
    // positions under different parents cannot be compared directly.
    eng::Vec2 expected = anchor->getParent()->convertToWorldSpace(anchor->getPosition()) + eng::Vec2{0, -20};
    eng::Vec2 placed = dialog->convertToWorldSpace(content->getPosition());
    EXPECT_NEAR(placed.x, expected.x, 0.01f);
    EXPECT_NEAR(placed.y, expected.y, 0.01f);
    EXPECT_EQ(content->referenceCount(), 1) << "only the dialog holds its content";

    tap(kOkAt);
    run(0.1f);
    EXPECT_FALSE(content);
}

TEST_F(PopDialogLayerTest, TheOwnersHandlerRunsFirstSoItsNewDialogLiesAbove) {
    PopDialogLayer* first = nullptr;
    PopDialogLayer* second = nullptr;
    owner.onOk = [&] {
        // Without this check the second dialog's OK, tapped at the end, would open a third one,
        // because both dialogs report to the same owner.
        if (second)
            return;
        EXPECT_TRUE(first->isVisible()) << "the handler runs before the hide";
        second = Util::showPopDialog(parent, &owner, 305, PopDialogLayer::OK_ONLY);
    };
    first = open(PopDialogLayer::OK_AND_CANCEL);
    tap(kOkAt);
    ASSERT_NE(second, nullptr);
    const auto& children = parent->getChildren();
    auto index = [&](eng::Node* node) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == node)
                return static_cast<int>(i);
        return -1;
    };
    // Both dialogs have the same tag and order, 305, so the place among the children decides which
    // lies above. The newer one must come later.
    EXPECT_GT(index(second), index(first));
    run(0.3f);
    // The first dialog's delayed removal must take just itself and its own grey layer, although
    // the second pair carries the same tags.
    EXPECT_EQ(childrenTagged(305), 1);
    EXPECT_EQ(childrenTagged(304), 1);
    EXPECT_TRUE(second->isVisible());
    tap(kLoneOkAt);
    EXPECT_EQ(owner.oks, 2);
}

TEST_F(PopDialogLayerTest, PopsInAfterTheTutorialAndAppearsWholeDuringIt) {
    Tutorial::s_tutorialStep = 21;
    parent = eng::Node::create();
    scene()->addChild(parent);
    PopDialogLayer* during = Util::showPopDialog(parent, &owner, 10, PopDialogLayer::OK_ONLY);
    EXPECT_FLOAT_EQ(during->getScale(), 1.0f);
    // During the tutorial the dialog has its full size from the start and no action is left to
    // run.
    EXPECT_EQ(during->getNumberOfRunningActions(), 0u);

    Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    PopDialogLayer* after = Util::showPopDialog(parent, &owner, 20, PopDialogLayer::OK_ONLY);
    EXPECT_FLOAT_EQ(after->getScale(), 0.01f);
    frames(1);  // an action's first tick counts no time
    float peak = 0;
    // Nine ticks of a sixtieth of a second make 0.15 s, the moment the scale passes its final
    // size. The highest value is kept, since the scale falls back to 1 afterwards.
    for (int i = 0; i < 9; ++i) {
        frames(1);
        peak = std::max(peak, after->getScale());
    }
    EXPECT_NEAR(peak, 1.05f, 0.001f) << "1.05 after 0.15 s";
    run(0.1f);
    EXPECT_FLOAT_EQ(after->getScale(), 1.0f);

    eng::Ref<eng::Node> node = eng::Node::create();
    scene()->addChild(node);
    Util::showPopAction(node, 0.1f, 0.8f);
    // The start is a share of the final scale and not a scale of its own: 0.1 * 0.8 = 0.08,
    // growing to 0.8.
    EXPECT_FLOAT_EQ(node->getScale(), 0.08f);
    run(0.4f);
    EXPECT_FLOAT_EQ(node->getScale(), 0.8f);
}

TEST_F(PopDialogLayerTest, TitlesButtonsAndSoundsFollowTheLanguageAndTheContentKind) {
    struct Case {
        bool english;
        int kind;  // 0: no content
        const char* title;
        const char* okSound;
    };
    // The rows sit at the edges where the look or the sound changes: 14 still has the reward title
    // and 15 does not, and 24 keeps that title but has the plain click. In Chinese the title stays
    // the same for reward kinds.
    const Case cases[] = {
        {true, 0, "en_pop_dialog_title.png", kClick},
        {true, 2, "en_pop_dialog_title.png", kAddMoney},
        {true, 6, "en_pop_dialog_title_reward.png", kMissionOk},
        {true, 14, "en_pop_dialog_title_reward.png", kMissionOk},
        {true, 15, "en_pop_dialog_title.png", kClick},
        {true, 23, "en_pop_dialog_title_reward.png", kMissionOk},
        {true, 24, "en_pop_dialog_title_reward.png", kClick},
        {true, 25, "en_pop_dialog_title_reward.png", kMissionOk},
        {true, 26, "en_pop_dialog_title.png", kClick},
        {true, 31, "en_pop_dialog_title_reward.png", kClick},
        {true, 33, "en_pop_dialog_title_reward.png", kClick},
        {true, 34, "en_pop_dialog_title.png", kClick},
        {false, 6, "pop_dialog_title.png", kMissionOk},
        {false, 31, "pop_dialog_title.png", kClick},
        {false, 3, "pop_dialog_title.png", kAddMoney},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.english ? "en " : "cn ") + std::to_string(c.kind));
        Util::sUseEnglish = c.english;
        owner = Owner{};
        // Kind 0 leaves the owner without a content, which must give the plain title and the plain
        // click.
        if (c.kind)
            owner.content = [kind = c.kind] { return contentOfKind(kind); };
        sounds.clear();
        PopDialogLayer* dialog = open(PopDialogLayer::OK_AND_CANCEL);
        auto* title = eng::ui::Helper::seekWidgetByName(dialog, "Image_title");
        auto* ok = dynamic_cast<eng::ui::Button*>(eng::ui::Helper::seekWidgetByName(dialog, "Button_ok"));
        auto* cancel =
            dynamic_cast<eng::ui::Button*>(eng::ui::Helper::seekWidgetByName(dialog, "Button_cancel"));
        ASSERT_TRUE(title && ok && cancel);
        EXPECT_EQ(title->getShownImage(), c.title);
        EXPECT_FLOAT_EQ(title->getPositionY(), c.english ? 510 : 505);
        const char* prefix = c.english ? "en_" : "";
        EXPECT_EQ(ok->getNormalTextureName(), std::string(prefix) + "pop_dialog_ok.png");
        EXPECT_EQ(ok->getPressedTextureName(), std::string(prefix) + "pop_dialog_ok_pressed.png");
        EXPECT_EQ(cancel->getNormalTextureName(), std::string(prefix) + "pop_dialog_cancel.png");
        tap(kOkAt);
        EXPECT_EQ(sounds, std::vector<std::string>{c.okSound});
        parent->removeFromParent();
    }
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(PopDialogLayerTest, AParentThatGoesFirstTakesTheDialogAlong) {
    // Held weakly, because the parent is about to go and the dialog should be freed with it.
    eng::WeakRef<PopDialogLayer> dialog = open(PopDialogLayer::OK_AND_CANCEL);
    tap(kOkAt);
    // The parent leaves during the short wait between the answer and the removal. The member
    // reference is dropped as well, or it would keep the parent and the dialog alive.
    parent->removeFromParent();
    parent = nullptr;
    // Runs past the time at which the removal was due, so work left over from the freed dialog
    // would show up here.
    run(0.2f);
    EXPECT_FALSE(dialog);
    EXPECT_EQ(owner.oks, 1);
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
}

TEST_F(PopDialogLayerTest, AnOwnerWithoutContentGetsFrameTitleAndButtons) {
    PopDialogLayer* dialog = open(PopDialogLayer::OK_AND_CANCEL);
    // The owner is asked exactly once even when it has nothing to give, and the dialog then
    // reports kind 0.
    EXPECT_EQ(owner.contentRequests, 1);
    EXPECT_EQ(dialog->getContentKind(), 0);
    int sprites = 0;
    for (const auto& child : eng::ui::Helper::seekWidgetByName(dialog, "Panel_root")->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get())) {
            ++sprites;
            // A negative order puts the frame behind the layout's own widgets.
            EXPECT_LT(sprite->getLocalZOrder(), 0);
            EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.2f);
            EXPECT_EQ(sprite->getPosition(), (eng::Vec2{480, 348}));
        }
    EXPECT_EQ(sprites, 1) << "the wood frame behind the layout";
    EXPECT_TRUE(missing.empty()) << missing.front();
}

}  // namespace
