/*
 * Raises dialogs, notices and the grey layer in English and Chinese, and checks that their boxes
 * stay on screen, keep clear of one another and answer input. Two small openers supply the dialog
 * content: one gives an empty tagged node or nothing, the other whatever the content factory
 * builds. Where pictures are taken, open() starts the view and lays a wall, after which the test
 * shows a screen node, raises something on it, lets time run and measures. The tutorial step and
 * the toast flag are static and outlive a single notice or test, so the first is reset and the
 * second checked.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/text/Label.h"
#include "engine/ui/Helper.h"
#include "game/look/LookFixture.h"
#include "game/ui/NoticeKeys.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/PopDialogParent.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;

/// A notice is one unwrapped line at most this wide.
constexpr float kNoticeMaxWidth = 910;
/// Notices centred on the finger stay within this.
constexpr float kShortNoticeMaxWidth = 400;
/// The content's room around its origin, as the contents are laid out.
constexpr eng::Rect kContentRoom{-190, -73, 395, 153};

/// An opener whose content is an empty node of one kind (0: none), so that the frame shows alone.
class FrameOwner : public PopDialogParent {
  public:
    explicit FrameOwner(int kind) : kind_(kind) {}
    eng::Ref<eng::Node> createPopDialogContent() override {
        // Kind 0 hands the dialog no node at all. Another kind travels as the tag of an empty
        // node, which is also where real content carries its kind.
        if (!kind_)
            return nullptr;
        eng::Ref<eng::Node> node = eng::Node::create();
        node->setTag(kind_);
        return node;
    }
    // The counts are read after a touch or the back key to prove that the answer arrived exactly
    // once; a second delivery would show as 2.
    void popDialogOkButtonClicked() override { ++oks; }
    void popDialogCancelButtonClicked() override { ++cancels; }
    int oks = 0;
    int cancels = 0;

  private:
    int kind_;
};

/// An opener whose content comes from the content factory.
class ContentOwner : public PopDialogParent {
  public:
    ContentOwner(PopDialogContentFactory::PopDialogType kind, int number) : kind_(kind), number_(number) {}
    // The tag of the node built here is expected to equal kind_, which is how the test finds the
    // content among the dialog's children.
    eng::Ref<eng::Node> createPopDialogContent() override {
        return PopDialogContentFactory::createContent(kind_, number_);
    }
    // Real contents are only looked at and never answered, so OK does nothing here and cancel is
    // left to PopDialogParent.
    void popDialogOkButtonClicked() override {}

  private:
    PopDialogContentFactory::PopDialogType kind_;
    int number_;
};

/// The box around every visible node below `node`, in the world.
void inkOf(const eng::Node* node, eng::Rect& box, bool& any) {
    // Walks depth first and grows one box shared by the whole recursion. The caller must pass
    // `any` as false; while it is false the box means nothing, and the first node with an area
    // replaces it. The starting node itself is not measured.
    for (const auto& child : node->getChildren()) {
        // A hidden node drops out together with everything below it, because the recursion is not
        // reached.
        if (!child->isVisible())
            continue;
        const eng::Rect r = worldRect(child.get());
        // A container without an area adds nothing, since its bare position would stretch the box,
        // but its children are still visited.
        if (r.size.width > 0 && r.size.height > 0) {
            if (!any)
                box = r;
            const float left = std::min(box.getMinX(), r.getMinX()),
                        right = std::max(box.getMaxX(), r.getMaxX());
            const float bottom = std::min(box.getMinY(), r.getMinY()),
                        top = std::max(box.getMaxY(), r.getMaxY());
            // Boxes {0, 0, 10, 10} and {20, 5, 10, 10} give left 0, right 30, bottom 0 and top 15,
            // hence {0, 0, 30, 15}. All four edges are taken before the box is overwritten, as
            // they depend on its old value.
            box = {left, bottom, right - left, top - bottom};
            any = true;
        }
        inkOf(child.get(), box, any);
    }
}

// Adds to LookTest the list of views, the start of a view and the helpers that find or name what
// is compared. The tests start afresh for each view, so nodes are looked up again after each start
// instead of being kept.
class DialogLookTest : public LookTest {
  protected:
    struct View {
        const char* language;
        int width;
    };
    // Both languages appear at both widths, so a text or picture that fits in one language only is
    // caught on the narrow screen too. The height is 640 for each, set by launch().
    static constexpr View kViews[] = {{"en", 1136}, {"zh", 1136}, {"en", 960}, {"zh", 960}};

    void launch(const std::string& language, int width) { start(language, width, 640); }
    // A failed assertion in here returns from open() alone: the failure is recorded, but the
    // calling test carries on.
    void open(const View& v) {
        launch(v.language, v.width);
        // The notice plate's sheet, which the loading screen keeps loaded.
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        // A menu screen's wall beneath, so that the pictures show what the grey layer dims.
        auto* wall = eng::Sprite::create("UI/CommonBG/WoodBG.png");
        ASSERT_NE(wall, nullptr);
        const eng::Rect visible = screenRect();
        wall->setPosition(visible.getMidX(), visible.getMidY());
        show(wall, -1);
    }
    void TearDown() override {
        // The static step would carry over into the next test of the same process, so it goes back
        // before the base fixture closes down.
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        LookTest::TearDown();
    }
    // Asks the Director at the moment of the call, so it must be read after launch() to match the
    // current view.
    [[nodiscard]] static eng::Rect screenRect() {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        return {0, 0, visible.width, visible.height};
    }
    // For example, "ok_cancel" at width 1136 gives "dialog_ok_cancel_1136".
    [[nodiscard]] static std::string tag(const View& v, const std::string& what) {
        return "dialog_" + what + "_" + std::to_string(v.width);
    }
    /// The wood frame the dialog puts behind its layout.
    [[nodiscard]] static eng::Sprite* backdrop(PopDialogLayer* dialog) {
        // Takes the first child of Panel_root that is a Sprite; children of other types fail the
        // cast and are passed over. Null means there is no such child.
        for (const auto& child : eng::ui::Helper::seekWidgetByName(dialog, "Panel_root")->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get()))
                return sprite;
        return nullptr;
    }
};

TEST_F(DialogLookTest, TheFrameHoldsItsTitleButtonsAndTheContentsRoom) {
    struct Kind {
        const char* name;
        PopDialogLayer::PopDialogType buttons;
        int content;
    };
    const Kind kinds[] = {{"ok_cancel", PopDialogLayer::OK_AND_CANCEL, 0},
                          {"ok_only", PopDialogLayer::OK_ONLY, 0},
                          {"reward", PopDialogLayer::OK_ONLY, 6}};
    for (const View& v : kViews) {
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(v.language) + " " + std::to_string(v.width) + " " + k.name);
            open(v);
            // The dialog is given a plain pointer to this owner, so the owner has to live until
            // the dialog has been answered and the count read.
            FrameOwner owner(k.content);
            eng::Ref<eng::Node> screen = eng::Node::create();
            show(screen);
            PopDialogLayer* dialog = Util::showPopDialog(screen, &owner, 305, k.buttons);
            ASSERT_NE(dialog, nullptr);
            run(0.3f);

            eng::Sprite* frame = backdrop(dialog);
            ASSERT_NE(frame, nullptr);
            const eng::Rect page = worldRect(frame);
            EXPECT_TRUE(inside(page, screenRect())) << "the frame stays on screen";
            auto* title = eng::ui::Helper::seekWidgetByName(dialog, "Image_title");
            auto* ok = eng::ui::Helper::seekWidgetByName(dialog, "Button_ok");
            auto* cancel = eng::ui::Helper::seekWidgetByName(dialog, "Button_cancel");
            auto* anchor = eng::ui::Helper::seekWidgetByName(dialog, "Label_content");
            // The cancel button must exist in the layout even when OK stands alone; its box is
            // measured only in the two-button case.
            ASSERT_TRUE(title && ok && cancel && anchor);
            const bool english = std::string(v.language) == "en";
            // English expects en_pop_dialog_title.png, or en_pop_dialog_title_reward.png for
            // content 6. Chinese expects pop_dialog_title.png for both, because the reward name
            // needs English as well as a content kind.
            EXPECT_EQ(title->getShownImage(),
                      std::string(english ? "en_" : "") +
                          (k.content && english ? "pop_dialog_title_reward.png" : "pop_dialog_title.png"));
            const eng::Rect titleBox = worldRect(title);
            const eng::Rect okBox = worldRect(ok);
            EXPECT_TRUE(inside(okBox, page));
            // The frame's box includes its shadow; the ribbon sits across the wooden top rail.
            EXPECT_NEAR(titleBox.getMidY(), page.getMaxY() - 40, 15) << "the ribbon sits on the top edge";
            // Both boxes are flattened to the same y and height, so this compares only left and
            // right edges. The ribbon may rise above the frame but not stick out sideways.
            EXPECT_TRUE(inside({titleBox.getMinX(), 0, titleBox.size.width, 1},
                               {page.getMinX(), 0, page.size.width, 1}));
            if (k.buttons == PopDialogLayer::OK_ONLY) {
                EXPECT_NEAR(okBox.getMidX(), page.getMidX(), 1) << "a lone OK in the middle";
            } else {
                const eng::Rect cancelBox = worldRect(cancel);
                EXPECT_TRUE(inside(cancelBox, page));
                EXPECT_FALSE(overlap(okBox, cancelBox));
                EXPECT_LT(cancelBox.getMaxX(), okBox.getMinX());
            }
            // The room the contents are laid out in: on the page, between the ribbon and the buttons.
            eng::Vec2 origin =
                anchor->getParent()->convertToWorldSpace(anchor->getPosition()) + eng::Vec2{0, -20};
            // The room reaches from 190 left to 205 right of the origin, and from 73 below to 80
            // above it. With the 20 taken off above, that is 93 below to 60 above the anchor
            // label's position.
            eng::Rect room{origin.x + kContentRoom.origin.x, origin.y + kContentRoom.origin.y,
                           kContentRoom.size.width, kContentRoom.size.height};
            EXPECT_TRUE(inside(room, page));
            EXPECT_FALSE(overlap(room, titleBox));
            EXPECT_FALSE(overlap(room, okBox));
            // Not overlapping would also hold for a room beside or beneath the button; this
            // demands that it lies above.
            EXPECT_GT(room.getMinY(), okBox.getMaxY());
            shot(tag(v, k.name));

            // Answered by a real touch, once.
            EXPECT_EQ(tap("Button_ok"), "");
            // The same tap is repeated with no run() between, so the dialog must stop taking
            // touches within the first one. The count of 1 below confirms that the repeat did not
            // get through.
            EXPECT_NE(tap("Button_ok"), "") << "the dialog hides at once";
            run(0.1f);
            EXPECT_EQ(owner.oks, 1);
            EXPECT_EQ(find("Button_ok"), nullptr);
            EXPECT_EQ(takeMissingAsset(), "");
        }
    }
}

// Measures what the content shows, not the size of its node, since labels and pictures can reach
// beyond the node that holds them.
TEST_F(DialogLookTest, RealContentsSitOnThePageClearOfTheRibbonAndTheButtons) {
    struct Shown {
        const char* name;
        PopDialogContentFactory::PopDialogType kind;
        int number;
        PopDialogLayer::PopDialogType buttons;
    };
    const Shown shown[] = {
        {"exit_game", PopDialogContentFactory::EXIT_GAME, 0, PopDialogLayer::OK_AND_CANCEL},
        {"no_stamina", PopDialogContentFactory::NO_STAMINA, 0, PopDialogLayer::OK_AND_CANCEL},
        {"mission", PopDialogContentFactory::MISSION_NORMAL_STAGE, 0, PopDialogLayer::OK_ONLY}};
    for (const View& v : kViews) {
        for (const Shown& c : shown) {
            SCOPED_TRACE(std::string(v.language) + " " + std::to_string(v.width) + " " + c.name);
            open(v);
            // Both atlases are registered before the dialog builds its content, whichever language
            // is running.
            for (const char* atlas : {"Game/cardview.plist", "english2.plist"})
                eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
            ContentOwner owner(c.kind, c.number);
            eng::Ref<eng::Node> screen = eng::Node::create();
            show(screen);
            PopDialogLayer* dialog = Util::showPopDialog(screen, &owner, 305, c.buttons);
            run(0.3f);
            ASSERT_EQ(dialog->getContentKind(), c.kind);
            eng::Node* content = nullptr;
            for (const auto& child : dialog->getChildren())
                if (child->getTag() == c.kind)
                    content = child.get();
            ASSERT_NE(content, nullptr);
            eng::Rect ink;
            bool any = false;
            inkOf(content, ink, any);
            ASSERT_TRUE(any) << "the content shows something";
            EXPECT_TRUE(inside(ink, worldRect(backdrop(dialog))));
            for (const char* widget : {"Image_title", "Button_ok", "Button_cancel"}) {
                auto* w = eng::ui::Helper::seekWidgetByName(dialog, widget);
                // A hidden button still has a box, so with OK alone the content may cover the
                // place of the cancel button.
                if (w->isVisible()) {
                    EXPECT_FALSE(overlap(ink, worldRect(w))) << widget;
                }
            }
            shot(tag(v, std::string("content_") + c.name));
            EXPECT_EQ(takeMissingAsset(), "");
        }
    }
}

TEST_F(DialogLookTest, TheBackKeyCancelsAndTheGreyLayerHoldsTheScreen) {
    for (const View& v : kViews) {
        SCOPED_TRACE(std::string(v.language) + " " + std::to_string(v.width));
        open(v);
        FrameOwner owner(0);
        eng::Ref<eng::Node> screen = eng::Node::create();
        show(screen);
        Util::showPopDialog(screen, &owner, 305, PopDialogLayer::OK_ONLY);
        run(0.3f);
        // This dialog offers OK alone, yet the back key must still reach its owner as one cancel
        // and close it.
        EXPECT_EQ(backKey(), "");
        run(0.1f);
        EXPECT_EQ(owner.cancels, 1);
        EXPECT_EQ(find("Button_ok"), nullptr);

        // The hub's shared grey layer: dimmed, with its image over the whole screen.
        eng::LayerColor* gray = Util::showGrayLayer(screen, 1, true, true);
        ASSERT_NE(gray, nullptr);
        eng::Sprite* image = nullptr;
        for (const auto& child : gray->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get()))
                image = sprite;
        ASSERT_NE(image, nullptr);
        // The arguments are the other way round from the frame's check: here the screen must lie
        // inside the image, which may be larger but may not leave an edge bare.
        EXPECT_TRUE(inside(screenRect(), worldRect(image)));
        EXPECT_TRUE(inside(screenRect(), worldRect(gray)));
        run(0.1f);
        shot(tag(v, "gray_layer"));
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

TEST_F(DialogLookTest, NoticesShortLongAndOfTheirOwnStayOnScreen) {
    const std::vector<std::pair<std::string, std::string>> notices = {
        {"short", ToastLayer::COIN_NOT_ENOUGH},
        {"long", ToastLayer::TRIAL_SHOOTER_OPEN_TIP},
        {"net", ToastLayer::CONNECT_TO_NET_FAILED},
    };
    for (const View& v : kViews) {
        SCOPED_TRACE(std::string(v.language) + " " + std::to_string(v.width));
        open(v);
        const eng::Rect visible = screenRect();
        for (const auto& [name, key] : notices) {
            eng::Ref<eng::Node> screen = eng::Node::create();
            show(screen);
            Util::showToastLayer(screen, 10, {visible.size.width / 2, visible.size.height / 2}, key);
            run(1.0f);
            // Each notice gets a new screen node, so the first child is the notice just raised. It
            // must still be up after the one second above.
            auto* notice = dynamic_cast<ToastLayer*>(screen->getChildren().front().get());
            ASSERT_NE(notice, nullptr);
            const eng::Rect plate = worldRect(notice->getBackground());
            const eng::Rect label = worldRect(notice->getLabel());
            EXPECT_TRUE(inside(plate, visible)) << key;
            EXPECT_TRUE(inside(label, plate)) << key;
            // Text equal to the key would mean that the key itself is displayed instead of its
            // entry in the text table.
            EXPECT_NE(notice->getText(), key);
            shot(tag(v, "notice_" + name));
            screen->removeFromParent();
        }
        // A text of the caller's own, in Chinese on either language.
        eng::Ref<eng::Node> screen = eng::Node::create();
        show(screen);
        // Only a picture and the missing asset check cover this notice; its boxes are not
        // measured.
        Util::showToastLayer(screen, 10, {visible.size.width / 2, visible.size.height / 2}, "", false,
                             "获得500金币！");
        run(1.0f);
        shot(tag(v, "notice_chinese"));
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

TEST_F(DialogLookTest, EveryNoticeIsOneLineThatFitsAndTheFingerOnesAreShort) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        // Uses launch() and not open(), as nothing is photographed here and no wall is needed.
        launch(language, 960);
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
        const std::vector<std::string> shortKeys = dialogtest::shortNoticeKeys();
        for (const std::string& key : dialogtest::raisedNoticeKeys()) {
            ASSERT_TRUE(TextTable::has(key)) << key;
            // The longest number a caller appends.
            const std::string suffix =
                key == ToastLayer::NEED_UNLOCK_RANK || key == ToastLayer::CARD_EVOLVE_LV_NOT_ENOUTH ? "50"
                                                                                                    : "";
            ToastLayer* notice = ToastLayer::create(key, false, suffix);
            ASSERT_NE(notice, nullptr);
            // The notice is never added to a scene, so this reference keeps it alive while it is
            // measured.
            eng::Ref<ToastLayer> held(notice);
            const float width = notice->getBackground()->getContentSize().width;
            EXPECT_EQ(notice->getLabel()->getStringNumLines(), 1) << key;
            // A label of 910 in a plate of 960 leaves 50, or 25 on each side when centred.
            EXPECT_LE(notice->getLabel()->getContentSize().width, kNoticeMaxWidth) << key;
            EXPECT_LE(width, 960) << key << " is wider than the narrowest screen";
            // Only the listed keys get the tighter limit: a plate 500 wide passes for other keys
            // but fails for one of these.
            if (std::find(shortKeys.begin(), shortKeys.end(), key) != shortKeys.end()) {
                EXPECT_LE(width, kShortNoticeMaxWidth) << key;
            }
            // The reference is dropped before run(0), so the notice can go and clear the static
            // flag before the next is created. The assertion stops the test if one is still
            // counted as showing.
            held = nullptr;
            run(0);
            ASSERT_FALSE(ToastLayer::s_isShowingToastLayer);
        }
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

}  // namespace
