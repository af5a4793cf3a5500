/*
 * Checks where a scroll view puts its inner container and who counts as its child. The container's
 * y runs from view height minus inner height, which shows the top of the content, up to 0, which
 * shows the bottom; a 200 x 100 view over 200 x 400 content therefore moves between -300 and 0.
 * Setters and jumps act at once, while scrolling, springing back and gliding need the view in the
 * running scene and frames to pass.
 */
#include "engine/ui/Helper.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Support.h"

using namespace eng;
using namespace eng::ui;

namespace {

/// A scroll view that notes its size setters, as a game's own scroll view with a bar would.
class NotingScrollView : public ScrollView {
  public:
    static NotingScrollView* create() { return eng::create<NotingScrollView>(); }
    // The base runs first and the note is added afterwards, here and in the other two overrides.
    // The list thus holds the order in which calls finish: a setter called from inside another
    // would be noted before it.
    void setContentSize(const Size& size) override {
        ScrollView::setContentSize(size);
        calls.push_back("size");
    }
    void setInnerContainerSize(const Size& size) override {
        ScrollView::setInnerContainerSize(size);
        calls.push_back("inner");
    }
    void setDirection(Direction direction) override {
        ScrollView::setDirection(direction);
        calls.push_back("direction");
    }
    std::vector<std::string> calls;
};

// The view gets its size first because the inner size is held to at least that of the view: {50,
// 40} in a {200, 100} view comes out as {200, 100}. The tests keep the returned pointer in a Ref.
ScrollView* makeView(Size view, Size inner) {
    ScrollView* v = ScrollView::create();
    v->setContentSize(view);
    v->setInnerContainerSize(inner);
    return v;
}

}  // namespace

class ScrollViewTest : public uitest::UiTest {};

// A virtual call made in a base constructor would not reach these overrides, so the notes prove
// that the setters run after construction. A subclass can rely on being told its initial direction
// and sizes.
TEST_F(ScrollViewTest, InitialisingCallsTheOverridableSizeSetters) {
    Ref<NotingScrollView> view = NotingScrollView::create();
    EXPECT_EQ(view->calls, (std::vector<std::string>{"direction", "size", "inner"}));
}

TEST_F(ScrollViewTest, InnerContainerIsNeverSmallerThanTheViewAndKeepsItsTopInView) {
    Ref<ScrollView> view = makeView({200, 100}, {50, 40});
    EXPECT_EQ(view->getInnerContainerSize(), (Size{200, 100}));
    EXPECT_EQ(view->getInnerContainerPosition(), (Vec2{0, 0}));

    view->setInnerContainerSize({200, 400});
    // View height minus inner height: 100 - 400 = -300.
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);  // its top at the view's top
    // Moves y to 0 first, so the next resize has to bring the top back by itself: 100 - 600 =
    // -500.
    view->jumpToBottom();
    view->setInnerContainerSize({200, 600});
    EXPECT_EQ(view->getInnerContainerPosition().y, -500);

    view->setContentSize({200, 700});  // the view outgrows its content: the content grows with it
    EXPECT_EQ(view->getInnerContainerSize(), (Size{200, 700}));
    // View and content are both 700 high, which leaves nothing to scroll.
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
}

// The two axes run in opposite senses: 0 percent is y = -400 at the top but x = 0 at the left.
TEST_F(ScrollViewTest, PercentZeroIsTheTopAndTheLeft) {
    Ref<ScrollView> view = makeView({200, 100}, {600, 500});
    view->setDirection(ScrollView::Direction::Both);
    struct Case {
        float vertical, horizontal;
        Vec2 position;
    };
    // Both axes can move by 400. For 50 vertical and 25 horizontal, y = -400 * (1 - 0.5) = -200
    // and x = -400 * 0.25 = -100. The last case is held to 0 and 100 percent, hence -400 on both.
    const Case cases[] = {
        {0, 0, {0, -400}}, {100, 100, {-400, 0}}, {50, 25, {-100, -200}}, {-20, 150, {-400, -400}}};
    for (const Case& c : cases) {
        // The call takes the horizontal value first, while the case lists the vertical one first.
        view->jumpToPercentBothDirection({c.horizontal, c.vertical});
        EXPECT_EQ(view->getInnerContainerPosition(), c.position) << c.vertical << " " << c.horizontal;
    }
    view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 50);
    view->jumpToTop();
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
}

// 15 frames of 1/60 s are 0.25 s, half of the scroll; 30 more bring it to 0.75 s, well past the
// end. Halfway only a range is checked, so the test does not depend on the easing curve.
TEST_F(ScrollViewTest, ScrollToArrivesOverTimeAndReportsTheEnd) {
    Ref<ScrollView> view = makeView({200, 100}, {200, 400});
    scene_->addChild(view);
    std::vector<ScrollView::EventType> events;
    view->addEventListener([&](ScrollView*, ScrollView::EventType type) { events.push_back(type); });
    view->scrollToBottom(0.5f);
    frames(15);
    float halfway = view->getInnerContainerPosition().y;
    EXPECT_GT(halfway, -300);
    EXPECT_LT(halfway, 0);
    EXPECT_TRUE(view->isAutoScrolling());
    frames(30);
    EXPECT_EQ(view->getInnerContainerPosition().y, 0);
    EXPECT_FALSE(view->isAutoScrolling());
    // The edge event may come at any point in the list, but the end of the automatic scroll has to
    // be the last event.
    EXPECT_NE(std::find(events.begin(), events.end(), ScrollView::EventType::ScrollToBottom), events.end());
    EXPECT_EQ(events.back(), ScrollView::EventType::AutoscrollEnded);
}

