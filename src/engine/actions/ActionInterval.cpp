/*
 * Implements the actions that take time: containers that drive other actions, wrappers that alter
 * their time or target, and tweens that change one property of a node. Init stores the parameters,
 * startWithTarget reads the node's present state, and update(t) turns a fraction of the duration
 * into a value. Containers pass start, update and stop on to their parts and work out each part's
 * own fraction. The "to" tweens set their stored end exactly at t == 1, while "by" tweens work
 * from a change relative to the start. An easing may pass fractions outside 0..1, so update can't
 * rely on t staying in range or only growing.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// A negative duration counts as 0, which keeps the end times in a sequence from running backwards.
float nonNegativeDuration(const FiniteTimeAction& action) {
    return std::max(0.0f, action.getDuration());
}

// Leaves out null entries, so the containers can use their parts without checking, and holds a
// reference to each one kept.
std::vector<Ref<FiniteTimeAction>> present(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<Ref<FiniteTimeAction>> kept;
    for (FiniteTimeAction* action : actions) {
        if (action)
            kept.emplace_back(action);
    }
    return kept;
}

/// Reverses each part, in the given order; empty when a part has no reverse.
std::vector<FiniteTimeAction*> reversedParts(const std::vector<Ref<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions) {
        FiniteTimeAction* r = action->reverse();
        // One part without a reverse spoils the whole list. Callers notice it by comparing sizes,
        // so an empty container still reverses to an empty one rather than to null.
        if (!r)
            return {};
        reversed.push_back(r);
    }
    return reversed;
}

// Clamps before the cast because an easing can overshoot: 262 becomes 255 instead of wrapping
// round to 6. Halves round away from zero, so 127.5 becomes 128.
std::uint8_t toChannel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// Rounding may leave the result a little off `to` at t = 1, which is why callers that need the
// exact end treat that case separately.
float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

// ----- Sequence -----

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = present(actions);
    float end = 0;
    for (const auto& action : actions_) {
        // Holds the running end time of each part: durations 1, 0 and 2 give ends 1, 1 and 3.
        end += nonNegativeDuration(*action);
        ends_.push_back(end);
    }
    return ActionInterval::init(end);
}

// Starts no part yet. Each is started when its turn comes, so it reads the node as the parts
// before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // At most one part is running at a time: those before it were stopped when they finished, and
    // those after it haven't been started.
    if (current_ < actions_.size() && currentStarted_)
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Finishes every part whose time has passed, then updates the one in progress. With durations 1
// and 2, t = 0.5 means 1.5 elapsed: the first part is finished, and the second gets (1.5 - 1) / 2
// = 0.25. Finished parts aren't taken up again if an easing moves time back; the current part then
// gets a negative fraction.
void Sequence::update(float t) {
    // At the end every remaining part is played out, whatever rounding does to the elapsed time.
    const bool finishing = t >= 1;
    const float elapsed = t * duration_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const float length = nonNegativeDuration(*action);
        const float begin = ends_[current_] - length;
        if (!finishing && elapsed < ends_[current_]) {
            // An empty part has no fraction to give, and dividing by its length would fail. It is
            // run by the update(1) below once its time is reached.
            if (length > 0)
                action->update((elapsed - begin) / length);
            return;
        }
        // This part is over: finish it and hand what time is left to the next.
        action->update(1);
        action->stop();
        currentStarted_ = false;
        ++current_;
    }
}

Sequence* Sequence::reverse() const {
    auto parts = reversedParts(actions_);
    // Sizes differ only when some part has no reverse; then the whole sequence has none.
    if (parts.size() != actions_.size())
        return nullptr;
    // The parts are reversed one by one above; their order must be turned round too, so that the
    // last one is undone first.
    std::reverse(parts.begin(), parts.end());
    return createWithVector(parts);
}

// ----- Spawn -----

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = present(actions);
    float longest = 0;
    // The spawn lasts as long as its longest part.
    for (const auto& action : actions_) longest = std::max(longest, nonNegativeDuration(*action));
    return ActionInterval::init(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the marks of an earlier run; otherwise the parts finished then would be skipped now.
    done_.assign(actions_.size(), false);
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Before the first start done_ is empty, so nothing is stopped. Parts that finished early
        // were already stopped by update and mustn't be stopped twice.
        if (i < done_.size() && !done_[i])
            actions_[i]->stop();
    }
    // Marks everything as done, so a second stop reaches no part again.
    done_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    const float elapsed = t * duration_;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (done_[i])
            continue;
        FiniteTimeAction& action = *actions_[i];
        const float length = nonNegativeDuration(action);
        // The check for a positive length leaves out a spawn made only of empty parts; those are
        // run and finished in the next branch.
        if (length >= duration_ && length > 0) {
            // The longest parts follow the spawn's own time (an easing may take it past 1 and back).
            action.update(t);
        } else if (t >= 1 || elapsed >= length) {
            // A shorter part ends for good here, even if an easing later brings the time back
            // below its length.
            action.update(1);
            action.stop();
            done_[i] = true;
        } else {
            // The fraction is measured against the part's own length: in a spawn of 2 seconds, a
            // part of 0.5 seconds gets 0.5 at t = 0.125. The length is above 0 here, since an
            // empty part with no time elapsed went into the branch above.
            action.update(elapsed / length);
        }
    }
}

Spawn* Spawn::reverse() const {
    auto parts = reversedParts(actions_);
    // No delay is added before the shorter parts, so their reverses run at the beginning of the
    // reversed spawn, not at its end.
    return parts.size() == actions_.size() ? createWithVector(parts) : nullptr;
}

// ----- Repeat -----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return eng::create<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action)
        return false;
    inner_ = action;
    times_ = times;
    // With 0 times the duration is 0 and the inner action is never started.
    return ActionInterval::init(nonNegativeDuration(*action) * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    if (innerRunning_)
        inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// Counts the rounds due by now, plays out those not yet completed and then updates the open one.
// An inner action of 2 seconds repeated 3 times lasts 6; at t = 0.5 rounds is 1.5, so one round is
// completed and the next gets 0.5.
void Repeat::update(float t) {
    const float length = nonNegativeDuration(*inner_);
    const bool finishing = t >= 1;
    const float rounds = length > 0 ? t * duration_ / length : 0;
    unsigned due = times_;
    // The sign is checked first because converting a negative float to unsigned is undefined. At
    // the end due stays at times_, so rounding can't lose the last round.
    if (!finishing)
        due = rounds > 0 ? std::min(times_, static_cast<unsigned>(rounds)) : 0;
    // A long frame may cover several rounds. Each is still started, finished and stopped, so
    // effects such as calls happen once per round.
    while (completed_ < due) {
        if (!innerRunning_)
            inner_->startWithTarget(target_);
        inner_->update(1);
        inner_->stop();
        innerRunning_ = false;
        ++completed_;
    }
    // Rounds of an empty inner action can't be placed in time, so they all run in the loop above
    // when the repeat finishes.
    if (finishing || completed_ >= times_ || length <= 0)
        return;
    if (!innerRunning_) {
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    // The whole rounds are taken off, which leaves the fraction within the current one.
    inner_->update(rounds - static_cast<float>(completed_));
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* reversed = inner_->reverse();
    return reversed ? Repeat::create(reversed, times_) : nullptr;
}

// ----- RepeatForever -----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return eng::create<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action)
        return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    // Starts through Action and not ActionInterval: endless repetition has no duration of its own
    // and leaves the timing to the inner action.
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// Steps the inner action by real time and restarts it once it is done, carrying the surplus into
// the new round so that the rhythm doesn't drift with the frame rate.
void RepeatForever::step(float dt) {
    inner_->step(dt);
    if (!inner_->isDone())
        return;
    // Both values belong to the round just ended, so they are read before the restart.
    const float length = inner_->getDuration();
    const float elapsed = inner_->getElapsed();
    inner_->stop();
    inner_->startWithTarget(target_);
    // An empty round runs once a frame, from its own first tick next frame.
    if (length <= 0)
        return;
    // Whole rounds missed in a long frame are dropped, not played out as Repeat does: with length
    // 1 and 2.25 elapsed, 0.25 is left for the new round.
    const float left = elapsed > length ? std::fmod(elapsed - length, length) : 0.0f;
    // The new round's first tick shows its start; the time left over then carries into it.
    inner_->step(0);
    if (left > 0)
        inner_->step(left);
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* reversed = inner_->reverse();
    return reversed ? RepeatForever::create(reversed) : nullptr;
}

// ----- DelayTime, ReverseTime, TargetedAction -----

DelayTime* DelayTime::create(float duration) {
    return eng::create<DelayTime>(duration);
}

// Waiting is the same in both directions, so the reverse is an equal delay.
DelayTime* DelayTime::reverse() const {
    return DelayTime::create(duration_);
}

ReverseTime* ReverseTime::create(FiniteTimeAction* action) {
    return eng::create<ReverseTime>(action);
}

bool ReverseTime::init(FiniteTimeAction* action) {
    if (!action)
        return false;
    inner_ = action;
    return ActionInterval::init(action->getDuration());
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ReverseTime::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void ReverseTime::update(float t) {
    // The inner action sees time run from 1 down to 0, so its update should depend on t alone. A
    // Sequence plays all its parts on the first update at 1 and then has nothing left to run back.
    inner_->update(1 - t);
}

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return eng::create<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action)
        return false;
    forcedTarget_ = target;
    inner_ = action;
    return ActionInterval::init(action->getDuration());
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The inner action gets the node chosen at init, whichever node this action itself runs on.
    inner_->startWithTarget(forcedTarget_);
}

void TargetedAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    inner_->update(t);
}

// ----- RelativeMove, MoveBy, MoveTo -----

void RelativeMove::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ begins equal to start_, so the first placeAt sees no outside movement unless
    // something moves the node after the start.
    previous_ = start_ = target->getPosition();
    // Only an action with a fixed end has end_ set. Its change depends on where the node stands
    // now, so it is worked out at each start.
    if (end_)
        delta_ = *end_ - start_;
}

// Puts the node at the start plus an offset while letting other movers act on it. If the node was
// left at x = 10 and is found at 13, the start moves by 3 and the rest of the path with it. Two
// relative moves on one node therefore add up.
void RelativeMove::placeAt(float t, const Vec2& offset) {
    // A fixed end is met exactly, without rounding and regardless of any outside shift.
    if (t == 1 && end_) {
        target_->setPosition(*end_);
    } else {
        // Whatever moved the node since the last frame moves the path with it.
        start_ += target_->getPosition() - previous_;
        target_->setPosition(start_ + offset);
    }
    // Reads the position back instead of reusing the sum, so a value the node stored differently
    // isn't taken for outside movement next time.
    previous_ = target_->getPosition();
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return eng::create<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::init(duration);
}

void MoveBy::update(float t) {
    // The offset is taken from the start each time, not added frame by frame, so rounding errors
    // don't pile up.
    placeAt(t, delta_ * t);
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return eng::create<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    // The empty change only fills the slot; startWithTarget works out the real one from end_.
    return MoveBy::init(duration, {});
}

// ----- JumpBy, JumpTo -----

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return eng::create<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // With 0 jumps the hop below stays 0, which leaves a plain straight move.
    jumps_ = std::max(jumps, 0);
    return ActionInterval::init(duration);
}

void JumpBy::update(float t) {
    // The position within the current jump, 0..1. With 2 jumps, t = 0.25 gives 0.5.
    const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // A parabola that is 0 at both ends of a hop and height_ in the middle: 4 * 0.5 * 0.5 = 1. At
    // t = 1 the hop wraps to 0, so the node ends on the ground.
    const float lift = height_ * 4 * hop * (1 - hop);
    placeAt(t, {delta_.x * t, delta_.y * t + lift});
}

JumpBy* JumpBy::reverse() const {
    // The height keeps its sign because a hop looks the same in both directions; only the travel
    // is turned round.
    return JumpBy::create(duration_, -delta_, height_, jumps_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return eng::create<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    end_ = position;
    return JumpBy::init(duration, {}, height, jumps);
}

// ----- BezierBy, BezierTo -----

float bezierAt(float a, float b, float c, float d, float t) {
    // Cubic Bezier on one axis: a and d are the ends, b and c pull the curve. The four weights add
    // up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return eng::create<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return ActionInterval::init(duration);
}

void BezierBy::update(float t) {
    // The curve begins at 0 because the control points and the end are offsets from the node's
    // start, which placeAt adds.
    const Vec2 along{bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t),
                     bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t)};
    placeAt(t, along);
}

BezierBy* BezierBy::reverse() const {
    const Vec2 end = config_.endPosition;
    // Walks the same curve from its far end: the control points change places and are measured
    // from the old end. On one axis, controls 2 and 7 with end 10 become -3 and -8 with end -10.
    return BezierBy::create(duration_, {config_.controlPoint2 - end, config_.controlPoint1 - end, -end});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return eng::create<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    // Keeps the points as given, because each start overwrites config_ with offsets. A second run
    // from another place can then work them out afresh.
    absolute_ = config;
    end_ = config.endPosition;
    return BezierBy::init(duration, config);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Runs after the base start, which sets start_. The offsets make the inherited update pass
    // through the absolute points.
    config_ = {absolute_.controlPoint1 - start_, absolute_.controlPoint2 - start_,
               absolute_.endPosition - start_};
}

// ----- PairTween, ScaleTo, ScaleBy -----

bool PairTween::init(float duration, float endX, float endY) {
    endX_ = endX;
    endY_ = endY;
    return ActionInterval::init(duration);
}

// The base start must come first, since pair() reads the property from target_. Subclasses with a
// relative end must have set endX_ and endY_ before calling this, because the change is taken from
// them here.
void PairTween::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Vec2 start = pair();
    startX_ = start.x;
    startY_ = start.y;
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void PairTween::update(float t) {
    const bool end = t == 1;
    // Uses the stored end at exactly 1. A t of 1.1 from an easing isn't clamped and goes a tenth
    // of the change beyond it.
    setPair(end ? endX_ : startX_ + deltaX_ * t, end ? endY_ : startY_ + deltaY_ * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return eng::create<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return eng::create<ScaleTo>(duration, scaleX, scaleY);
}

Vec2 ScaleTo::pair() const {
    return {target_->getScaleX(), target_->getScaleY()};
}

void ScaleTo::setPair(float x, float y) {
    target_->setScaleX(x);
    target_->setScaleY(y);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return eng::create<ScaleBy>(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return eng::create<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    // The factors only stand in as ends until startWithTarget replaces them with real scales.
    return ScaleTo::init(duration, factorX, factorY);
}

// Sets the ends before the base start, which derives the change from them, and so reads the scale
// from the parameter and not from target_. Scale 2 with factor 3 gives an end of 6 and a change of
// 4.
void ScaleBy::startWithTarget(Node* target) {
    endX_ = target->getScaleX() * factorX_;
    endY_ = target->getScaleY() * factorY_;
    ScaleTo::startWithTarget(target);
}

ScaleBy* ScaleBy::reverse() const {
    // Undoes the scaling by dividing by the same factors, so neither may be 0.
    return ScaleBy::create(duration_, 1 / factorX_, 1 / factorY_);
}

// ----- RotateTo, RotateBy, VerticalRotateBy, VerticalRotateTo -----

RotateTo* RotateTo::create(float duration, float degrees) {
    return eng::create<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return ActionInterval::init(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // The shorter way round: within half a turn either way.
    delta_ = std::fmod(end_ - start_, 360.0f);
    // The remainder lies strictly between -360 and 360, so one correction is enough. From 350 to
    // 10 it is -340, which becomes a turn of 20.
    if (delta_ > 180)
        delta_ -= 360;
    if (delta_ < -180)
        delta_ += 360;
}

void RotateTo::update(float t) {
    // The path may leave the usual range (350 + 20 = 370); the last update stores the requested
    // angle itself, 10.
    target_->setRotation(t == 1 ? end_ : start_ + delta_ * t);
}

bool RelativeTurn::init(float duration, float degrees) {
    delta_ = degrees;
    return ActionInterval::init(duration);
}

void RelativeTurn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // angle() reads from target_, so this must follow the base start.
    previous_ = start_ = angle();
}

void RelativeTurn::update(float t) {
    // Whatever turned the node since the last frame turns the path with it.
    start_ += angle() - previous_;
    setAngle(start_ + delta_ * t);
    // Reads the angle back for the same reason as placeAt: only changes made by others should
    // count as outside turning. There is no fixed end to snap to, as the turn is purely relative.
    previous_ = angle();
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return eng::create<RotateBy>(duration, degrees);
}

float RotateBy::angle() const {
    return target_->getRotation();
}

void RotateBy::setAngle(float degrees) {
    target_->setRotation(degrees);
}

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(duration_, -delta_);
}

VerticalRotateBy* VerticalRotateBy::create(float duration, float degrees) {
    return eng::create<VerticalRotateBy>(duration, degrees);
}

float VerticalRotateBy::angle() const {
    return target_->getVerticalRotation();
}

void VerticalRotateBy::setAngle(float degrees) {
    target_->setVerticalRotation(degrees);
}

VerticalRotateBy* VerticalRotateBy::reverse() const {
    return VerticalRotateBy::create(duration_, -delta_);
}

VerticalRotateTo* VerticalRotateTo::create(float duration, float degrees) {
    return eng::create<VerticalRotateTo>(duration, degrees);
}

bool VerticalRotateTo::init(float duration, float degrees) {
    end_ = degrees;
    return ActionInterval::init(duration);
}

void VerticalRotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getVerticalRotation();
}

// Goes straight from one number to the other, without RotateTo's search for the shorter way: 350
// to 10 turns back through 340 degrees.
void VerticalRotateTo::update(float t) {
    target_->setVerticalRotation(t == 1 ? end_ : lerp(start_, end_, t));
}

// ----- SkewTo, SkewBy -----

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return eng::create<SkewTo>(duration, skewX, skewY);
}

Vec2 SkewTo::pair() const {
    return {target_->getSkewX(), target_->getSkewY()};
}

void SkewTo::setPair(float x, float y) {
    target_->setSkewX(x);
    target_->setSkewY(y);
}

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    return eng::create<SkewBy>(duration, deltaX, deltaY);
}

bool SkewBy::init(float duration, float deltaX, float deltaY) {
    // The changes are kept apart from endX_ and endY_, which each start overwrites with absolute
    // angles.
    byX_ = deltaX;
    byY_ = deltaY;
    return SkewTo::init(duration, deltaX, deltaY);
}

// As in ScaleBy, the ends must be ready before the base start takes the change from them; here the
// amounts are added, not multiplied.
void SkewBy::startWithTarget(Node* target) {
    endX_ = target->getSkewX() + byX_;
    endY_ = target->getSkewY() + byY_;
    SkewTo::startWithTarget(target);
}

SkewBy* SkewBy::reverse() const {
    return SkewBy::create(duration_, -byX_, -byY_);
}

// ----- Fades, tints, blinks -----

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return eng::create<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    end_ = opacity;
    return ActionInterval::init(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // An overshooting easing stays within 0..255 because toChannel clamps it.
    target_->setOpacity(t == 1 ? end_ : toChannel(lerp(start_, end_, t)));
}

// Only the end is fixed at 255. The fade begins at the opacity the node has when started, so a
// node that is already opaque shows no change.
FadeIn* FadeIn::create(float duration) {
    return eng::create<FadeIn>(duration, std::uint8_t{255});
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    // Ends at 0 and, like FadeIn, begins from the node's present opacity.
    return eng::create<FadeOut>(duration, std::uint8_t{0});
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return eng::create<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return eng::create<TintTo>(duration, Color3B{red, green, blue});
}

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return ActionInterval::init(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (t == 1) {
        target_->setColor(end_);
        return;
    }
    // Each channel is blended and clamped by itself, so an overshoot in one doesn't affect the
    // others.
    target_->setColor({toChannel(lerp(start_.r, end_.r, t)), toChannel(lerp(start_.g, end_.g, t)),
                       toChannel(lerp(start_.b, end_.b, t))});
}

TintBy* TintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                       std::int16_t deltaBlue) {
    return eng::create<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

// The changes are signed and wider than a channel, so they can darken as well as brighten by the
// full range.
bool TintBy::init(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue) {
    deltaR_ = deltaRed;
    deltaG_ = deltaGreen;
    deltaB_ = deltaBlue;
    return ActionInterval::init(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    // Works from the colour at the start each time and clamps only the result. A channel at 200
    // with a change of 100 stops at 255; the reverse, started from there, ends at 155 and not at
    // 200.
    target_->setColor({toChannel(start_.r + deltaR_ * t), toChannel(start_.g + deltaG_ * t),
                       toChannel(start_.b + deltaB_ * t)});
}

TintBy* TintBy::reverse() const {
    // Negating an int16_t yields an int, so the value is cast back to the parameter's type.
    return TintBy::create(duration_, static_cast<std::int16_t>(-deltaR_), static_cast<std::int16_t>(-deltaG_),
                          static_cast<std::int16_t>(-deltaB_));
}

Blink* Blink::create(float duration, int blinks) {
    return eng::create<Blink>(duration, blinks);
}

bool Blink::init(float duration, int blinks) {
    // At least one blink, since update divides by the count.
    blinks_ = std::max(blinks, 1);
    return ActionInterval::init(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Remembered so that stop and the last update can give the node back as it was, even if it was
    // hidden.
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Restores the visibility when the action is cut short in a hidden half. It comes before the
    // base stop, while target_ is still at hand, and is skipped when there is no target.
    if (target_)
        target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is half hidden, then half shown.
    const float slice = 1.0f / static_cast<float>(blinks_);
    // With 2 blinks a slice is 0.5: t = 0.1 falls in the hidden half and t = 0.3 in the shown one.
    target_->setVisible(std::fmod(t, slice) >= slice / 2);
}

Blink* Blink::reverse() const {
    // The pattern isn't mirrored: the reverse also begins each blink hidden.
    return Blink::create(duration_, blinks_);
}

}  // namespace eng
