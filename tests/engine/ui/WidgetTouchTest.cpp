/*
 * Sends taps and drags at screen points and checks which widgets and listeners hear them, in what
 * order and with what ending. Three recorders do the noting: a log attached to a widget, a plain
 * listener on its own node, and a layout that notes what its descendants pass up. A press notes
 * "began", and its release either "ended" or "canceled", so an undisturbed tap leaves two entries.
 * Positions matter throughout, since the expected results follow from where a point lies against a
 * widget's edges.
 */
#include "engine/scene/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Support.h"

using namespace eng;
using namespace eng::ui;
using Strings = std::vector<std::string>;

namespace {

/// A touchable bare widget of `size`, centred at `at`, named `name`.
Widget* area(const std::string& name, Vec2 at, Size size = {100, 50}) {
    // With the default size, a widget at (100, 100) covers x 50 to 150 and y 75 to 125. The tests
    // below choose their points inside and outside by these edges.
    Widget* w = Widget::create();
    w->setName(name);
    w->setContentSize(size);
    w->setPosition(at);
    w->setTouchEnabled(true);
    return w;
}

/// A plain listener on its own node that notes every touch it is offered; it claims them and does not
/// swallow.
struct PlainListener {
    Ref<Node> node;
    Strings seen;
    // The callbacks capture this, so an instance has to stay where it was built: a copy would
    // share the node, but its own notes would never grow. The z given here decides whether the
    // listener comes before or after a widget beside it.
    explicit PlainListener(Node* parent, int z) {
        node = Node::create();
        parent->addChild(node, z);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            seen.push_back("began@" + std::to_string(int(t->getLocation().x)));
            // Claiming the touch is what brings the later "ended" call; a listener that returned
            // false would hear no more of it.
            return true;
        };
        listener->onTouchEnded = [this](Touch*, Event*) { seen.push_back("ended"); };
        node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    }
};

/// A widget that notes the touches of its descendants.
class Interceptor : public Layout {
  public:
    static Interceptor* create() { return eng::create<Interceptor>(); }
    // The type is used as an index into the names, so this holds only while the enumerators run
    // from 0 in the order began, moved, ended, canceled. The layout's own handling still runs
    // after the note is taken.
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override {
        const char* names[] = {"began", "moved", "ended", "canceled"};
        seen.push_back(sender->getName() + ":" + names[int(type)]);
        Layout::interceptTouchEvent(type, sender, touch);
    }
    Strings seen;
};

}  // namespace

class WidgetTouchTest : public uitest::UiTest {
  protected:
    /// A 200 x 100 scroll view in the scene over content 400 high, holding a 180 x 40 button at `position`
    /// of its content.
    Button* rowInScrollView(eng::Vec2 position) {
        // The view starts at the top of its content, which puts the content's origin at 100 - 400
        // = -300. A row at content height y is therefore centred at y - 300 on screen: 380 shows
        // at 80, and 290 at -10.
        view_ = ScrollView::create();
        view_->setContentSize({200, 100});
        view_->setInnerContainerSize({200, 400});
        scene_->addChild(view_);
        Button* row = Button::create();
        row->setContentSize({180, 40});
        row->setPosition(position);
        view_->addChild(row);
        return row;
    }

    // Null until rowInScrollView has run. The scene holds the view; this pointer only lets a test
    // reach it.
    ScrollView* view_ = nullptr;
};

TEST_F(WidgetTouchTest, HitTestsFollowScaleAndRotationAndSurviveScaleZero) {
    // Unscaled, the half sizes are 50 and 25, so x 345 hits, and x 355 and y 326 miss. At scale 2
    // they are 100 and 50, so 395 and 349 hit; at 0.5 the half width is 25 and 330 misses.
    // Rotation is clockwise: at 45 degrees (330, 270) lies about 42 along the long side and hits,
    // while (330, 330) lies about 42 along the short side and misses. A zero scale on either axis
    // leaves no area, so even the centre misses.
    struct Case {
        float scaleX, scaleY, rotation;
        Vec2 point;
        bool hit;
    };
    // A 100 x 50 widget centred on (300, 300).
    const Case cases[] = {
        {1, 1, 0, {345, 300}, true},   {1, 1, 0, {355, 300}, false},  {1, 1, 0, {300, 326}, false},
        {2, 2, 0, {395, 300}, true},   {2, 2, 0, {300, 349}, true},   {0.5f, 0.5f, 0, {330, 300}, false},
        {1, 1, 90, {300, 345}, true},  {1, 1, 90, {345, 300}, false}, {1, 1, 45, {330, 270}, true},
        {1, 1, 45, {330, 330}, false}, {0, 0, 0, {300, 300}, false},  {0, 1, 0, {300, 300}, false},
        {1, 0, 30, {300, 300}, false},
    };
    for (const Case& c : cases) {
        // Every case puts its widget at the same place, so it is removed again at the end of the
        // round; otherwise an earlier widget could take the next tap. The reference held here
        // keeps it alive through that removal.
        Ref<Widget> w = area("w", {300, 300});
        scene_->addChild(w);
        w->setScale(c.scaleX, c.scaleY);
        w->setRotation(c.rotation);
        uitest::TouchLog log;
        log.attach(w);
        // The direct question and a real tap must agree: a hit leaves a began and an ended entry,
        // a miss leaves none.
        EXPECT_EQ(w->hitTest(c.point), c.hit) << c.scaleX << "x" << c.scaleY << " r" << c.rotation;
        tap(c.point.x, c.point.y);
        EXPECT_EQ(log.entries.size(), c.hit ? 2u : 0u);
        w->removeFromParent();
    }
}

