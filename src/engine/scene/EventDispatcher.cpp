/*
 * Keeps the registered listeners and carries each touch, key, text or custom event to those that
 * should hear it. Touches, keys and custom events take a sorted snapshot of the awake listeners of
 * their kind, then test every listener again just before calling it, because an earlier handler
 * may have removed, disabled or paused it. A touch that begins leaves behind a list of claimants,
 * and its moves and its end go to that list alone without a new sort. Typed text and compositions
 * bypass the listeners and go to the focused receiver. The listener list owns its entries, while
 * the per-node index holds plain pointers into it, so the two must change together.
 */
#include "engine/scene/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return eng::create<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return eng::create<EventListenerKeyboard>();
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    return eng::create<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, std::function<void(EventCustom*)> callback) {
    eventName_ = eventName;
    onEvent = std::move(callback);
    return true;
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

// ----- Registration -----

void EventDispatcher::addListener(EventListener* listener) {
    listener->registered_ = true;
    // The number only grows, so it settles ties between listeners of equal rank in favour of the
    // one registered first. Removing a listener and adding it again moves it behind its equals.
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is left as it is, which keeps it in the lists once. To
    // bind it to another node, remove it first.
    if (!listener || !node || listener->registered_)
        return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // The starting state is read from the node now; later changes arrive through the pause and
    // resume calls.
    listener->paused_ = !node->isRunning();
    byNode_[node].push_back(listener);
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->registered_)
        return;
    // The listener may have been bound to a node before. A leftover node would make it sort as
    // part of the scene graph, and a leftover pause would keep it silent.
    listener->node_ = nullptr;
    // 0 is the scene graph's place; a fixed listener given 0 goes right after it.
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->paused_ = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_)
        return;
    // Cleared first because snapshots and claimant lists may still hold the listener; this flag is
    // what makes them skip it.
    listener->registered_ = false;
    if (Node* node = listener->node_) {
        auto it = byNode_.find(node);
        if (it != byNode_.end()) {
            std::erase(it->second, listener);
            if (it->second.empty())
                byNode_.erase(it);
        }
    }
    // Dispatches in progress hold their own references; this may free the listener.
    std::erase_if(listeners_, [&](const Ref<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::forEachNode(Node* node, bool recursive, const std::function<void(Node*)>& visit) {
    if (!node)
        return;
    visit(node);
    if (!recursive)
        return;
    for (const auto& child : node->getChildren()) forEachNode(child, true, visit);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forEachNode(node, recursive, [this](Node* n) {
        auto it = byNode_.find(n);
        if (it == byNode_.end())
            return;
        // A copy is needed: each removal shrinks the node's own vector, and the last one erases
        // the map entry that holds it.
        auto listeners = it->second;
        for (EventListener* listener : listeners) removeEventListener(listener);
    });
}

void EventDispatcher::removeAllEventListeners() {
    // The copied references keep every listener alive until the loop is done, whatever the
    // removals release.
    auto all = listeners_;
    for (const auto& listener : all) removeEventListener(listener);
    claimants_.clear();
}

void EventDispatcher::setPausedForNode(Node* node, bool paused) {
    auto it = byNode_.find(node);
    if (it == byNode_.end())
        return;
    for (EventListener* listener : it->second) listener->paused_ = paused;
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forEachNode(node, recursive, [this](Node* n) { setPausedForNode(n, true); });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forEachNode(node, recursive, [this](Node* n) { setPausedForNode(n, false); });
}

// ----- Order -----

namespace {
/// Numbers the nodes under `node` in drawing order: negative z children, the node, the other children.
void numberInDrawingOrder(const Node* node, std::unordered_map<const Node*, int>& index, int& next) {
    // Relies on the children being sorted by z, since the first loop stops at the first child that
    // is not negative. With child A at z -1 and child B at z 0, A gets 0, the node 1 and B 2.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawingOrder(children[i], index, next);
    index[node] = next++;
    for (; i < children.size(); ++i) numberInDrawingOrder(children[i], index, next);
}
}  // namespace

bool EventDispatcher::canHear(const EventListener& listener) {
    return listener.registered_ && listener.enabled_ && !listener.paused_;
}

std::vector<Ref<EventListener>> EventDispatcher::listenersInOrder(EventListener::Kind kind) const {
    std::vector<Ref<EventListener>> result;
    bool anyNode = false;
    for (const auto& l : listeners_) {
        if (l->kind_ != kind || !canHear(*l))
            continue;
        result.push_back(l);
        anyNode = anyNode || l->node_;
    }
    std::unordered_map<const Node*, int> drawIndex;
    // The tree is walked only when a listener with a node is in the result. Without a root, all
    // such listeners count as outside the scene.
    if (anyNode && root_) {
        int next = 0;
        numberInDrawingOrder(root_, drawIndex, next);
    }
    // Sort key: fixed negatives, then the scene graph topmost first, then fixed positives. A node outside
    // the running scene (its scene is sliding in or out) comes after the scene graph.
    auto rank = [&](const EventListener& l) -> std::pair<int, long long> {
        if (!l.node_)
            return {l.fixedPriority_ < 0 ? 0 : 3, l.fixedPriority_};
        auto it = drawIndex.find(l.node_);
        if (it == drawIndex.end())
            return {2, 0};
        // Negated so that the node drawn last sorts first: draw index 2 gives -2, ahead of -1 and
        // 0.
        return {1, -static_cast<long long>(it->second)};
    };
    std::stable_sort(result.begin(), result.end(),
                     [&](const Ref<EventListener>& a, const Ref<EventListener>& b) {
                         auto ra = rank(*a), rb = rank(*b);
                         // Listeners of one node share a rank, as do all those outside the scene,
                         // so registration order decides among them.
                         return ra != rb ? ra < rb : a->order_ < b->order_;
                     });
    return result;
}

// ----- Touches -----

void EventDispatcher::setInputEnabled(bool enabled) {
    // Claimants are not told here. They miss the moves while input is off, and the release then
    // reaches them as a cancel if input is still off.
    inputEnabled_ = enabled;
}

void EventDispatcher::dispatchTouchBegan(Vec2 location) {
    // One touch at a time: a touch that never ended is cancelled first.
    if (touchActive_)
        touchEnded(EventTouch::Phase::Cancelled);
    // Tested after the cancel above, so an old touch is closed even when the new one is refused.
    if (!inputEnabled_)
        return;
    touch_ = Ref<Touch>(new Touch);
    touch_->release();  // the Ref holds the only reference
    touch_->begin(++nextTouchId_, location);
    touchActive_ = true;
    claimants_.clear();
    touchBegan();
}

void EventDispatcher::touchBegan() {
    EventTouch event(EventTouch::Phase::Began);
    // Keeps this touch alive for the whole loop, even if a handler causes the member to be
    // replaced.
    Ref<Touch> touch = touch_;
    for (const auto& listener : listenersInOrder(EventListener::Kind::TouchOneByOne)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(listener.get());
        if (!canHear(*l) || !l->onTouchBegan)
            continue;
        Ref<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        // A listener that removed itself in its own handler does not become a claimant and
        // swallows nothing, even if it returned true.
        if (!l->onTouchBegan(touch, &event) || !l->registered_)
            continue;
        claimants_.push_back(listener);
        if (l->isSwallowTouches())
            break;
    }
}

void EventDispatcher::dispatchTouchMoved(Vec2 location) {
    if (!touchActive_)
        return;
    // The location is followed while input is off too, so the next delta stays small. If x goes
    // from 100 to 200 unheard and then to 210 with input on again, claimants see a delta of 10,
    // not 110.
    touch_->moveTo(location);
    if (!inputEnabled_)
        return;
    EventTouch event(EventTouch::Phase::Moved);
    Ref<Touch> touch = touch_;
    // Iterates over a copy because a handler may end the touch or remove all listeners, which
    // changes the member.
    auto claimants = claimants_;
    for (const auto& listener : claimants) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(listener.get());
        if (!canHear(*l) || !l->onTouchMoved)
            continue;
        Ref<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        l->onTouchMoved(touch, &event);
    }
}

void EventDispatcher::dispatchTouchEnded(Vec2 location) {
    if (!touchActive_)
        return;
    // Moved before the handlers run, so they read the release point as the current location.
    touch_->moveTo(location);
    touchEnded(inputEnabled_ ? EventTouch::Phase::Ended : EventTouch::Phase::Cancelled);
}

void EventDispatcher::dispatchTouchCancelled(Vec2 location) {
    if (!touchActive_)
        return;
    touch_->moveTo(location);
    touchEnded(EventTouch::Phase::Cancelled);
}

void EventDispatcher::touchEnded(EventTouch::Phase phase) {
    // The touch is closed and its claimants taken out before any handler runs, so a handler that
    // ends the touch again has no effect.
    touchActive_ = false;
    auto claimants = std::move(claimants_);
    claimants_.clear();
    Ref<Touch> touch = touch_;
    for (const auto& listener : claimants) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(listener.get());
        // Awake claimants hear the real phase and paused ones a cancel. Disabled or removed ones
        // hear nothing.
        if (canHear(*l))
            endTouchFor(*l, phase, touch);
        else if (isAsleep(*l))
            endTouchFor(*l, EventTouch::Phase::Cancelled, touch);
    }
}

