/*
 * Keeps a tree of nodes and carries three things down it: lifetime events, displayed colour and
 * opacity, and transforms. Children are held by reference and point back to their parent with a
 * plain pointer, so adding, removing and destroying must keep both sides in step. Setters mostly
 * record a value and mark it stale; sorting and matrix work wait until a look-up or `visit` needs
 * them. Actions, timers and listeners live in the director's services, keyed by the node, and
 * sleep or wake as it leaves or enters a running tree. Walks that call handlers go over a snapshot
 * of the children, because a handler may change the list.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/NodeCount.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
// Shared by every node, so a later add gets a higher number whichever parent it goes to. It
// settles the order of siblings with equal z.
std::uint64_t nextArrival = 0;
/// Nodes are made and destroyed on the engine's thread only.
std::size_t liveNodes = 0;

std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128 by
    // 128 is 16384 / 255 = 64. A factor of 255 leaves the other value unchanged.
    return static_cast<std::uint8_t>(a * b / 255);
}
}  // namespace

Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()),
      dispatcher_(Director::getInstance()->getEventDispatcher()) {
    ++liveNodes;
}

std::size_t liveNodeCount() {
    return liveNodes;
}

Node* Node::create() {
    return eng::create<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    --liveNodes;
    // A child held elsewhere outlives this node, so its link must be cleared or it would point at
    // freed memory.
    for (auto& child : children_) child->parent_ = nullptr;
    dispatcher_->removeEventListenersForTarget(this);
    // Scheduled callbacks capture this node as a plain pointer, so they must be gone before its
    // memory is.
    scheduler_->unscheduleAllForTarget(this);
    forgetActions();
}

// ----- Hierarchy -----

void Node::addChild(Node* child) {
    // The child keeps the z it already has. Null passes through and is refused in `insertChild`.
    addChild(child, child ? child->z_ : 0);
}

void Node::addChild(Node* child, int z) {
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
    // Tested here as well as in `insertChild`, so that a refused child keeps its old tag.
    if (!child || child->parent_)
        return;
    child->tag_ = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child || child->parent_)
        return;
    child->name_ = name;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    // A node has one parent; adding it twice, or to itself, is refused.
    if (!child || child->parent_ || child == this)
        return;
    children_.emplace_back(child);
    // The parent, z and displayed colours are all set before `onEnter` below, so handlers see a
    // child that is fully in place.
    child->parent_ = this;
    child->z_ = z;
    // A child that is removed and added again gets a new number, and so goes behind its siblings
    // of equal z.
    child->arrival_ = ++nextArrival;
    childrenSorted_ = false;
    child->markTransformDirty();
    // A child of opacity 200 under a cascading parent displayed at 128 shows 200 * 128 / 255 =
    // 100.
    child->updateDisplayedOpacity(parentOpacityFor(child));
    child->updateDisplayedColor(parentColorFor(child));
    if (running_ && !child->running_) {
        child->onEnter();
        // Tested again because `onEnter` may have removed the child. If this node's own transition
        // is still going, the child gets the call later, from `onEnterTransitionDidFinish`.
        if (transitionFinished_ && child->running_ && child->parent_ == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    Ref<Node> keep(child);  // survives its own exit handlers
    // The exit calls come while the child is still attached, so its handlers can reach the parent
    // and siblings.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // Looked up only after the handlers have run, since they may have removed or reordered
    // children and made an earlier iterator invalid.
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end())
        return;  // already taken away by a handler
    child->parent_ = nullptr;
    children_.erase(it);
    // 255 and white are the neutral factors, so a detached child goes back to showing its own
    // opacity and colour.
    child->updateDisplayedOpacity(255);
    child->updateDisplayedColor(Color3B::WHITE);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->parent_ == this)
        detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    // Sorted first so that, among children sharing the name, the one drawn first goes. Unlike
    // `getChildByName`, this does not search deeper levels.
    sortAllChildren();
    for (const auto& child : children_) {
        if (child->name_ == name) {
            removeChild(child, cleanup);
            // The removal changes the vector being walked, so the loop must not go on.
            return;
        }
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The snapshot holds a reference to each child, and the parent test skips those a handler has
    // already taken away. Children added by a handler meanwhile are not in the snapshot and stay.
    for (const auto& child : childrenSnapshot())
        if (child->parent_ == this)
            detachChild(child, cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : getChildren())
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : getChildren()) {
        if (child->name_ == name)
            return child;
        // A child's whole subtree is searched before the next child, so a grandchild under the
        // first child wins over a second direct child of the same name.
        if (Node* found = child->getChildByName(name))
            return found;
    }
    return nullptr;
}

const std::vector<Ref<Node>>& Node::getChildren() const {
    const_cast<Node*>(this)->sortAllChildren();
    // This is the live list, not a copy: adding or removing children while walking it invalidates
    // the iterators.
    return children_;
}

void Node::sortAllChildren() {
    if (childrenSorted_)
        return;
    // `std::sort` does not keep equal elements in order, hence the arrival number. Entries (z 0,
    // arrival 5), (z -1, arrival 9), (z 0, arrival 2) end up as arrivals 9, 2, 5.
    std::sort(children_.begin(), children_.end(), [](const Ref<Node>& a, const Ref<Node>& b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

void Node::setLocalZOrder(int z) {
    if (z_ == z)
        return;
    // The arrival number stays as it was, so among equals at the new z the node is placed by when
    // it was added, not by when its z changed.
    z_ = z;
    if (parent_)
        parent_->childrenSorted_ = false;
}

// ----- Lifetime -----

void Node::onEnter() {
    // Reset on each entry; otherwise a child added during a later transition would be told at once
    // that it had ended.
    transitionFinished_ = false;
    running_ = true;
    // Children added while these run are entered by the add itself (this node is already running).
    for (const auto& child : childrenSnapshot())
        if (child->parent_ == this && !child->running_)
            child->onEnter();
    resume();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the walk, so a running child added by a handler gets the call from `insertChild`;
    // it is not in the snapshot, so it is not called twice.
    transitionFinished_ = true;
    for (const auto& child : childrenSnapshot())
        if (child->parent_ == this && child->running_)
            child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (const auto& child : childrenSnapshot())
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by one of their handlers is not entered
    // into a tree that is leaving.
    running_ = false;
    for (const auto& child : childrenSnapshot())
        if (child->parent_ == this && child->running_)
            child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // The two calls above affect this node alone, so the subtree is reached by recursion.
    for (const auto& child : childrenSnapshot()) child->cleanup();
}

// ----- Geometry -----

void Node::setPosition(const Vec2& position) {
    if (position_ == position)
        return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor_ == anchor)
        return;
    anchor_ = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    // Anchor (0.5, 0.5) on a 200 by 100 node gives (100, 50).
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size)
        return;
    contentSize_ = size;
    markTransformDirty();
    dirtyFlags_ |= kNodeFlagContentSizeDirty;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignoreAnchorForPosition_ == ignore)
        return;
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    // Goes through the virtual setters, so a subclass that overrides them sees both changes.
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotationX_ = rotationY_ = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    rotationY_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

void Node::setVerticalRotation(float degrees) {
    verticalRotation_ = degrees;
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    if (visible_ == visible)
        return;
    visible_ = visible;
    markTransformDirty();  // cached world data of a hidden subtree went stale
}

bool Node::isVisibleInTree() const {
    for (const Node* node = this; node; node = node->parent_)
        if (!node->visible_)
            return false;
    return true;
}

void Node::markTransformDirty() {
    // Two separate marks: this one is cleared when the matrix is rebuilt, the flag below by
    // `visit`. Asking for the matrix between frames therefore does not hide the change from
    // drawing.
    nodeToParentDirty_ = true;
    dirtyFlags_ |= kNodeFlagTransformDirty;
}

// ----- Colour and opacity -----

std::uint8_t Node::parentOpacityFor(const Node* child) const {
    (void)child;
    return cascadeOpacity_ ? displayedOpacity_ : 255;
}

Color3B Node::parentColorFor(const Node* child) const {
    (void)child;
    return cascadeColor_ ? displayedColor_ : Color3B::WHITE;
}

void Node::setOpacity(std::uint8_t opacity) {
    realOpacity_ = opacity;
    updateDisplayedOpacity(parent_ ? parent_->parentOpacityFor(this) : 255);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parent_ ? parent_->parentColorFor(this) : Color3B::WHITE);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    displayedOpacity_ = multiply(realOpacity_, parentOpacity);
    // Called even when the result is the same as before, and ahead of the children's update.
    updateColor();
    if (cascadeOpacity_)
        for (const auto& child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = {multiply(realColor_.r, parentColor.r), multiply(realColor_.g, parentColor.g),
                       multiply(realColor_.b, parentColor.b)};
    updateColor();
    if (cascadeColor_)
        for (const auto& child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacity_ == enabled)
        return;
    // Must be set before the loop, because `parentOpacityFor` reads it. Switching off passes 255,
    // which gives the children back their own opacity.
    cascadeOpacity_ = enabled;
    for (const auto& child : children_) child->updateDisplayedOpacity(parentOpacityFor(child));
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColor_ == enabled)
        return;
    cascadeColor_ = enabled;
    for (const auto& child : children_) child->updateDisplayedColor(parentColorFor(child));
}

// ----- Transforms -----

void Node::computeNodeToParent() const {
    Vec2 anchor = getAnchorPointInPoints();
    float x = position_.x, y = position_.y;
    // Cancels the anchor shift at the end: position (10, 20) with an anchor offset of (50, 50)
    // moves to (60, 70), and the shift back puts the unturned, unscaled corner at (10, 20).
    if (ignoreAnchorForPosition_) {
        x += anchor.x;
        y += anchor.y;
    }
    // Clockwise degrees turn the axes the negative way.
    float rx = -degreesToRadians(rotationX_), ry = -degreesToRadians(rotationY_);
    glm::mat4 linear(1.0f);
    // glm indexes the column first, so `linear[0]` is where the x axis goes and `linear[1]` where
    // the y axis goes. Rotation 90 at scale 1 sends x to (0, -1) and y to (1, 0), a clockwise turn
    // with y up. `rotationY_` at 180 alone sends x to (-1, 0), a mirror image.
    linear[0][0] = std::cos(ry) * scaleX_;
    linear[0][1] = std::sin(ry) * scaleX_;
    linear[1][0] = -std::sin(rx) * scaleY_;
    linear[1][1] = std::cos(rx) * scaleY_;
    if (skewX_ != 0 || skewY_ != 0) {
        glm::mat4 skew(1.0f);
        skew[0][1] = std::tan(degreesToRadians(skewY_));
        skew[1][0] = std::tan(degreesToRadians(skewX_));
        linear = linear * skew;
    }
    // Matrices apply to a point from right to left: anchor shift, skew, scale and rotation,
    // vertical turn, position. The anchor is at the origin when the turns happen, which is why
    // they pivot about it.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0));
    if (verticalRotation_ != 0)
        m = glm::rotate(m, degreesToRadians(verticalRotation_), glm::vec3(0, 1, 0));
    m = m * linear;
    if (anchor.x != 0 || anchor.y != 0)
        m = glm::translate(m, glm::vec3(-anchor.x, -anchor.y, 0));
    nodeToParent_ = m;
    nodeToParentDirty_ = false;
}

const glm::mat4& Node::getNodeToParentTransform() const {
    if (nodeToParentDirty_)
        computeNodeToParent();
    return nodeToParent_;
}

glm::mat4 Node::getNodeToWorldTransform() const {
    glm::mat4 m = getNodeToParentTransform();
    // Each ancestor multiplies from the left. The product is not cached, so every call climbs to
    // the root.
    for (const Node* p = parent_; p; p = p->parent_) m = p->getNodeToParentTransform() * m;
    return m;
}

glm::mat4 Node::getWorldToNodeTransform() const {
    // Needs a matrix that can be inverted, so neither this node nor an ancestor may have a scale
    // of 0.
    return glm::inverse(getNodeToWorldTransform());
}

namespace {
Vec2 apply(const glm::mat4& m, Vec2 p) {
    glm::vec4 r = m * glm::vec4(p.x, p.y, 0, 1);
    return {r.x, r.y};
}
}  // namespace

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return apply(getWorldToNodeTransform(), worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return apply(getNodeToWorldTransform(), nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    const glm::mat4& m = getNodeToParentTransform();
    // All four corners are needed because a turn can make any of them the extreme one. A 100 by 50
    // node at the origin, anchored at (0, 0) and turned by 90, gives x 0, y -100, width 50, height
    // 100, up to rounding.
    Vec2 corners[4] = {apply(m, {0, 0}), apply(m, {contentSize_.width, 0}),
                       apply(m, {0, contentSize_.height}),
                       apply(m, {contentSize_.width, contentSize_.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// ----- Drawing -----

void Node::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) {
    // Returns before the flags are cleared, so changes made while hidden are still pending when
    // the node is shown again.
    if (!visible_)
        return;
    // Adding the parent's flags tells a node that has not changed itself that something above it
    // has moved.
    std::uint32_t flags = parentFlags | dirtyFlags_;
    // Cleared before drawing, so a change made during `draw` is kept for the next frame.
    dirtyFlags_ = kNodeFlagNone;
    glm::mat4 transform = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    std::size_t i = 0;
    // Relies on the sort above: with z of -1, 0 and 3, the loop stops at 0, the node draws, and
    // the second loop goes on from there.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, transform, flags);
    draw(renderer, transform, flags);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, flags);
}

// ----- Schedules -----

ScheduleCallback Node::heldCallback(ScheduleCallback callback) {
    // Captures a plain pointer, since a stored reference would let a timer keep its own node
    // alive. The reference is taken for the length of the call.
    return [this, callback = std::move(callback)](float dt) {
        Ref<Node> keep(this);  // the callback may remove this node or an ancestor
        callback(dt);
    };
}

void Node::scheduleUpdate() {
    // Scheduled asleep when the node is not running; `resume` in `onEnter` wakes it.
    scheduler_->scheduleUpdate(heldCallback([this](float dt) { update(dt); }), this,
                               Scheduler::kPriorityDefault, !running_);
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0, key);
}

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    schedule(std::move(callback), 0, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler_->schedule(heldCallback(std::move(callback)), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // A repeat of 0 means a single run, as the count is repeat + 1.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    // Read before the removal and applied again after it, so a node that was asleep stays asleep.
    bool paused = scheduler_->isTargetPaused(this);
    scheduler_->unscheduleAllForTarget(this);
    if (paused)
        scheduler_->pauseTarget(this);
}

// ----- Actions -----

Action* Node::runAction(Action* action) {
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager_->numberOfRunningActionsInTarget(this);
}

void Node::forgetActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::pause() {
    // The three services must be paused and resumed together, so a change here needs its match in
    // `resume`.
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
    dispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
    dispatcher_->resumeEventListenersForTarget(this);
}

}  // namespace eng
