/*
 * Bends the time of a wrapped interval action. The free curve functions turn a fraction of time
 * into a fraction of progress, and the action classes hand that progress to the inner action in
 * place of the real time. A tick enters ActionEase::update, passes through the ease() of the
 * concrete class and ends in the inner action's update. The init methods must have stored the
 * inner action, and the rate or period where there is one, before a start, a tick or a reverse
 * uses them. A reverse builds a new easing around the reversed inner action and leaves the current
 * one unchanged.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
/// How far a back easing pulls away before it goes.
constexpr float kBackOvershoot = 1.70158f;
/// The in-out back easing pulls away further.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
/// 2^-10: where an exponential curve would start; it is scaled out so the curve meets 0 and 1 exactly.
const float kExponentialFloor = std::pow(2.0f, -10.0f);

// The comparison is exact on purpose: only the true ends skip the formula, so rounding in pow, sin
// or cos can't leave an action slightly short of its end.
bool atEnd(float t) {
    return t == 0 || t == 1;
}

/// An in-out curve made of an in curve over the first half and an out curve over the second.
float inThenOut(float (*in)(float), float (*out)(float), float t) {
    if (atEnd(t))
        return t;
    // Each half runs its curve over the full 0..1 and halves the result. At t = 0.75 the out curve
    // is asked for 0.5, and half of its answer is added to 0.5.
    if (t < 0.5f)
        return in(t * 2) / 2;
    return 0.5f + out(t * 2 - 1) / 2;
}

}  // namespace

float easeIn(float t, float rate) {
    if (atEnd(t))
        return t;
    return std::pow(t, rate);
}

float easeOut(float t, float rate) {
    if (atEnd(t))
        return t;
    // The inverse of easeIn at the same rate: with rate 2, 0.25 gives 0.5 here, and easeIn turns
    // 0.5 back into 0.25. The rate must not be 0.
    return std::pow(t, 1 / rate);
}

float easeInOut(float t, float rate) {
    if (atEnd(t))
        return t;
    // Stretches time to 0..2 so that each half covers one unit. With rate 2, t = 0.75 becomes 1.5
    // and gives 1 - 0.5 * 0.25 = 0.875.
    t *= 2;
    if (t < 1)
        return 0.5f * std::pow(t, rate);
    return 1 - 0.5f * std::pow(2 - t, rate);
}

float exponentialIn(float t) {
    if (atEnd(t))
        return t;
    // Subtracting the floor brings the start to 0, and the division stretches the rest so that the
    // curve still reaches 1.
    return (std::pow(2.0f, 10 * (t - 1)) - kExponentialFloor) / (1 - kExponentialFloor);
}

float exponentialOut(float t) {
    if (atEnd(t))
        return t;
    return (1 - std::pow(2.0f, -10 * t)) / (1 - kExponentialFloor);
}

float exponentialInOut(float t) {
    return inThenOut(exponentialIn, exponentialOut, t);
}

float sineIn(float t) {
    if (atEnd(t))
        return t;
    return 1 - std::cos(t * kPi / 2);
}

float sineOut(float t) {
    if (atEnd(t))
        return t;
    return std::sin(t * kPi / 2);
}

float sineInOut(float t) {
    if (atEnd(t))
        return t;
    return -0.5f * (std::cos(kPi * t) - 1);
}

float backIn(float t) {
    if (atEnd(t))
        return t;
    // Negative while t is below about 0.63 (1.70158 / 2.70158), so the inner action first runs
    // backwards past its start.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

float backOut(float t) {
    if (atEnd(t))
        return t;
    // Moves time to -1..0, so that the cubic ends at 0 and the added 1 lands it on the target.
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}

float backInOut(float t) {
    if (atEnd(t))
        return t;
    constexpr float s = kBackInOutOvershoot;
    t *= 2;
    if (t < 1)
        return t * t * ((s + 1) * t - s) / 2;
    t -= 2;
    return t * t * ((s + 1) * t + s) / 2 + 1;
}

float elasticIn(float t, float period) {
    if (atEnd(t))
        return t;
    // A quarter period puts the sine at -1 where the swing is widest, so elasticIn meets 1 at its
    // end and elasticOut meets 0 at its start. The period is a divisor and must not be 0.
    const float shift = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - shift) * 2 * kPi / period);
}

float elasticOut(float t, float period) {
    if (atEnd(t))
        return t;
    const float shift = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - shift) * 2 * kPi / period) + 1;
}

float elasticInOut(float t, float period) {
    if (atEnd(t))
        return t;
    if (t < 0.5f)
        return elasticIn(t * 2, period) / 2;
    return 0.5f + elasticOut(t * 2 - 1, period) / 2;
}

float bounceOut(float t) {
    if (atEnd(t))
        return t;
    // Four arcs of one parabola, each lower than the last.
    constexpr float k = 7.5625f;
    // The first arc reaches 1 at t = 1 / 2.75, since k is 2.75 squared. Each later arc is centred
    // on its own low point and touches 1 at both edges: the second dips to 0.75 and climbs by k *
    // (0.5 / 2.75)^2 = 0.25.
    if (t < 1 / 2.75f)
        return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceIn(float t) {
    if (atEnd(t))
        return t;
    // bounceOut turned by half a turn: time and progress are both counted from the other end.
    return 1 - bounceOut(1 - t);
}

float bounceInOut(float t) {
    return inThenOut(bounceIn, bounceOut, t);
}

}  // namespace tween

bool ActionEase::init(ActionInterval* action) {
    if (!action)
        return false;
    inner_ = action;
    return ActionInterval::init(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The eased value may lie below 0 or above 1 (back and elastic curves), so the inner action's
// update must cope with such fractions.
void ActionEase::update(float t) {
    inner_->update(ease(t));
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

bool EaseElastic::init(ActionInterval* action, float period) {
    period_ = period;
    return ActionEase::init(action);
}

namespace {

/// Makes an easing of the reversed inner action; null when the inner action has no reverse.
template <class Ease, class... Args>
Ease* overReversed(const ActionInterval* inner, Args... args) {
    // The null check comes before create, so a missing reverse is passed on to the caller instead
    // of being wrapped.
    ActionInterval* reversed = inner->reverse();
    return reversed ? eng::create<Ease>(reversed, args...) : nullptr;
}

}  // namespace

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return eng::create<EaseIn>(action, rate);
}

EaseIn* EaseIn::reverse() const {
    // An ease-in of rate 1/2 is the same curve as an ease-out of rate 2, so the inverted rate
    // gives the opposite curve without changing the class.
    return overReversed<EaseIn>(inner_, 1 / rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return eng::create<EaseOut>(action, rate);
}

EaseOut* EaseOut::reverse() const {
    return overReversed<EaseOut>(inner_, 1 / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return eng::create<EaseInOut>(action, rate);
}

EaseInOut* EaseInOut::reverse() const {
    // The rate stays as it is because the curve is symmetric about its middle: with rate 2, 0.25
    // gives 0.125 and 0.75 gives 0.875.
    return overReversed<EaseInOut>(inner_, rate_);
}

// Writes create and reverse for a curve without parameters. In and out name each other as Reverse,
// while an in-out curve names itself.
#define ENG_DEFINE_EASE(Name, Reverse)           \
    Name* Name::create(ActionInterval* action) { \
        return eng::create<Name>(action);        \
    }                                            \
    ActionEase* Name::reverse() const {          \
        return overReversed<Reverse>(inner_);    \
    }

ENG_DEFINE_EASE(EaseExponentialIn, EaseExponentialOut)
ENG_DEFINE_EASE(EaseExponentialOut, EaseExponentialIn)
ENG_DEFINE_EASE(EaseExponentialInOut, EaseExponentialInOut)
ENG_DEFINE_EASE(EaseSineIn, EaseSineOut)
ENG_DEFINE_EASE(EaseSineOut, EaseSineIn)
ENG_DEFINE_EASE(EaseSineInOut, EaseSineInOut)
ENG_DEFINE_EASE(EaseBackIn, EaseBackOut)
ENG_DEFINE_EASE(EaseBackOut, EaseBackIn)
ENG_DEFINE_EASE(EaseBackInOut, EaseBackInOut)
ENG_DEFINE_EASE(EaseBounceIn, EaseBounceOut)
ENG_DEFINE_EASE(EaseBounceOut, EaseBounceIn)
ENG_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut)

#undef ENG_DEFINE_EASE

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return eng::create<EaseElasticIn>(action, period);
}

EaseElastic* EaseElasticIn::reverse() const {
    // The period is carried over, so the reversed action swings at the same pace.
    return overReversed<EaseElasticOut>(inner_, period_);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return eng::create<EaseElasticOut>(action, period);
}

EaseElastic* EaseElasticOut::reverse() const {
    return overReversed<EaseElasticIn>(inner_, period_);
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    return eng::create<EaseElasticInOut>(action, period);
}

EaseElastic* EaseElasticInOut::reverse() const {
    return overReversed<EaseElasticInOut>(inner_, period_);
}

}  // namespace eng
