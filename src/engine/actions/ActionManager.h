#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Action;
class Node;

/// Runs the actions of every node. The director owns the one manager and ticks it first in each frame,
/// under the scheduler's time scale; `Node::runAction` and its kin forward here.
///
/// Targets tick in the order in which their present actions began (a target whose actions all ended starts
/// again at the back), and each target's actions in the order they were added. An action added during a tick
/// is ticked later in that same tick if it comes later, but its first tick counts no time and it never runs
/// inside the call that added it.
///
/// The manager holds the actions, not their nodes: a node that nobody holds dies with its actions (its
/// destructor removes them). While an action ticks, the manager holds its node and the action itself, so an
/// action may remove its own node (with clean-up, which removes the action) or add and remove other
/// actions; what it removed is not ticked again. A removed action is stopped once it is no longer running.
///
/// A paused target keeps its actions and their progress. A node that is not running adds its actions
/// paused and resumes them when it enters.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Runs `action` on `target` from the next tick. `paused` applies when the target has no actions yet;
    /// otherwise the target keeps its paused state. Null, or an action already running, is ignored.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    /// Removes the first action of the target with the tag, if any.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    /// The first action of the target with the tag, or null.
    [[nodiscard]] Action* getActionByTag(int tag, const Node* target) const;
    /// Running and paused actions alike.
    [[nodiscard]] std::size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    [[nodiscard]] bool isTargetPaused(const Node* target) const;

    /// Ticks every action of every target that is not paused by `dt` seconds.
    void update(float dt);

  private:
    struct Slot;
    struct Entry;
    [[nodiscard]] Entry* find(const Node* target) const;
    void removeSlot(Entry& entry, std::size_t index, std::vector<Ref<Action>>& removed);
    /// Stops what was removed from `touched` (null: from any entry) and, outside a tick, puts the lists
    /// back in order.
    void finishRemoval(std::vector<Ref<Action>>& removed, Entry* touched);
    /// An entry without actions or target leaves the lookup at once and the list at the next sweep.
    void retireIfEmpty(Entry& entry);
    void tickEntry(Entry& entry, float dt);
    /// Drops emptied slots and entries; what they held is released once the lists are in order again.
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;
    bool updating_ = false;
    /// The action inside `step` right now; it is stopped only after that returns.
    Action* ticking_ = nullptr;
    bool tickingRemoved_ = false;
    /// Counts sweeps, so that a removal can tell whether its entry may have been freed meanwhile.
    std::uint64_t sweeps_ = 0;
};

}  // namespace eng