TEST_F(WidgetTouchTest, HiddenWidgetOrAncestorTakesNoTouchButOpacityZeroDoes) {
    Layout* parent = Layout::create();
    scene_->addChild(parent);
    Widget* w = area("w", {100, 100});
    parent->addChild(w);
    uitest::TouchLog log;
    log.attach(w);

    parent->setVisible(false);
    tap(100, 100);
    // The parent is shown again before the widget itself is hidden, so each tap tests one cause
    // alone.
    parent->setVisible(true);
    w->setVisible(false);
    tap(100, 100);
    EXPECT_TRUE(log.entries.empty());

    w->setVisible(true);
    w->setOpacity(0);
    parent->setOpacity(0);
    tap(100, 100);
    EXPECT_EQ(log.entries, (Strings{"w:began@100,100", "w:ended@100,100"}));
}

TEST_F(WidgetTouchTest, BareTouchableWidgetSwallowsInsideItsSizeOnly) {
    // The listener lies below the widget, at z 0 against 1. The missing "began@100" is the proof
    // of swallowing; the tap at 400 is beyond the widget's right edge at 150 and gets through.
    PlainListener below(scene_, 0);
    scene_->addChild(area("w", {100, 100}), 1);
    tap(100, 100);  // on the widget
    tap(400, 100);  // beside it
    EXPECT_EQ(below.seen, (Strings{"began@400", "ended"}));
}

TEST_F(WidgetTouchTest, WidgetsAndPlainListenersShareOneOrderTopmostFirst) {
    Widget* w = area("w", {100, 100});
    scene_->addChild(w, 1);
    uitest::TouchLog log;
    log.attach(w);
    PlainListener above(scene_, 2);
    w->setSwallowTouches(false);
    tap(100, 100);
    // The listener drawn above hears it first and passes it on; the widget still gets it.
    EXPECT_EQ(above.seen, (Strings{"began@100", "ended"}));
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST_F(WidgetTouchTest, TouchableChildWorksInsideUntouchableParent) {
    Layout* panel = Layout::create();
    panel->setContentSize({400, 400});
    scene_->addChild(panel);
    Button* button = Button::create();
    button->setName("b");
    button->setContentSize({80, 40});
    button->setPosition({200, 200});
    panel->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&](Widget*) { ++clicks; });
    EXPECT_FALSE(panel->isTouchEnabled());
    // The button covers x 160 to 240 and y 180 to 220, so the tap at (50, 50) misses it and the
    // count stays at 1.
    tap(200, 200);
    tap(50, 50);  // the panel's own area does nothing
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, ReleaseOutsideIsACancelAtTheReleasePointAndNoClick) {
    Widget* w = area("w", {100, 100});
    scene_->addChild(w);
    uitest::TouchLog log;
    log.attach(w);
    int clicks = 0;
    w->addClickEventListener([&](Widget*) { ++clicks; });

    // Moving past the edge at 150 ends the highlight but not the touch, which stays with the
    // widget until the release. The cancel carries the point of the release, not that of the last
    // move.
    down(100, 100);
    move(300, 100);
    EXPECT_FALSE(w->isHighlighted());
    up(310, 120);
    EXPECT_EQ(log.entries, (Strings{"w:began@100,100", "w:moved@300,100", "w:canceled@310,120"}));

    // Out and back in again: a release inside counts.
    log.entries.clear();
    down(100, 100);
    move(300, 100);
    move(110, 100);
    up(110, 100);
    EXPECT_EQ(log.entries.back(), "w:ended@110,100");
    // Counted over both gestures: the first release, outside, added nothing.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, TouchesReachEveryAncestorWidgetThroughPlainNodesAndScrollViews) {
    Interceptor* outer = Interceptor::create();
    scene_->addChild(outer);
    ScrollView* view = ScrollView::create();  // takes nothing over here, and passes the touches on
    view->setContentSize({400, 400});
    outer->addChild(view);
    Node* plain = Node::create();
    view->addChild(plain);
    Interceptor* inner = Interceptor::create();
    plain->addChild(inner);
    inner->addChild(area("w", {100, 100}));

    down(100, 100);
    // A move of one unit is too small for the scroll view to take the touch over, so both layouts
    // hear the whole gesture. The sender stays "w" at every level.
    move(101, 100);
    up(101, 100);
    Strings expected{"w:began", "w:moved", "w:ended"};
    EXPECT_EQ(inner->seen, expected);
    EXPECT_EQ(outer->seen, expected);

    // A widget that does not propagate keeps its touches to itself.
    inner->seen.clear();
    static_cast<Widget*>(inner->getChildren()[0].get())->setPropagateTouchEvents(false);
    tap(100, 100);
    EXPECT_TRUE(inner->seen.empty());
}

