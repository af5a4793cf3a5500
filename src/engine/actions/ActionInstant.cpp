/*
 * Actions that do their whole work in a single update and ignore the time fraction passed in.
 * Apart from CallFunc, which runs a stored function, each acts on the node in target_, so it must
 * be started on a node before it is updated.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

CallFunc* CallFunc::create(std::function<void()> function) {
    return eng::create<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float /*t*/) {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (!function_)
        return;
    // The function may drop the last reference to this action (by stopping it and releasing its owner).
    Ref<CallFunc> self(this);
    // Runs a copy, so the callable stays whole even if the call replaces function_.
    auto function = function_;
    function();
}

CallFunc* CallFunc::reverse() const {
    // A call can't be undone; the reverse calls the same function again.
    return CallFunc::create(function_);
}

Show* Show::create() {
    return eng::create<Show>();
}

void Show::update(float /*t*/) {
    target_->setVisible(true);
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return eng::create<Hide>();
}

void Hide::update(float /*t*/) {
    target_->setVisible(false);
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return eng::create<ToggleVisibility>();
}

void ToggleVisibility::update(float /*t*/) {
    target_->setVisible(!target_->isVisible());
}

// Toggling twice restores the visibility, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const {
    return ToggleVisibility::create();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return eng::create<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float /*t*/) {
    target_->removeFromParentAndCleanup(cleanup_);
}

// The reverse removes the node as well; it doesn't put it back.
RemoveSelf* RemoveSelf::reverse() const {
    return RemoveSelf::create(cleanup_);
}

Place* Place::create(const Vec2& position) {
    return eng::create<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::update(float /*t*/) {
    target_->setPosition(position_);
}

}  // namespace eng
