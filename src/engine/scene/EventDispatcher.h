#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventListener.h"

namespace eng {

class Node;

/// Where typed text goes while a text box has the keyboard focus. The text box (a widget) sets itself as
/// the focus with `EventDispatcher::setTextInputFocus` and clears it when it loses the focus or exits.
/// While a receiver has the focus, backspace and enter go to it and no further.
class TextInputReceiver {
  public:
    virtual ~TextInputReceiver() = default;
    /// Committed text, UTF-8 (a typed character, or a finished Chinese composition).
    virtual void insertText(const std::string& utf8) = 0;
    /// Backspace was pressed.
    virtual void deleteBackward() = 0;
    /// Text being composed by an input method, not yet committed (empty when the composition ends).
    virtual void setComposition(const std::string& utf8, int cursor) {}
    /// Enter was pressed.
    virtual void submit() {}
};

/// Delivers touches, keys, text and custom events to listeners, on the engine's thread. The director owns
/// the one dispatcher; the window's event pump calls the `dispatch...` entry points.
///
/// Order: fixed-priority listeners below zero, then scene-graph listeners in the reverse of drawing order
/// (the topmost node first; listeners of one node in the order they were added), then fixed priorities
/// above zero. Widgets and plain listeners share this one order: a widget registers an
/// `EventListenerTouchOneByOne` with scene-graph priority like anyone else, and declines the touch in
/// `onTouchBegan` when `Node::isVisibleInTree()` is false or the point misses it. Plain listeners get every
/// touch whatever their node's visibility or clipping, and test bounds themselves.
///
/// A listener added during a dispatch misses that event; one removed during it is skipped. Listener and
/// node are held for the length of each call, so a handler may remove either.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Binds the listener to the node: asleep until the node is running.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// `priority` must not be 0, which is the scene graph's place.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// A listener of one name that belongs to no node, after the scene graph; returns it.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    /// Removes every listener of the node (and of its subtree when `recursive`).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    /// Called by nodes as they exit and enter; listeners of a paused node hear nothing.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    /// The root whose drawing order gives the scene-graph order (the running scene, set by the director).
    void setSceneGraphRoot(Node* root) { root_ = root; }
    /// While off, touches, keys and text are dropped (a scene transition is running). A touch already
    /// claimed ends as a cancel for its claimants.
    void setInputEnabled(bool enabled);
    [[nodiscard]] bool isInputEnabled() const { return inputEnabled_; }

    // ----- Entry points of the window's event pump (locations in points, y up) -----
    void dispatchTouchBegan(Vec2 location);
    void dispatchTouchMoved(Vec2 location);
    void dispatchTouchEnded(Vec2 location);
    void dispatchTouchCancelled(Vec2 location);
    void dispatchKey(KeyCode key, bool pressed);
    void dispatchTextInput(const std::string& utf8);
    void dispatchTextEditing(const std::string& utf8, int cursor);

    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // ----- Text focus -----
    /// The receiver of typed text, or null. Setting it tells the focus observer (the window turns its
    /// input method on and off).
    void setTextInputFocus(TextInputReceiver* receiver);
    [[nodiscard]] TextInputReceiver* getTextInputFocus() const { return textFocus_; }
    void setTextInputFocusObserver(std::function<void(bool focused)> observer) {
        focusObserver_ = std::move(observer);
    }

  private:
    void addListener(EventListener* listener);
    [[nodiscard]] std::vector<Ref<EventListener>> listenersInOrder(EventListener::Kind kind) const;
    [[nodiscard]] static bool canHear(const EventListener& listener);
    void touchBegan();
    void touchEnded(EventTouch::Phase phase);
    /// A claimant whose node left the tree (or was paused) after it claimed the touch: it still hears how
    /// the touch ends, as a cancel.
    [[nodiscard]] static bool isAsleep(const EventListener& listener);
    static void endTouchFor(EventListenerTouchOneByOne& listener, EventTouch::Phase phase, Touch* touch);
    void forEachNode(Node* node, bool recursive, const std::function<void(Node*)>& visit);
    void setPausedForNode(Node* node, bool paused);

    std::vector<Ref<EventListener>> listeners_;
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;
    std::uint64_t nextOrder_ = 0;
    Node* root_ = nullptr;
    bool inputEnabled_ = true;

    Ref<Touch> touch_;
    bool touchActive_ = false;
    int nextTouchId_ = 0;
    std::vector<Ref<EventListener>> claimants_;

    TextInputReceiver* textFocus_ = nullptr;
    std::function<void(bool)> focusObserver_;
};

}  // namespace eng
