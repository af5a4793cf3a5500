#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Event.h"

namespace eng {

class EventDispatcher;
class Node;

/// A set of callbacks registered with the event dispatcher, which holds it while it is registered. A
/// listener is bound either to a node (scene-graph priority: it hears events in the reverse of drawing
/// order, sleeps while the node is out of a running tree and goes when the node dies) or to a fixed
/// priority (negative before every scene-graph listener, positive after, lower first).
/// A listener whose node never entered hears nothing. A disabled listener hears nothing either.
class EventListener : public Object {
  public:
    enum class Kind { TouchOneByOne, Keyboard, Custom };

    [[nodiscard]] Kind getKind() const { return kind_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    [[nodiscard]] bool isRegistered() const { return registered_; }
    /// True while its node is out of a running tree, or paused.
    [[nodiscard]] bool isPaused() const { return paused_; }

  protected:
    explicit EventListener(Kind kind) : kind_(kind) {}

  private:
    friend class EventDispatcher;
    Kind kind_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    std::uint64_t order_ = 0;
};

/// Touches one at a time. `onTouchBegan` returns true to claim the touch: a claimant hears its moves and
/// always its end or cancel (a cancel when the pump cancels it, when the next touch begins first, or when
/// input is switched off meanwhile). A claimant that swallows stops the touch from reaching the listeners
/// after it; one that declines, or claims without swallowing, passes it on. A claimant whose node leaves
/// the running tree is asleep: it hears no moves meanwhile, and at the release a cancel with the release
/// point (an end as usual when its node is back by then).
class EventListenerTouchOneByOne : public EventListener {
  public:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    [[nodiscard]] bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    bool swallow_ = false;
};

/// Key presses and releases. Every keyboard listener hears every key, topmost first, hidden or not.
class EventListenerKeyboard : public EventListener {
  public:
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

/// Events of one name, dispatched with `EventDispatcher::dispatchCustomEvent`.
class EventListenerCustom : public EventListener {
  public:
    EventListenerCustom() : EventListener(Kind::Custom) {}
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    bool init(const std::string& eventName, std::function<void(EventCustom*)> callback);

    [[nodiscard]] const std::string& getEventName() const { return eventName_; }
    std::function<void(EventCustom*)> onEvent;

  private:
    std::string eventName_;
};

}  // namespace eng