bool EventDispatcher::isAsleep(const EventListener& listener) {
    return listener.registered_ && listener.enabled_ && listener.paused_;
}

void EventDispatcher::endTouchFor(EventListenerTouchOneByOne& listener, EventTouch::Phase phase,
                                  Touch* touch) {
    // There is no fallback between the two: a listener with only an end callback is not told of a
    // cancel.
    auto& callback = phase == EventTouch::Phase::Ended ? listener.onTouchEnded : listener.onTouchCancelled;
    if (!callback)
        return;
    EventTouch event(phase);
    Ref<Node> keep(listener.node_);
    event.setCurrentTarget(listener.node_);
    auto call = callback;  // the handler may clear its own listener's callbacks
    call(touch, &event);
}

// ----- Keys and text -----

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!inputEnabled_)
        return;
    if (textFocus_ && (key == KeyCode::Backspace || key == KeyCode::Enter)) {
        // Only the press acts on the receiver, but the release is consumed as well, so keyboard
        // listeners do not see half of a key stroke.
        if (pressed) {
            if (key == KeyCode::Backspace)
                textFocus_->deleteBackward();
            else
                textFocus_->submit();
        }
        return;
    }
    EventKeyboard event(key, pressed);
    for (const auto& listener : listenersInOrder(EventListener::Kind::Keyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(listener.get());
        auto& callback = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!canHear(*l) || !callback)
            continue;
        Ref<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        auto call = callback;
        call(key, &event);
    }
}

