#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Node;

/// The tag of actions given none.
inline constexpr int kActionTagInvalid = -1;

/// Something that changes a node over time. Actions are reference-counted objects made by a static
/// `create` (autoreleased, like nodes); whoever runs one holds it: the action manager while it runs, a
/// composite action (sequence, spawn, repeat, easing) for its parts.
///
/// The action manager starts an action on its first tick after `Node::runAction`, never inside that call,
/// and that first tick counts no time: an action of d seconds ends d seconds after the frame that first
/// ticked it. One action object runs on one target at a time.
///
/// The steps: `startWithTarget` (again on each repeat), then `step` once a frame until `isDone`, then
/// `stop`. A stopped or removed action is not stepped again. Composite actions drive their parts through
/// `update` with the fraction of their time elapsed.
class Action : public Object {
  public:
    /// Binds the action to its target and reads the target's starting state.
    virtual void startWithTarget(Node* target);
    /// Called once the action is done, or when it is removed from its target.
    virtual void stop();
    /// Advances by `dt` seconds of (scaled) game time.
    virtual void step(float dt) = 0;
    /// Applies the state at fraction `t` of the action's time: 0 at the start, 1 at the end, beyond when an
    /// easing overshoots.
    virtual void update(float /*t*/) {}
    [[nodiscard]] virtual bool isDone() const { return true; }
    /// A new action that plays this one backwards from where it ends, or null where there is none (actions
    /// *to* a state have none).
    [[nodiscard]] virtual Action* reverse() const { return nullptr; }

    /// The node the action changes; null until started and after stopping.
    [[nodiscard]] Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }

    [[nodiscard]] int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

  private:
    friend class ActionManager;
    int tag_ = kActionTagInvalid;
    /// The node whose action list holds this action, so that it is never run twice at once.
    Node* managedBy_ = nullptr;
};

/// An action with a known length.
class FiniteTimeAction : public Action {
  public:
    [[nodiscard]] float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    [[nodiscard]] FiniteTimeAction* reverse() const override { return nullptr; }

  protected:
    float duration_ = 0;
};

/// An action that takes time. A zero or negative duration completes on the first tick.
class ActionInterval : public FiniteTimeAction {
  public:
    bool init(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override;
    /// Seconds run since the start (the first tick counts none).
    [[nodiscard]] float getElapsed() const { return elapsed_; }
    [[nodiscard]] ActionInterval* reverse() const override { return nullptr; }

  private:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

/// An action done at once, on its first tick.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] ActionInstant* reverse() const override { return nullptr; }

  private:
    bool done_ = false;
};

/// Runs an action faster or slower: its time runs `speed` times as fast. The speed may change while it
/// runs. Done when the inner action is.
class Speed : public Action {
  public:
    static Speed* create(ActionInterval* action, float speed);
    bool init(ActionInterval* action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] Speed* reverse() const override;

    [[nodiscard]] float getSpeed() const { return speed_; }
    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_; }

  private:
    Ref<ActionInterval> inner_;
    float speed_ = 1;
};

}  // namespace eng
