/*
 * Adds touch handling, a choice between own and content-driven size, and private renderers to a
 * scene node. A touch passes from the listener to the onTouch methods, which update the highlight,
 * let the widget ancestors intercept and then run the callbacks; pressing_ marks the time between
 * an accepted begin and its end. Size changes end in onSizeChanged, where a subclass lays out its
 * renderers. The renderers live in protected_, so colour, drawing and life-cycle calls are passed
 * on to them here by hand.
 */
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/ui/ImageSupport.h"
#include "engine/ui/Layout.h"

namespace eng::ui {

Widget* Widget::create() {
    return eng::create<Widget>();
}

bool Widget::init() {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

Widget::~Widget() = default;  // the node's listeners go with it

// ----- Touch switches -----

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    // A press under way is dropped without a Canceled event, and the later touch methods return
    // early because pressing_ is false.
    if (!enabled && pressing_) {
        pressing_ = false;
        setHighlighted(false);
    }
    updateTouchListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (listener_)
        listener_->setSwallowTouches(swallow);
}

void Widget::updateTouchListener() {
    EventDispatcher* dispatcher = getEventDispatcher();
    if (!dispatcher)
        return;
    if (!touchEnabled_) {
        // Callers change touchEnabled_ first; this method only brings the listener into line with
        // it.
        if (listener_)
            dispatcher->removeEventListener(listener_);
        listener_ = nullptr;
        return;
    }
    listener_ = eng::create<EventListenerTouchOneByOne>();
    listener_->setSwallowTouches(swallowTouches_);
    // The handlers capture a bare pointer, so the listener must not outlive the widget; it is
    // registered for this node and goes with it.
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setEnabled(bool enabled) {
    // The listener stays registered. onTouchBegan checks enabled_ and refuses new touches, so they
    // pass on to whatever lies below.
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    // Only a real change reaches onPressStateChanged, so setting the same state again costs no
    // update.
    if (bright_ == bright)
        return;
    bright_ = bright;
    onPressStateChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    onPressStateChanged();
}

// ----- Hit tests -----

bool Widget::hitTest(Vec2 worldPoint) const {
    // A widget scaled to nothing (or turned edge-on) covers no area: its inverse transform does not exist.
    glm::mat4 toWorld = getNodeToWorldTransform();
    // The determinant of the x and y part of the matrix, with glm indexing the column first, is
    // the factor by which areas grow. A scale of 2 by 3 gives 6, and 0 by 3 gives 0 and is
    // refused.
    float det = toWorld[0][0] * toWorld[1][1] - toWorld[1][0] * toWorld[0][1];
    if (!std::isfinite(det) || std::fabs(det) < 1e-9f)
        return false;
    Vec2 local = convertToNodeSpace(worldPoint);
    if (!std::isfinite(local.x) || !std::isfinite(local.y))
        return false;
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(Vec2 worldPoint) const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* layout = dynamic_cast<Layout*>(node);
        // The qualified call bypasses an override of hitTest, so the clip area is judged by the
        // layout's plain content rectangle.
        if (layout && layout->isClippingEnabled() && !layout->Widget::hitTest(worldPoint))
            return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    // Plain nodes in between are skipped, so the result need not be the direct parent.
    for (Node* node = getParent(); node; node = node->getParent())
        if (auto* widget = dynamic_cast<Widget*>(node))
            return widget;
    return nullptr;
}

Vec2 Widget::getWorldPosition() const {
    Node* parent = getParent();
    // A position is given in the parent's space, so the parent converts it; without a parent it is
    // returned as it is.
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

// ----- Touches -----

bool Widget::onTouchBegan(Touch* touch, Event*) {
    Vec2 point = touch->getLocation();
    // Returning false leaves the touch to other listeners, and this widget gets no further events
    // for it.
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(point) ||
        !isClippingParentContainsPoint(point))
        return false;
    // The interception and callbacks below may remove the widget from its parent; this reference
    // keeps it alive until the method returns.
    Ref<Widget> hold(this);
    touchBegan_ = touchMoved_ = point;
    pressing_ = true;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    sendTouchEvent(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!pressing_)
        return;  // not this widget's press, or let go when it became untouchable
    Ref<Widget> hold(this);
    touchMoved_ = touch->getLocation();
    // The highlight follows the finger: sliding off the widget or out of a clipping parent clears
    // it, and sliding back sets it again.
    setHighlighted(hitTest(touchMoved_) && isClippingParentContainsPoint(touchMoved_));
    // An ancestor that takes the drag over clears the highlight here, after it was set.
    propagateTouchEvent(TouchEventType::Moved, touch);
    sendTouchEvent(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!pressing_)
        return;  // not this widget's press, or let go when it became untouchable
    Ref<Widget> hold(this);
    touchEnded_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::Ended, touch);
    // A release outside the widget, or after an ancestor took the drag over, is a cancel.
    bool inside = highlighted_;
    // The press is reset before the callback runs, so a handler sees a released widget, and one
    // that switches touch off finds no press to drop.
    pressing_ = false;
    setHighlighted(false);
    sendTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!pressing_)
        return;  // not this widget's press, or let go when it became untouchable
    Ref<Widget> hold(this);
    touchEnded_ = touch->getLocation();
    propagateTouchEvent(TouchEventType::Canceled, touch);
    pressing_ = false;
    setHighlighted(false);
    sendTouchEvent(TouchEventType::Canceled);
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!propagateTouches_)
        return;
    // The propagation switch is checked only for the widget that was touched; the base
    // interceptTouchEvent of an ancestor passes the event on without looking at its own.
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(type, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The original sender travels up unchanged, so an ancestor that overrides this knows which
    // widget is pressed.
    if (Widget* parent = getWidgetParent())
        parent->interceptTouchEvent(type, sender, touch);
}