TEST_F(WidgetTouchTest, ScrollViewTakesADragOverAndTheChildEndsInACancelAtTheRelease) {
    Button* row =
        rowInScrollView({100, 380});  // near the content's top, which shows first: 60..100 on screen
    ScrollView* view = view_;
    row->setName("row");
    uitest::TouchLog log;
    log.attach(row);
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);

    // A small wobble stays the button's.
    down(100, 70);
    // Three units upwards leave the touch with the button and the content where it was. The drag
    // further down goes ten units at a time, and by its second move the button has lost its
    // highlight.
    move(100, 73);
    up(100, 73);
    EXPECT_EQ(log.entries.back(), "row:ended@100,73");
    EXPECT_EQ(view->getInnerContainerPosition().y, -300);

    // A drag is the scroll view's: the content follows and the button's release is a cancel.
    log.entries.clear();
    down(100, 70);
    move(100, 80);
    move(100, 90);
    EXPECT_FALSE(row->isHighlighted());
    up(100, 95);
    EXPECT_EQ(log.entries.front(), "row:began@100,70");
    EXPECT_EQ(log.entries.back(), "row:canceled@100,95");
    // The finger moves up and the content with it, so its origin rises from -300.
    EXPECT_GT(view->getInnerContainerPosition().y, -300);
}

TEST_F(WidgetTouchTest, ScrollViewClipsItsChildrensTouches) {
    // The button spans both sides of the view's lower edge at y 0, so both taps lie on it and only
    // the clipping tells them apart.
    Button* row = rowInScrollView({100, 290});  // on screen at y -30..10: mostly below the view
    int clicks = 0;
    row->addClickEventListener([&](Widget*) { ++clicks; });
    tap(100, -10);  // on the button, outside the view
    EXPECT_EQ(clicks, 0);
    tap(100, 5);  // on the button, inside the view
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouchTest, UntouchableButtonLooksUnchangedAndCanBeHeldPressed) {
    uitest::addFrame("btn.png", 60, 30);
    uitest::addFrame("btn_pressed.png", 60, 30);
    uitest::addFrame("btn_disabled.png", 60, 30);
    Button* button = Button::create("btn.png", "btn_pressed.png", "btn_disabled.png");
    button->setPosition({100, 100});
    scene_->addChild(button);
    EXPECT_EQ(button->getContentSize(), (Size{60, 30}));  // the normal image's size

    down(100, 100);
    EXPECT_EQ(button->getDisplayState(), Button::State::Pressed);
    up(100, 100);
    EXPECT_EQ(button->getDisplayState(), Button::State::Normal);

    button->setTouchEnabled(false);
    EXPECT_EQ(button->getDisplayState(), Button::State::Normal);
    // The highlight set by hand has to outlast the tap that follows, because an untouchable button
    // neither reports the touch nor changes its look for it.
    button->setHighlighted(true);
    int events = 0;
    button->addTouchEventListener([&](Widget*, TouchEventType) { ++events; });
    tap(100, 100);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(button->getDisplayState(), Button::State::Pressed);

    // The highlight is still set here, so this also shows that the disabled look wins over the
    // pressed one.
    button->setBright(false);
    EXPECT_EQ(button->getDisplayState(), Button::State::Disabled);
    // The pictures the button draws itself with are not counted among its children.
    EXPECT_EQ(button->getChildrenCount(), 0u);
}

TEST_F(WidgetTouchTest, AButtonMadeUntouchableWhilePressedLetsGo) {
    Button* button = Button::create();
    button->setContentSize({80, 40});
    button->setPosition({100, 100});
    scene_->addChild(button);
    // The callback switches touch off in the middle of the press, when the button would normally
    // be highlighted. The highlight must be gone as soon as the press returns, and the release
    // must not bring it back.
    button->addTouchEventListener([](Widget* w, TouchEventType type) {
        if (type == TouchEventType::Began)
            w->setTouchEnabled(false);
    });
    down(100, 100);
    EXPECT_FALSE(button->isHighlighted());
    up(100, 100);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(WidgetTouchTest, DisabledWidgetTakesNoTouch) {
    Widget* w = area("w", {100, 100});
    scene_->addChild(w);
    uitest::TouchLog log;
    log.attach(w);
    w->setEnabled(false);
    tap(100, 100);
    EXPECT_TRUE(log.entries.empty());
    w->setEnabled(true);
    tap(100, 100);
    // The two entries both come from the second tap, as the log was still empty after the first.
    EXPECT_EQ(log.entries.size(), 2u);
}
