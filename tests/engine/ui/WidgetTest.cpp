/*
 * Checks how widgets settle their size, colour, text effects, schedules and value range, mostly
 * without sending any touch. Each test builds its widgets, changes one setting after another on
 * the same object and compares the result after the steps that matter, so the order of calls
 * within a test is part of what it checks. Widgets go into the inherited scene only where the test
 * needs a parent chain or running frames.
 */
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Support.h"
#include "engine/ui/Text.h"

using namespace eng;
using namespace eng::ui;

// The two frames differ in both width and height, so a widget's content size alone tells which
// image it took its size from.
class WidgetTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        uitest::addFrame("square.png", 40, 40);
        uitest::addFrame("wide.png", 60, 20);
    }
};

TEST_F(WidgetTest, LoadingAnImageResizesAWidgetUnlessItHasASizeOfItsOwn) {
    Ref<ImageView> image = ImageView::create("square.png");
    EXPECT_EQ(image->getContentSize(), (Size{40, 40}));
    image->loadTexture("wide.png");
    EXPECT_EQ(image->getContentSize(), (Size{60, 20}));

    // Setting a size by hand turns the adapting off, so the 40 x 40 image loaded next leaves 100 x
    // 100 in place. Turning it on again drops that size at once, without another load.
    image->setContentSize({100, 100});
    image->loadTexture("square.png");
    EXPECT_EQ(image->getContentSize(), (Size{100, 100}));
    EXPECT_FALSE(image->isIgnoreContentAdaptWithSize());
    image->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(image->getContentSize(), (Size{40, 40}));

    Ref<Button> button = Button::create("wide.png", "square.png");
    EXPECT_EQ(button->getContentSize(), (Size{60, 20}));  // the normal image's
    button->ignoreContentAdaptWithSize(false);
    button->loadTextureNormal("square.png");
    EXPECT_EQ(button->getContentSize(), (Size{60, 20}));  // the size it had becomes its own
}

TEST_F(WidgetTest, NineSliceStretchesToTheWidgetsSize) {
    Ref<ImageView> image = ImageView::create("square.png");
    image->setScale9Enabled(true);
    image->setCapInsets({10, 10, 20, 20});
    image->setContentSize({200, 50});
    // The renderer is asked here, not the widget: a widget could report 200 x 50 while its picture
    // was still drawn at 40 x 40.
    EXPECT_EQ(image->getVirtualRenderer()->getContentSize(), (Size{200, 50}));
    image->loadTexture("wide.png");
    EXPECT_EQ(image->getContentSize(), (Size{200, 50}));
}

TEST_F(WidgetTest, TextTakesItsTextsSizeUntilItHasAnArea) {
    Ref<Text> text = Text::create("Hi", "", 20);
    Size small = text->getContentSize();
    EXPECT_GT(small.width, 0);
    text->setString("Hello there");
    EXPECT_GT(text->getContentSize().width, small.width);
    text->setTextAreaSize({300, 80});
    text->setString("Hi");
    EXPECT_EQ(text->getContentSize(), (Size{300, 80}));

    // A width alone wraps: the height follows the lines.
    text->setTextAreaSize({100, 0});
    // The text is still "Hi" here, so this is the height of a single line. The long text must then
    // come out more than twice as high, while the width stays at exactly 100.
    float oneLine = text->getContentSize().height;
    text->setString("many words that cannot fit on a single short line");
    EXPECT_EQ(text->getContentSize().width, 100);
    EXPECT_GT(text->getContentSize().height, 2 * oneLine);
}

TEST_F(WidgetTest, TextTakesAnOutlineAndAShadowAndDropsThemTogether) {
    Ref<Text> text = Text::create("Day 1", "", 20);
    text->enableShadow({104, 58, 21, 255}, {1, -1});
    text->enableOutline({0, 0, 0, 255}, 2);
    // The string changes after both effects are set, so the checks below also show that a new text
    // keeps them.
    text->setString("Day 2");
    Label* label = text->getVirtualRenderer();
    EXPECT_TRUE(label->hasShadow());
    EXPECT_TRUE(label->hasOutline());
    EXPECT_EQ(text->getContentSize(), label->getContentSize());
    text->disableEffect();
    EXPECT_FALSE(label->hasShadow());
    EXPECT_FALSE(label->hasOutline());
}

TEST_F(WidgetTest, ColourCascadesInLayoutsAndOpacityDoesNot) {
    Layout* panel = Layout::create();
    ImageView* inPanel = ImageView::create("square.png");
    panel->addChild(inPanel);
    Node* plain = Node::create();
    ImageView* inPlain = ImageView::create("square.png");
    plain->addChild(inPlain);
    scene_->addChild(panel);
    scene_->addChild(plain);

    // A white child under a red panel shows the red whole, yet keeps 255 although the panel's
    // opacity is 100. Under the plain node the same red leaves the child white.
    panel->setColor({255, 0, 0});
    panel->setOpacity(100);
    plain->setColor({255, 0, 0});
    EXPECT_EQ(inPanel->getDisplayedColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(inPanel->getDisplayedOpacity(), 255);
    EXPECT_EQ(inPlain->getDisplayedColor(), (Color3B{255, 255, 255}));
    // The widget's own picture follows the widget's colour.
    inPlain->setColor({0, 0, 255});
    EXPECT_EQ(inPlain->getVirtualRenderer()->getDisplayedColor(), (Color3B{0, 0, 255}));
}

TEST_F(WidgetTest, OwnRenderersRunTheirSchedulesWhileTheWidgetIsShown) {
    Ref<Button> button = Button::create("square.png");
    button->setTitleText("Go");
    int ticks = 0;
    // The schedule sits on the title's renderer, not on the button, so it can only tick if the
    // button passes its running state on. It fires once a frame: two frames in the scene give 2,
    // and after the removal the count stays there.
    button->getTitleRenderer()->schedule([&](float) { ++ticks; }, "tick");
    frames(2);
    EXPECT_EQ(ticks, 0);  // not in a running tree yet
    scene_->addChild(button);
    frames(2);
    EXPECT_EQ(ticks, 2);
    button->removeFromParent();
    frames(2);
    EXPECT_EQ(ticks, 2);
}

TEST_F(WidgetTest, LoadingBarPercentIsClampedToZeroToHundred) {
    Ref<LoadingBar> bar = LoadingBar::create();
    // Only the first entry spells out std::pair; the list takes its element type from it, and the
    // bare braces convert to that. The same bar is used throughout, and each kept value differs
    // from the one before it, so a call that changed nothing would fail.
    for (auto [given, kept] :
         {std::pair{50.f, 50.f}, {-10.f, 0.f}, {130.f, 100.f}, {0.f, 0.f}, {100.f, 100.f}}) {
        bar->setPercent(given);
        EXPECT_EQ(bar->getPercent(), kept) << given;
    }
}
