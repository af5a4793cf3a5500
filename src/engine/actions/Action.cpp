/*
 * Turns frame times into calls of update with a fraction from 0 to 1. ActionInterval sums the time
 * and passes on its clamped share, ActionInstant goes straight to 1, and Speed hands scaled time
 * to its inner action. startWithTarget resets that progress, so it must come before the steps of
 * each run.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::init(float duration) {
    duration_ = duration;
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    // The tick that starts an action shows its first state: time runs from the next one.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    // Also keeps the division below from dividing by zero.
    if (duration_ <= 0) {
        update(1);
        return;
    }
    update(std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

bool ActionInterval::isDone() const {
    // Even a zero duration needs one step. One second in frames of 0.5 ends on the third: 0, 0.5,
    // 1.
    return !firstTick_ && elapsed_ >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    done_ = true;
    update(1);
}

Speed* Speed::create(ActionInterval* action, float speed) {
    return eng::create<Speed>(action, speed);
}

bool Speed::init(ActionInterval* action, float speed) {
    if (!action)
        return false;
    inner_ = action;
    speed_ = speed;
    return true;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt) {
    inner_->step(dt * speed_);
}

bool Speed::isDone() const {
    return inner_->isDone();
}

// The new action takes the speed set at this moment.
Speed* Speed::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? Speed::create(reversed, speed_) : nullptr;
}

}  // namespace eng
