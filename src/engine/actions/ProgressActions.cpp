/*
 * Interpolates a percentage linearly between two values and writes it to the target, which may be
 * either of two unrelated widget types told apart by dynamic casts. The variant without a given
 * start value shares the whole mechanism and only replaces the start when it begins to run.
 */
#include "engine/actions/ProgressActions.h"

#include "engine/render/ProgressTimer.h"
#include "engine/ui/LoadingBar.h"

namespace eng {

namespace {

bool setPercentage(Node* node, float percent) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
        timer->setPercentage(percent);
        return true;
    }
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(node)) {
        bar->setPercent(percent);
        return true;
    }
    return false;
}

float percentageOf(const Node* node) {
    if (const auto* timer = dynamic_cast<const ProgressTimer*>(node))
        return timer->getPercentage();
    if (const auto* bar = dynamic_cast<const ui::LoadingBar*>(node))
        return bar->getPercent();
    return 0;
}

}  // namespace

ProgressTo* ProgressTo::create(float duration, float percent) {
    return eng::create<ProgressTo>(duration, percent);
}

bool ProgressTo::init(float duration, float percent) {
    // The 0 is a placeholder; the real start value is known only once there is a target.
    return ProgressFromTo::init(duration, 0, percent);
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    // Read at every start, so a repeated run sets out from the value the widget has then. A target
    // of neither type gives 0.
    from_ = percentageOf(target);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    return eng::create<ProgressFromTo>(duration, fromPercent, toPercent);
}

bool ProgressFromTo::init(float duration, float fromPercent, float toPercent) {
    from_ = fromPercent;
    to_ = toPercent;
    return ActionInterval::init(duration);
}

void ProgressFromTo::update(float t) {
    // The end value is used as it stands at t = 1, free of rounding error. From 20 to 80, t = 0.25
    // gives 35; a t above 1 overshoots, as 1.1 gives 86.
    setPercentage(target_, t == 1 ? to_ : from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return ProgressFromTo::create(duration_, to_, from_);
}

}  // namespace eng