// The view starts at its top, y = -300. Dragging 30 points down asks for -330, which is refused
// without bounce and allowed with it until the finger lifts.
TEST_F(ScrollViewTest, DraggingStaysInBoundsWithoutBounceAndSpringsBackWithIt) {
    Ref<ScrollView> view = makeView({200, 100}, {200, 400});
    scene_->addChild(view);
    down(100, 50);
    move(100, 20);  // pulls the content's top further down: past its edge
    up(100, 20);
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);

    view->setBounceEnabled(true);
    // Without inertia the release can only start the spring back, so the final position does not
    // mix two movements.
    view->setInertiaScrollEnabled(false);
    down(100, 50);
    move(100, 20);
    EXPECT_LT(view->getInnerContainerPosition().y, -300);
    up(100, 20);
    // The return is animated, so the position is right only after some frames.
    frames(30);
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);
}

TEST_F(ScrollViewTest, AFlingGlidesOnWithInertiaAndStopsWithout) {
    for (bool inertia : {false, true}) {
        // Content of 2000 gives 1900 points of travel, starting at -1900. The drag covers 80 of
        // them, so the glide has room and is not cut short by an edge.
        Ref<ScrollView> view = makeView({200, 100}, {200, 2000});
        view->setInertiaScrollEnabled(inertia);
        scene_->addChild(view);
        down(100, 10);
        // One frame per move gives the drag a speed: 10 points in 1/60 s, or 600 points per
        // second.
        for (int y = 20; y <= 90; y += 10) {
            move(100, float(y));
            frames(1);
        }
        up(100, 90);
        float released = view->getInnerContainerPosition().y;
        frames(20);
        if (inertia)
            EXPECT_GT(view->getInnerContainerPosition().y, released + 20);
        else
            EXPECT_EQ(view->getInnerContainerPosition().y, released);
        // Takes this view out before the next round, whose view lies in the same place and must
        // receive the touches itself.
        view->removeFromParent();
    }
}

// The view stands in for its container: adding, counting, finding and removing children through it
// all act on the content.
TEST_F(ScrollViewTest, ChildrenLiveInTheInnerContainerWhateverThePointerType) {
    Ref<ScrollView> view = makeView({200, 100}, {200, 400});
    scene_->addChild(view);
    // Calls through the base pointer reach the container only if ScrollView overrides the virtual
    // functions; overloads that merely hide them would attach the child to the view itself.
    Node* asNode = view.get();
    Layout* inner = view->getInnerContainer();

    // Held in a Ref so that its parent can still be checked after removal. The tagged node below
    // has no such Ref and is not touched once it is removed.
    Ref<Widget> row = Widget::create();
    row->setName("row");
    asNode->addChild(row, 0, 7);
    Node* tagged = Node::create();
    asNode->addChild(tagged, 1, "tagged");
    static_cast<Widget*>(view.get())->addChild(Node::create());  // the same call through a widget
    EXPECT_EQ(row->getParent(), inner);
    EXPECT_EQ(tagged->getParent(), inner);
    EXPECT_TRUE(row->isRunning());  // entered with the content
    EXPECT_EQ(asNode->getChildrenCount(), 3u);
    EXPECT_EQ(asNode->getChildren().front().get(), row.get());
    EXPECT_EQ(asNode->getChildByTag(7), row.get());
    EXPECT_EQ(asNode->getChildByName("tagged"), tagged);
    EXPECT_EQ(Helper::seekWidgetByName(scene_, "row"), row.get());

    asNode->removeChildByTag(7);
    EXPECT_EQ(row->getParent(), nullptr);
    asNode->removeChildByName("tagged");
    // The unnamed node added through the Widget pointer is what remains.
    EXPECT_EQ(inner->getChildrenCount(), 1u);
    asNode->removeAllChildren();
    EXPECT_EQ(inner->getChildrenCount(), 0u);
    EXPECT_EQ(inner->getParent(), view.get());  // the container itself stays
}

TEST_F(ScrollViewTest, ANodeOfTheViewsOwnStaysOverTheContentAndCanLeave) {
    Ref<ScrollView> view = makeView({200, 100}, {200, 400});
    scene_->addChild(view);
    Ref<Node> bar = Node::create();
    // The qualified name switches off virtual dispatch, so the node is attached to the view
    // directly and not redirected to the content.
    view->Widget::addChild(bar, 99);
    EXPECT_EQ(bar->getParent(), view.get());
    EXPECT_EQ(view->getChildrenCount(), 0u);  // not among the content's children

    view->jumpToBottom();
    EXPECT_EQ(bar->getPosition(), (Vec2{0, 0}));  // it does not scroll
    // The view's child functions speak for the content, yet this node must still be detached from
    // the view itself.
    bar->removeFromParent();
    EXPECT_EQ(bar->getParent(), nullptr);
    EXPECT_FALSE(bar->isRunning());
    EXPECT_EQ(view->getInnerContainer()->getParent(), view.get());
}