void EventDispatcher::dispatchTextInput(const std::string& utf8) {
    if (inputEnabled_ && textFocus_ && !utf8.empty())
        textFocus_->insertText(utf8);
}

void EventDispatcher::dispatchTextEditing(const std::string& utf8, int cursor) {
    // Unlike committed text, an empty string is passed on, since it tells the receiver that the
    // composition is over.
    if (inputEnabled_ && textFocus_)
        textFocus_->setComposition(utf8, cursor);
}

void EventDispatcher::setTextInputFocus(TextInputReceiver* receiver) {
    if (textFocus_ == receiver)
        return;
    // Stored before the observer is called, so an observer that asks for the focus gets the new
    // receiver. Moving from one receiver straight to another reports true again.
    textFocus_ = receiver;
    if (focusObserver_)
        focusObserver_(receiver != nullptr);
}

// ----- Custom events -----

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    // Custom events ignore the input switch. The snapshot holds custom listeners of every name,
    // and the loop picks out the matching ones.
    for (const auto& listener : listenersInOrder(EventListener::Kind::Custom)) {
        auto* l = static_cast<EventListenerCustom*>(listener.get());
        if (!canHear(*l) || !l->onEvent || l->getEventName() != eventName)
            continue;
        Ref<Node> keep(l->node_);
        event.setCurrentTarget(l->node_);
        auto call = l->onEvent;
        call(&event);
    }
}

}  // namespace eng
