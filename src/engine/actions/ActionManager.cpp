#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace eng {

struct ActionManager::Slot {
    Ref<Action> action;
    /// Started on its first tick, not when added.
    bool started = false;
};

struct ActionManager::Entry {
    /// Borrowed: the node removes its actions when it dies. Null once it lost them all during a tick, so
    /// that a node made later at the same address gets an entry of its own.
    Node* target = nullptr;
    /// During a tick removed actions leave an empty slot, so that indices stay put; swept afterwards.
    std::vector<Slot> slots;
    bool paused = false;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target || action->managedBy_)
        return;
    Entry* entry = find(target);
    if (!entry) {
        entries_.push_back(std::make_unique<Entry>());
        entry = entries_.back().get();
        entry->target = target;
        entry->paused = paused;
        byTarget_[target] = entry;
    }
    action->managedBy_ = target;
    action->originalTarget_ = target;
    entry->slots.push_back(Slot{action, false});
}

void ActionManager::removeSlot(Entry& entry, std::size_t index, std::vector<Ref<Action>>& removed) {
    Slot& slot = entry.slots[index];
    Ref<Action> action = std::move(slot.action);
    const bool started = slot.started;
    if (!updating_)
        entry.slots.erase(entry.slots.begin() + static_cast<std::ptrdiff_t>(index));
    if (!action)
        return;
    action->managedBy_ = nullptr;
    if (action.get() == ticking_) {
        // Inside its own step: it is stopped once that returns.
        tickingRemoved_ = true;
    } else {
        // Released by the caller once the lists are in order; stopped if it ever started.
        if (!started)
            action->setTarget(nullptr);
        removed.push_back(std::move(action));
    }
}

void ActionManager::finishRemoval(std::vector<Ref<Action>>& removed, Entry* touched) {
    const std::uint64_t sweeps = sweeps_;
    for (auto& action : removed) {
        if (action->getTarget())
            action->stop();
    }
    if (updating_)
        return;
    // Outside a tick only the entry that lost actions can have emptied, so it alone is retired; a sweep
    // meanwhile (a stopped action may call back) may have freed it, and then another sweep does.
    if (touched && sweeps == sweeps_)
        retireIfEmpty(*touched);
    else
        sweep();
}

void ActionManager::retireIfEmpty(Entry& entry) {
    if (!entry.slots.empty() && entry.target)
        return;
    if (entry.target)
        byTarget_.erase(entry.target);
    entry.target = nullptr;
    // It holds nothing now; the next sweep drops it from the list.
}

void ActionManager::removeAllActions() {
    std::vector<Ref<Action>> removed;
    for (auto& entry : entries_) {
        if (entry->target)
            byTarget_.erase(entry->target);
        entry->target = nullptr;
        for (std::size_t i = entry->slots.size(); i-- > 0;) removeSlot(*entry, i, removed);
    }
    finishRemoval(removed, nullptr);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* entry = find(target);
    if (!entry)
        return;
    byTarget_.erase(target);
    entry->target = nullptr;
    std::vector<Ref<Action>> removed;
    for (std::size_t i = entry->slots.size(); i-- > 0;) removeSlot(*entry, i, removed);
    finishRemoval(removed, entry);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->managedBy_)
        return;
    Entry* entry = find(action->managedBy_);
    if (!entry)
        return;
    std::vector<Ref<Action>> removed;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action.get() == action) {
            removeSlot(*entry, i, removed);
            break;
        }
    }
    finishRemoval(removed, entry);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry)
        return;
    std::vector<Ref<Action>> removed;
    for (std::size_t i = 0; i < entry->slots.size(); ++i) {
        const Ref<Action>& action = entry->slots[i].action;
        if (action && action->getTag() == tag) {
            removeSlot(*entry, i, removed);
            break;
        }
    }
    finishRemoval(removed, entry);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    Entry* entry = find(target);
    if (!entry)
        return;
    std::vector<Ref<Action>> removed;
    for (std::size_t i = entry->slots.size(); i-- > 0;) {
        const Ref<Action>& action = entry->slots[i].action;
        if (action && action->getTag() == tag)
            removeSlot(*entry, i, removed);
    }
    finishRemoval(removed, entry);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* entry = find(target);
    if (!entry)
        return nullptr;
    for (const Slot& slot : entry->slots) {
        if (slot.action && slot.action->getTag() == tag)
            return slot.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Entry* entry = find(target);
    if (!entry)
        return 0;
    return static_cast<std::size_t>(
        std::count_if(entry->slots.begin(), entry->slots.end(), [](const Slot& s) { return s.action; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* entry = find(target))
        entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* entry = find(target))
        entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* entry = find(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    if (updating_)
        return;
    updating_ = true;
    // Entries added meanwhile are appended and reached in this same pass.
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        Entry* entry = entries_[e].get();
        if (entry->target && !entry->paused)
            tickEntry(*entry, dt);
    }
    updating_ = false;
    sweep();
}

void ActionManager::tickEntry(Entry& entry, float dt) {
    // The node may drop out of its tree, and every other reference to it, from inside its own action.
    Ref<Node> target = entry.target;
    for (std::size_t i = 0; i < entry.slots.size() && entry.target && !entry.paused; ++i) {
        Ref<Action> action = entry.slots[i].action;
        if (!action)
            continue;
        if (!entry.slots[i].started) {
            entry.slots[i].started = true;
            action->startWithTarget(target);
        }
        ticking_ = action.get();
        tickingRemoved_ = false;
        action->step(dt);
        ticking_ = nullptr;
        if (tickingRemoved_) {
            action->stop();
        } else if (action->isDone()) {
            action->stop();
            // Indices stay put during a tick, but the action may have been removed and added again.
            if (i < entry.slots.size() && entry.slots[i].action == action) {
                action->managedBy_ = nullptr;
                entry.slots[i].action.reset();
            }
        }
    }
}

void ActionManager::sweep() {
    ++sweeps_;
    std::vector<std::unique_ptr<Entry>> dead;
    for (auto& entry : entries_) {
        auto& slots = entry->slots;
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.action; }),
                    slots.end());
        if (slots.empty() || !entry->target) {
            if (entry->target)
                byTarget_.erase(entry->target);
            dead.push_back(std::move(entry));
        }
    }
    if (dead.empty())
        return;
    entries_.erase(std::remove(entries_.begin(), entries_.end(), nullptr), entries_.end());
    // Releasing what a dead entry still held may call back here: the lists are in order by now.
    dead.clear();
}

}  // namespace eng
