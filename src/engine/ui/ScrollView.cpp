/*
 * Scrolls an inner container under a clipped view by changing its position, which runs from view
 * size minus content size up to 0 on each axis. Touches on the view and those passed on by child
 * widgets both feed `beginDrag`, `dragTo` and `endDrag`; the release then chooses between
 * springing back, gliding and resting. `update` measures the finger's speed, advances whichever
 * motion is running and refreshes the bar last. Drags, glides and scrolls all move the content
 * through `placeInner`, which sends the events; only a change of size bypasses it.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/Event.h"

namespace eng::ui {

namespace {
/// The inner container stands among the view's children where children stand by default.
constexpr int kInnerZ = 0;
/// How long a released, over-pulled content takes to spring back.
constexpr float kBounceBackSeconds = 0.3f;
/// A dragged content past its edge follows the finger at this fraction of the movement.
constexpr float kOverPullResistance = 0.5f;
/// Inertia: the speed falls by this factor every second; below the stop speed the glide ends.
constexpr float kGlideDecayPerSecond = 0.04f;
// In points per second, like `velocity_`. It is both the least speed that starts a glide and the
// speed at which one ends.
constexpr float kGlideStopSpeed = 15;
/// The speed of a fling is smoothed over frames; a new frame's speed counts for this share.
constexpr float kVelocitySmoothing = 0.6f;
constexpr float kBarWidth = 4;
/// The bar stays long enough to see and to find, however long the content.
constexpr float kMinBarLength = 12;
constexpr std::uint8_t kBarOpacity = 110;
constexpr float kBarMargin = 2;
// Time at rest after which the bar disappears.
constexpr float kBarShowSeconds = 0.6f;
// Far above `kInnerZ`, so that the bar is drawn over the content.
constexpr int kBarZ = 1 << 20;

// Fast at first, slow at the end: at t = 0.5 the result is already 0.875.
float easeOutCubic(float t) {
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
}  // namespace

ScrollView* ScrollView::create() {
    return eng::create<ScrollView>();
}

bool ScrollView::init() {
    if (!Layout::init())
        return false;
    inner_ = Layout::create();
    // The view's own `addChild` forwards to `inner_`, so the container itself has to be added
    // through the base class.
    Widget::addChild(inner_, kInnerZ);
    setClippingEnabled(true);
    setTouchEnabled(true);
    // Through the virtual setters, so that a subclass follows the sizes from the start.
    setDirection(Direction::Vertical);
    setContentSize(getContentSize());
    setInnerContainerSize(getContentSize());
    // Glides, timed scrolls, the drag speed and the bar all advance in `update` and would stand
    // still without this.
    scheduleUpdate();
    return true;
}

// ----- Geometry -----

void ScrollView::setDirection(Direction direction) {
    // The content is not moved; later drags and edge events simply follow the new axes.
    direction_ = direction;
}

Size ScrollView::getInnerContainerSize() const {
    return inner_->getContentSize();
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return inner_->getPosition();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    fitInnerToView(size);
}

void ScrollView::fitInnerToView(Size inner) {
    const Size& view = getContentSize();
    inner.width = std::max(inner.width, view.width);
    inner.height = std::max(inner.height, view.height);
    // A view of 100 x 200 asked for 50 x 500 gets an inner size of 100 x 500 and the position (0,
    // -300). Any earlier scroll offset is dropped, even when the size stays the same.
    inner_->setContentSize(inner);
    // The content's top stays at the top of the view, its left edge at the left.
    Vec2 before = inner_->getPosition();
    inner_->setPosition(0, view.height - inner.height);
    // Only `ContainerMoved` is sent here: a refit is not a scroll and reports no edges.
    if (!(before == inner_->getPosition()))
        dispatchEvent(EventType::ContainerMoved);
}

void ScrollView::setContentSize(const Size& size) {
    // The base call comes first because `fitInnerToView` reads the new view size back. The check
    // on `inner_` covers calls made before `init` has created it.
    Layout::setContentSize(size);
    if (inner_)
        fitInnerToView(inner_->getContentSize());
}

Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    Size inner = getInnerContainerSize();
    // Never above 0, since `fitInnerToView` keeps the content at least as large as the view. With
    // a view 200 high and content 500 high, y runs from -300 (top shown) to 0 (bottom shown).
    return {view.width - inner.width, view.height - inner.height};
}

Vec2 ScrollView::maxPosition() const {
    return {0, 0};
}

Vec2 ScrollView::clampToBounds(Vec2 p) const {
    Vec2 lo = minPosition(), hi = maxPosition();
    return {clampf(p.x, lo.x, hi.x), clampf(p.y, lo.y, hi.y)};
}

Vec2 ScrollView::alongAxes(Vec2 delta) const {
    switch (direction_) {
        case Direction::Vertical:
            return {0, delta.y};
        case Direction::Horizontal:
            return {delta.x, 0};
        case Direction::Both:
            return delta;
        case Direction::None:
            // With no direction each movement becomes zero, and `dragTo` ignores it.
            break;
    }
    return {};
}

void ScrollView::placeInner(Vec2 position) {
    Vec2 before = inner_->getPosition();
    // A position that does not change sends no events, so a scroll resting at its target stays
    // silent.
    if (before == position)
        return;
    inner_->setPosition(position);
    // Brings the bar back into view, also after a jump that involves no touch.
    barIdle_ = 0;
    dispatchEvent(EventType::Scrolling);
    dispatchEvent(EventType::ContainerMoved);
    // Comes after the move, so listeners already read the new position.
    reportEdges(before, position);
}

void ScrollView::reportEdges(Vec2 before, Vec2 after) {
    Vec2 lo = minPosition(), hi = maxPosition();
    bool vertical = direction_ == Direction::Vertical || direction_ == Direction::Both;
    bool horizontal = direction_ == Direction::Horizontal || direction_ == Direction::Both;
    // An edge is reported on arrival only. With the lowest y at -300, a move from -290 to -300
    // sends `ScrollToTop`, while pulling on from -300 to -310, or returning from there, sends
    // nothing.
    if (vertical && after.y <= lo.y && before.y > lo.y)
        dispatchEvent(EventType::ScrollToTop);
    if (vertical && after.y >= hi.y && before.y < hi.y)
        dispatchEvent(EventType::ScrollToBottom);
    if (horizontal && after.x >= hi.x && before.x < hi.x)
        dispatchEvent(EventType::ScrollToLeft);
    if (horizontal && after.x <= lo.x && before.x > lo.x)
        dispatchEvent(EventType::ScrollToRight);
}

void ScrollView::dispatchEvent(EventType type) {
    // The callback is copied first, so a listener may replace the stored one while it runs; `hold`
    // keeps the view alive until it returns.
    if (EventCallback callback = eventCallback_) {
        Ref<ScrollView> hold(this);
        callback(this, type);
    }
}

// ----- Jumps and scrolls -----

namespace {
/// Inner positions for percentages: 0 % shows the top (or left) edge of the content.
float verticalAt(float percent, float minY) {
    // With minY = -300, 25 % gives -300 * 0.75 = -225. The percentage is inverted because the top
    // shows at the lowest y.
    return minY * (1 - clampf(percent, 0, 100) / 100);
}
// Not inverted, because the left edge shows at x = 0: with minX = -300, 25 % gives -75.
float horizontalAt(float percent, float minX) {
    return minX * clampf(percent, 0, 100) / 100;
}
}  // namespace

void ScrollView::jumpToTop() {
    jumpToPercentVertical(0);
}
void ScrollView::jumpToBottom() {
    jumpToPercentVertical(100);
}

void ScrollView::jumpToPercentVertical(float percent) {
    // A motion still running would otherwise carry the content away again at the next `update`.
    stopAutoScroll();
    placeInner({inner_->getPositionX(), verticalAt(percent, minPosition().y)});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    placeInner({horizontalAt(percent, minPosition().x), inner_->getPositionY()});
}

void ScrollView::jumpToPercentBothDirection(Vec2 percent) {
    stopAutoScroll();
    Vec2 lo = minPosition();
    placeInner({horizontalAt(percent.x, lo.x), verticalAt(percent.y, lo.y)});
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    scrollToPercentVertical(100, seconds, attenuated);
}
void ScrollView::scrollToRight(float seconds, bool attenuated) {
    scrollToPercentHorizontal(100, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    startAutoScroll({inner_->getPositionX(), verticalAt(percent, minPosition().y)}, seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    startAutoScroll({horizontalAt(percent, minPosition().x), inner_->getPositionY()}, seconds, attenuated);
}

float ScrollView::getScrolledPercentVertical() const {
    float minY = minPosition().y;
    // The inverse of `verticalAt`: -225 of -300 gives (1 - 0.75) * 100 = 25. Content that just
    // fits has minY = 0 and counts as 0 %, which also avoids dividing by zero.
    return minY < 0 ? clampf((1 - inner_->getPositionY() / minY) * 100, 0, 100) : 0;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float minX = minPosition().x;
    return minX < 0 ? clampf(inner_->getPositionX() / minX * 100, 0, 100) : 0;
}

void ScrollView::startAutoScroll(Vec2 target, float seconds, bool attenuated) {
    // A glide left running would push the content in the same frames as the timed scroll.
    gliding_ = false;
    velocity_ = {};
    // Without a duration the content jumps, and listeners still hear of the end. This also keeps a
    // zero out of the division in `autoScroll`.
    if (seconds <= 0) {
        autoScrolling_ = false;
        placeInner(target);
        dispatchEvent(EventType::AutoscrollEnded);
        return;
    }
    autoScrolling_ = true;
    autoStart_ = inner_->getPosition();
    autoTarget_ = target;
    autoElapsed_ = 0;
    autoDuration_ = seconds;
    autoAttenuated_ = attenuated;
}

// Ends glides and timed scrolls where they stand, without sending `AutoscrollEnded`.
void ScrollView::stopAutoScroll() {
    autoScrolling_ = false;
    gliding_ = false;
    velocity_ = {};
}

float ScrollView::getScrollSpeed() const {
    // While a finger drags, `velocity_` is being measured but is not reported.
    return gliding_ ? velocity_.length() : 0;
}

void ScrollView::setScrollBarEnabled(bool enabled) {
    scrollBar_ = enabled;
    // Switching on needs no work here: `updateScrollBar` creates or shows the bar at the next
    // frame.
    if (!enabled && bar_)
        bar_->setVisible(false);
}

// ----- Dragging -----

void ScrollView::beginDrag(Vec2 point, int touchId) {
    if (dragging_ && dragTouch_ == touchId)
        return;  // heard twice: its own listener and a child's
    // Touching moving content catches it at once. It also clears the old velocity, so that the new
    // drag measures its own.
    stopAutoScroll();
    dragging_ = true;
    dragTouch_ = touchId;
    takingOver_ = false;
    lastPoint_ = point;
    pendingDelta_ = {};
}

void ScrollView::dragTo(Vec2 point) {
    if (!dragging_)
        return;
    Vec2 delta = alongAxes(point - lastPoint_);
    // Stored before the early return, so that a move heard twice, from the view and from a child,
    // gives a zero delta the second time and counts once.
    lastPoint_ = point;
    if (delta == Vec2{})
        return;
    // Collects the finger's full movement, before any bounds or resistance, until `update` turns
    // it into a speed.
    pendingDelta_ += delta;
    Vec2 position = inner_->getPosition();
    Vec2 wanted = position + delta;
    if (!bounce_) {
        placeInner(clampToBounds(wanted));
        return;
    }
    // Past an edge the content follows reluctantly, and at most half the view's size.
    Vec2 clamped = clampToBounds(wanted);
    // From position 0 a pull of 10 past the edge moves the content by 5. If either axis would end
    // outside, the step is halved on both.
    if (!(clamped == wanted))
        wanted = position + delta * kOverPullResistance;
    const Size& view = getContentSize();
    // For a view 200 high and a normal range of -300 to 0, the pull is limited to -400 to 100.
    Vec2 lo = minPosition() - Vec2{view.width / 2, view.height / 2};
    Vec2 hi = maxPosition() + Vec2{view.width / 2, view.height / 2};
    placeInner({clampf(wanted.x, lo.x, hi.x), clampf(wanted.y, lo.y, hi.y)});
}

void ScrollView::endDrag() {
    // A release can arrive through the view's own touch and through a child's; the second one does
    // nothing.
    if (!dragging_)
        return;
    dragging_ = false;
    dragTouch_ = -1;
    Vec2 position = inner_->getPosition();
    Vec2 inside = clampToBounds(position);
    if (!(inside == position)) {
        // Content below its lowest y leaves a gap at the top: at -340 with a limit of -300 this is
        // a `BounceTop`. The other three edges follow the same pattern.
        if (inside.y > position.y)
            dispatchEvent(EventType::BounceTop);
        if (inside.y < position.y)
            dispatchEvent(EventType::BounceBottom);
        if (inside.x < position.x)
            dispatchEvent(EventType::BounceLeft);
        if (inside.x > position.x)
            dispatchEvent(EventType::BounceRight);
        // The spring-back is an ordinary timed scroll, so it finishes with `AutoscrollEnded` and a
        // new touch can stop it.
        startAutoScroll(inside, kBounceBackSeconds, true);
        return;
    }
    if (inertia_ && velocity_.length() > kGlideStopSpeed) {
        gliding_ = true;
        return;
    }
    velocity_ = {};
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event))
        return false;
    beginDrag(touch->getLocation(), touch->getId());
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    dragTo(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    endDrag();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    endDrag();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    Layout::interceptTouchEvent(type, sender, touch);  // the widgets above hear it too
    if (!isEnabled() || !isTouchEnabled() || direction_ == Direction::None)
        return;
    Vec2 point = touch->getLocation();
    switch (type) {
        case TouchEventType::Began:
            beginDrag(point, touch->getId());
            break;
        case TouchEventType::Moved: {
            // Only movement along the scroll axes counts. In a vertical view a finger that moved
            // by (20, 5) has gone 5 and stays with the child; one that moved by (0, 9) exceeds the
            // limit of 8.
            Vec2 moved = alongAxes(point - sender->getTouchBeganPosition());
            // Once set, this holds until the next `beginDrag`, so moving back towards the start
            // does not return the drag to the child.
            if (!takingOver_ && moved.length() > kTakeOverDistance)
                takingOver_ = true;
            if (!takingOver_)
                break;
            // The drag is ours now: the child's release will be a cancel.
            sender->setHighlighted(false);
            dragTo(point);
            break;
        }
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            endDrag();
            break;
    }
}

// ----- Motion -----

void ScrollView::update(float dt) {
    // A frame without duration would divide by zero; its movement stays in `pendingDelta_` for the
    // next one.
    if (dragging_ && dt > 0) {
        Vec2 speed = pendingDelta_ / dt;
        // From rest, a frame at 100 points per second gives 60 and a second one 84. A finger held
        // still lets the value fall by 60 % each frame, so a pause before the release prevents a
        // fling.
        velocity_ = speed * kVelocitySmoothing + velocity_ * (1 - kVelocitySmoothing);
        pendingDelta_ = {};
    }
    if (gliding_)
        glide(dt);
    if (autoScrolling_)
        autoScroll(dt);
    updateScrollBar(dt);
}

void ScrollView::glide(float dt) {
    Vec2 position = inner_->getPosition();
    Vec2 next = position + velocity_ * dt;
    // The power makes the slowdown independent of the frame rate: 1000 points per second fall to
    // 200 after half a second and to 40 after a whole one.
    velocity_ *= std::pow(kGlideDecayPerSecond, dt);
    Vec2 inside = clampToBounds(next);
    // Reaching a bound on either axis ends the glide on both, exactly at the edge. `placeInner`
    // sends the edge events; `AutoscrollEnded` is sent only when a glide runs out of speed.
    if (!(inside == next)) {
        gliding_ = false;
        velocity_ = {};
        placeInner(inside);
        return;
    }
    placeInner(next);
    if (velocity_.length() < kGlideStopSpeed) {
        gliding_ = false;
        velocity_ = {};
        dispatchEvent(EventType::AutoscrollEnded);
    }
}

void ScrollView::autoScroll(float dt) {
    autoElapsed_ += dt;
    // The clamp keeps a long last frame from carrying the content past its target.
    float t = clampf(autoElapsed_ / autoDuration_, 0, 1);
    float eased = autoAttenuated_ ? easeOutCubic(t) : t;
    placeInner(autoStart_ + (autoTarget_ - autoStart_) * eased);
    if (t >= 1) {
        // Cleared before the event, so that a listener can start the next scroll from its callback
        // without having it switched off here.
        autoScrolling_ = false;
        dispatchEvent(EventType::AutoscrollEnded);
    }
}

void ScrollView::updateScrollBar(float dt) {
    if (!scrollBar_)
        return;
    const Size& view = getContentSize();
    Size inner = getInnerContainerSize();
    // Created on first use and added through `Widget::addChild`, so that it stays fixed to the
    // view instead of moving with the content.
    if (!bar_) {
        bar_ = Layout::create();
        bar_->setBackGroundColor(Color3B{255, 255, 255});
        bar_->setBackGroundColorOpacity(kBarOpacity);
        Widget::addChild(bar_, kBarZ);
    }
    bool moving = dragging_ || gliding_ || autoScrolling_;
    barIdle_ = moving ? 0 : barIdle_ + dt;
    // There is a single bar: a view that scrolls both ways shows its vertical position.
    bool vertical = direction_ != Direction::Horizontal;
    float extent = vertical ? view.height : view.width;
    float content = vertical ? inner.height : inner.width;
    // Half a point of tolerance keeps rounding differences from showing a bar for content that
    // fits.
    bool show = content > extent + 0.5f && barIdle_ < kBarShowSeconds;
    bar_->setVisible(show);
    if (!show)
        return;
    // The bar takes the share of the view that the view takes of the content: 200 of 500 gives 80.
    // Content 5000 long would give 8, which is raised to 12.
    float length = std::max(extent * extent / content, kMinBarLength);
    float percent = vertical ? getScrolledPercentVertical() : getScrolledPercentHorizontal();
    // Only the free part of the track is travelled: at 25 % a bar of 80 in a view of 200 moves by
    // 120 * 0.25 = 30.
    float travel = (extent - length) * percent / 100;
    if (vertical) {
        bar_->setContentSize({kBarWidth, length});
        // y counts from the bottom, so the travel is subtracted from the top position: 200 - 80 -
        // 30 = 90.
        bar_->setPosition(view.width - kBarWidth - kBarMargin, view.height - length - travel);
    } else {
        bar_->setContentSize({length, kBarWidth});
        bar_->setPosition(travel, kBarMargin);
    }
}

// ----- Children of the content -----

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}
void ScrollView::addChild(Node* child, int z) {
    inner_->addChild(child, z);
}
void ScrollView::addChild(Node* child, int z, int tag) {
    inner_->addChild(child, z, tag);
}
void ScrollView::addChild(Node* child, int z, const std::string& name) {
    inner_->addChild(child, z, name);
}
void ScrollView::removeChild(Node* child, bool cleanup) {
    // Nodes added with `Widget::addChild` have the view itself as parent; all others, null
    // included, are passed to the inner container.
    if (child && child->getParent() == this)
        Layout::removeChild(child, cleanup);
    else
        inner_->removeChild(child, cleanup);
}
void ScrollView::removeChildByName(const std::string& name, bool cleanup) {
    inner_->removeChildByName(name, cleanup);
}
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    inner_->removeAllChildrenWithCleanup(cleanup);
}
const std::vector<Ref<Node>>& ScrollView::getChildren() const {
    // Lists the content alone: the inner container and the bar, children of the view itself, do
    // not appear.
    return inner_->getChildren();
}
std::size_t ScrollView::getChildrenCount() const {
    return inner_->getChildrenCount();
}

}  // namespace eng::ui