void Widget::sendTouchEvent(TouchEventType type) {
    // Copies: a callback may replace itself or remove the widget.
    if (TouchCallback callback = touchCallback_)
        callback(this, type);
    // A click follows the Ended event, after the touch callback; a release that counts as Canceled
    // makes no click.
    if (type == TouchEventType::Ended)
        if (ClickCallback click = clickCallback_)
            click(this);
}

// ----- Size -----

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    // A widget that never had a size of its own keeps the one its content gave it.
    if (!ignore && ignoreSize_ && customSize_ == Size{})
        customSize_ = getContentSize();
    ignoreSize_ = ignore;
    // Calls the node's version because Widget::setContentSize would record the size as the
    // widget's own and clear ignoreSize_.
    Node::setContentSize(ignore ? getVirtualRendererSize() : customSize_);
    onSizeChanged();
}

void Widget::setContentSize(const Size& size) {
    customSize_ = size;
    ignoreSize_ = false;
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::updateContentSizeWithRenderer() {
    if (ignoreSize_)
        Node::setContentSize(getVirtualRendererSize());
    // Runs for a fixed size too, since the renderer may have changed and needs placing again.
    onSizeChanged();
}

void Widget::adaptSizeToScale9(bool scale9) {
    Size size = getContentSize();
    // A widget that follows its content keeps its present size as its own when scale-9 is turned
    // on: one that measures 100 by 40 stays so. An empty widget goes on following its renderer.
    if (scale9 && ignoreSize_ && size.width > 0 && size.height > 0)
        setContentSize(size);
    updateContentSizeWithRenderer();
}

void Widget::setFlippedX(bool flipped) {
    flippedX_ = flipped;
}
void Widget::setFlippedY(bool flipped) {
    flippedY_ = flipped;
}

// ----- Own renderers -----

void Widget::addProtectedChild(Node* renderer, int z) {
    if (!renderer)
        return;
    renderer->setLocalZOrder(z);
    // Keeps the list sorted by z, which is the order draw visits it in. upper_bound puts equals
    // last: a new -1 among -2, -1, 0 lands after the existing -1.
    auto at = std::upper_bound(protected_.begin(), protected_.end(), z,
                               [](int zz, const Ref<Node>& n) { return zz < n->getLocalZOrder(); });
    protected_.insert(at, Ref<Node>(renderer));
    // The renderer missed earlier updateColor calls, so it gets the current colour and opacity
    // now.
    renderer->updateDisplayedColor(getDisplayedColor());
    renderer->updateDisplayedOpacity(getDisplayedOpacity());
    // A running widget has already passed its own onEnter, so the renderer has to be entered here.
    if (isRunning())
        renderer->onEnter();
}

void Widget::removeProtectedChild(Node* renderer) {
    // Erasing may drop the last other reference, and onExit is still to be called on the renderer.
    Ref<Node> hold(renderer);
    auto count = std::erase_if(protected_, [renderer](const Ref<Node>& n) { return n.get() == renderer; });
    // A node that was not in the list is left alone.
    if (count && renderer && renderer->isRunning())
        renderer->onExit();
}

void Widget::updateColor() {
    Node::updateColor();
    for (const auto& renderer : protected_) {
        renderer->updateDisplayedColor(getDisplayedColor());
        renderer->updateDisplayedOpacity(getDisplayedOpacity());
    }
}

void Widget::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    for (const auto& child : protected_) child->visit(renderer, transform, flags);
}

void Widget::visitClipped(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) {
    if (!isVisible())
        return;
    // The mask quad needs the widget's full transform, while Node::visit below gets the parent's,
    // since it applies the node's own transform itself.
    glm::mat4 transform = parentTransform * getNodeToParentTransform();
    renderer.beginClip(false, 1);
    // Drawn between beginClip and beginClipContent, the content rectangle serves as the mask for
    // what follows.
    renderer.addQuad(detail::rectangleQuad(getContentSize(), Color4B{255, 255, 255, 255}), transform, nullptr,
                     nullptr, BlendFunc::ALPHA_PREMULTIPLIED);
    renderer.beginClipContent();
    Node::visit(renderer, parentTransform, parentFlags);
    renderer.endClip();
}

// The renderers live and sleep with the widget, so that their actions and schedules run while it is shown.
void Widget::onEnter() {
    Node::onEnter();
    // Loops over a copy, here and in the methods below, because a renderer's handler may add or
    // remove renderers and so invalidate the iterators.
    for (const auto& renderer : std::vector(protected_)) renderer->onEnter();
}

void Widget::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (const auto& renderer : std::vector(protected_)) renderer->onEnterTransitionDidFinish();
}

void Widget::onExitTransitionDidStart() {
    // Leaving runs in the reverse order of entering: the renderers go first, while the widget
    // itself is still active.
    for (const auto& renderer : std::vector(protected_)) renderer->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void Widget::onExit() {
    for (const auto& renderer : std::vector(protected_)) renderer->onExit();
    Node::onExit();
}

void Widget::cleanup() {
    for (const auto& renderer : std::vector(protected_)) renderer->cleanup();
    Node::cleanup();
}

}  // namespace eng::ui
