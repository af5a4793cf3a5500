#pragma once

#include "engine/actions/Action.h"

namespace eng {

/// The easing curves: each maps the fraction of time elapsed (0..1) to the fraction of the change applied.
/// Every curve gives exactly 0 at 0 and exactly 1 at 1; back and elastic curves overshoot in between.
namespace tween {
/// t to the power of `rate`.
[[nodiscard]] float easeIn(float t, float rate);
[[nodiscard]] float easeOut(float t, float rate);
[[nodiscard]] float easeInOut(float t, float rate);
[[nodiscard]] float exponentialIn(float t);
[[nodiscard]] float exponentialOut(float t);
[[nodiscard]] float exponentialInOut(float t);
[[nodiscard]] float sineIn(float t);
[[nodiscard]] float sineOut(float t);
[[nodiscard]] float sineInOut(float t);
[[nodiscard]] float backIn(float t);
[[nodiscard]] float backOut(float t);
[[nodiscard]] float backInOut(float t);
[[nodiscard]] float elasticIn(float t, float period);
[[nodiscard]] float elasticOut(float t, float period);
[[nodiscard]] float elasticInOut(float t, float period);
[[nodiscard]] float bounceIn(float t);
[[nodiscard]] float bounceOut(float t);
[[nodiscard]] float bounceInOut(float t);
}  // namespace tween

/// An action whose time is bent by an easing curve. It lasts as long as the action it wraps. The reverse
/// of an eased action is the reversed action under the opposite curve (in for out), so a reversed eased
/// move ends where the move began.
class ActionEase : public ActionInterval {
  public:
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_; }

  protected:
    /// The curve.
    [[nodiscard]] virtual float ease(float t) const = 0;
    Ref<ActionInterval> inner_;
};

/// An easing with a rate (the power of the curve).
class EaseRateAction : public ActionEase {
  public:
    bool init(ActionInterval* action, float rate);

  protected:
    float rate_ = 2;
};

/// Starts slowly: t to the power of the rate (a rate below 1 starts fast). The reverse is an ease-in of
/// rate 1 / rate over the reversed action.
class EaseIn : public EaseRateAction {
  public:
    static EaseIn* create(ActionInterval* action, float rate);
    [[nodiscard]] EaseIn* reverse() const override;

  protected:
    [[nodiscard]] float ease(float t) const override { return tween::easeIn(t, rate_); }
};

/// Ends slowly: t to the power of 1 / rate. The reverse is an ease-out of rate 1 / rate.
class EaseOut : public EaseRateAction {
  public:
    static EaseOut* create(ActionInterval* action, float rate);
    [[nodiscard]] EaseOut* reverse() const override;

  protected:
    [[nodiscard]] float ease(float t) const override { return tween::easeOut(t, rate_); }
};

class EaseInOut : public EaseRateAction {
  public:
    static EaseInOut* create(ActionInterval* action, float rate);
    [[nodiscard]] EaseInOut* reverse() const override;

  protected:
    [[nodiscard]] float ease(float t) const override { return tween::easeInOut(t, rate_); }
};

/// Declares an easing without parameters whose reverse is `Reverse`. Its arguments are names, which cannot
/// stand in parentheses. NOLINTBEGIN(bugprone-macro-parentheses)
#define ENG_DECLARE_EASE(Name, Curve, Reverse)                                       \
    class Reverse;                                                                   \
    class Name : public ActionEase {                                                 \
      public:                                                                        \
        static Name* create(ActionInterval* action);                                 \
        [[nodiscard]] ActionEase* reverse() const override;                          \
                                                                                     \
      protected:                                                                     \
        [[nodiscard]] float ease(float t) const override { return tween::Curve(t); } \
    };
// NOLINTEND(bugprone-macro-parentheses)
ENG_DECLARE_EASE(EaseExponentialIn, exponentialIn, EaseExponentialOut)
ENG_DECLARE_EASE(EaseExponentialOut, exponentialOut, EaseExponentialIn)
ENG_DECLARE_EASE(EaseExponentialInOut, exponentialInOut, EaseExponentialInOut)
ENG_DECLARE_EASE(EaseSineIn, sineIn, EaseSineOut)
ENG_DECLARE_EASE(EaseSineOut, sineOut, EaseSineIn)
ENG_DECLARE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)
ENG_DECLARE_EASE(EaseBackIn, backIn, EaseBackOut)
ENG_DECLARE_EASE(EaseBackOut, backOut, EaseBackIn)
ENG_DECLARE_EASE(EaseBackInOut, backInOut, EaseBackInOut)
ENG_DECLARE_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
ENG_DECLARE_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
ENG_DECLARE_EASE(EaseBounceInOut, bounceInOut, EaseBounceInOut)

#undef ENG_DECLARE_EASE

/// An elastic easing: it springs past the end (out) or winds up before the start (in). `period` is the
/// length of one swing as a fraction of the action's time.
class EaseElastic : public ActionEase {
  public:
    static constexpr float kDefaultPeriod = 0.3f;
    bool init(ActionInterval* action, float period);

  protected:
    float period_ = kDefaultPeriod;
};

class EaseElasticIn : public EaseElastic {
  public:
    static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
    [[nodiscard]] EaseElastic* reverse() const override;

  protected:
    [[nodiscard]] float ease(float t) const override { return tween::elasticIn(t, period_); }
};

class EaseElasticOut : public EaseElastic {
  public:
    static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);
    [[nodiscard]] EaseElastic* reverse() const override;

  protected:
    [[nodiscard]] float ease(float t) const override { return tween::elasticOut(t, period_); }
};

class EaseElasticInOut : public EaseElastic {
  public:
    static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
    [[nodiscard]] EaseElastic* reverse() const override;

  protected:
    [[nodiscard]] float ease(float t) const override { return tween::elasticInOut(t, period_); }
};

}  // namespace eng
