#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Math.h"

namespace eng {

// ----- Composition -----

namespace detail {
/// The parts of a composition given one by one, as the list its `createWithVector` takes.
template <class... Actions>
std::vector<FiniteTimeAction*> finiteParts(Actions&&... actions) {
    static_assert((std::is_convertible_v<Actions, FiniteTimeAction*> && ...),
                  "a composition is made of finite-time actions");
    return {static_cast<FiniteTimeAction*>(actions)...};
}
}  // namespace detail

/// The common body of the actions made of parts (`Sequence`, `Spawn`), made from the parts one by one or as
/// a list. Null parts are skipped.
template <class Self>
class Composition : public ActionInterval {
  public:
    template <class... Actions>
    static Self* create(Actions&&... actions) {
        return createWithVector(detail::finiteParts(std::forward<Actions>(actions)...));
    }
    static Self* createWithVector(const std::vector<FiniteTimeAction*>& actions) {
        return eng::create<Self>(actions);
    }

  protected:
    /// The parts present, in order.
    std::vector<Ref<FiniteTimeAction>> actions_;
};

/// Runs actions one after another. Time left over when one ends goes on into the next, so a sequence
/// takes the sum of its parts' durations to the frame; instant parts are done when reached, several in
/// one tick if need be. Null parts are skipped: `Sequence::create(a, b, nullptr)` is `a` then `b`.
class Sequence : public Composition<Sequence> {
  public:
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The parts reversed, in reverse order; null when a part has no reverse.
    [[nodiscard]] Sequence* reverse() const override;

  private:
    /// The time at which each part ends.
    std::vector<float> ends_;
    /// The part running; the size of `actions_` once all are done.
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs actions side by side; it lasts as long as the longest.
class Spawn : public Composition<Spawn> {
  public:
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    [[nodiscard]] Spawn* reverse() const override;

  private:
    std::vector<bool> done_;
};

/// Runs an action `times` times in a row, restarting it each time (a relative move moves on each time).
/// Zero times does nothing; an instant action repeated runs that many times in one tick.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    [[nodiscard]] Repeat* reverse() const override;
    [[nodiscard]] FiniteTimeAction* getInnerAction() const { return inner_; }

  private:
    Ref<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

/// Repeats an action until it is removed (by tag, for instance). Time left over at the end of a round
/// goes into the next one. It runs beside the target's other actions.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override { return false; }
    [[nodiscard]] RepeatForever* reverse() const override;
    [[nodiscard]] ActionInterval* getInnerAction() const { return inner_; }

  private:
    Ref<ActionInterval> inner_;
};

/// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    [[nodiscard]] DelayTime* reverse() const override;
};

/// Plays an action backwards in time: `update(t)` applies the action's state at 1 - t.
class ReverseTime : public ActionInterval {
  public:
    static ReverseTime* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    Ref<FiniteTimeAction> inner_;
};

/// Runs an action on another node than the one it is run on; holds that node while it exists.
class TargetedAction : public ActionInterval {
  public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool init(Node* target, FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

  private:
    Ref<Node> forcedTarget_;
    Ref<FiniteTimeAction> inner_;
};

// ----- Position -----

/// The common body of the moves along a path relative to where the node starts (`MoveBy`, `JumpBy`,
/// `BezierBy` and their *to* variants). Relative moves add up with each other and with direct writes of the
/// position: each frame the path carries on from wherever the node now is, so overlapping moves and
/// position changes made meanwhile all count, and a lone move ends exactly at its start + its offset.
class RelativeMove : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;

  protected:
    /// Places the node `offset` along the path from its start, which first follows whatever else moved
    /// the node since the last frame; the last tick (`t` of 1) of a move *to* a position places it exactly
    /// at `end_`.
    void placeAt(float t, const Vec2& offset);

    Vec2 start_;
    Vec2 previous_;
    /// From start to end: given to a move by an offset, worked out on starting for a move to a position.
    Vec2 delta_;
    /// Where a move *to* a position ends, whatever moved the node meanwhile; none for a move by an offset.
    std::optional<Vec2> end_;
};

/// Moves by an offset; adds up as `RelativeMove` says.
class MoveBy : public RelativeMove {
  public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void update(float t) override;
    [[nodiscard]] MoveBy* reverse() const override;
};

/// Moves to a position and ends exactly there, whatever moved the node meanwhile.
class MoveTo : public MoveBy {
  public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    [[nodiscard]] MoveTo* reverse() const override { return nullptr; }
};

/// Moves by an offset in `jumps` hops of `height` (negative hops go down). Adds up like `MoveBy`.
class JumpBy : public RelativeMove {
  public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);

    void update(float t) override;
    [[nodiscard]] JumpBy* reverse() const override;

  protected:
    float height_ = 0;
    int jumps_ = 1;
};

/// Jumps to a position and ends exactly there.
class JumpTo : public JumpBy {
  public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);

    [[nodiscard]] JumpTo* reverse() const override { return nullptr; }
};

/// A cubic Bézier curve: it leaves the start towards the first control point and arrives at the end from
/// the direction of the second.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

/// The point at `t` of the cubic Bézier curve through a, b, c, d.
[[nodiscard]] float bezierAt(float a, float b, float c, float d, float t);

/// Follows a curve whose points are relative to where the node starts. Adds up like `MoveBy`.
class BezierBy : public RelativeMove {
  public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);

    void update(float t) override;
    [[nodiscard]] BezierBy* reverse() const override;

  protected:
    BezierConfig config_;
};

/// Follows a curve given in the parent's space and ends exactly at its end point.
class BezierTo : public BezierBy {
  public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    [[nodiscard]] BezierTo* reverse() const override { return nullptr; }

  private:
    BezierConfig absolute_;
};

// ----- Scale, rotation, skew -----

/// The common body of the tweens of a pair of values, x and y, from where the node has them to an end pair
/// (`ScaleTo`, `SkewTo` and their *by* variants), ending exactly there.
class PairTween : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    bool init(float duration, float endX, float endY);
    /// The target's pair that this tween drives.
    [[nodiscard]] virtual Vec2 pair() const = 0;
    virtual void setPair(float x, float y) = 0;

    float startX_ = 0, startY_ = 0;
    float endX_ = 0, endY_ = 0;
    float deltaX_ = 0, deltaY_ = 0;
};

/// Scales to a factor, ending exactly there.
class ScaleTo : public PairTween {
  public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY) {
        return PairTween::init(duration, scaleX, scaleY);
    }

  protected:
    [[nodiscard]] Vec2 pair() const override;
    void setPair(float x, float y) override;
};

/// Multiplies the scale by a factor.
class ScaleBy : public ScaleTo {
  public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    [[nodiscard]] ScaleBy* reverse() const override;

  private:
    float factorX_ = 1, factorY_ = 1;
};

/// Turns to an angle the shorter way round and ends reading exactly that angle.
class RotateTo : public ActionInterval {
  public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float end_ = 0;
    float start_ = 0;
    float delta_ = 0;
};

/// The common body of the turns by an angle (`RotateBy`, `VerticalRotateBy`): like `RelativeMove`, each
/// frame the turn carries on from the node's current angle, so turns add up with each other and with
/// direct writes.
class RelativeTurn : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    bool init(float duration, float degrees);
    /// The target's angle that this turn drives.
    [[nodiscard]] virtual float angle() const = 0;
    virtual void setAngle(float degrees) = 0;

    float delta_ = 0;

  private:
    float start_ = 0;
    float previous_ = 0;
};

/// Turns by an angle, clockwise for a positive one. Adds up with other turns and direct writes.
class RotateBy : public RelativeTurn {
  public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees) { return RelativeTurn::init(duration, degrees); }
    [[nodiscard]] RotateBy* reverse() const override;

  protected:
    [[nodiscard]] float angle() const override;
    void setAngle(float degrees) override;
};

/// Turns about the vertical axis by an angle (`Node::setVerticalRotation`): a card flip is a turn of 180
/// degrees, after which the back face shows. Adds up with direct writes.
class VerticalRotateBy : public RelativeTurn {
  public:
    static VerticalRotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees) { return RelativeTurn::init(duration, degrees); }
    [[nodiscard]] VerticalRotateBy* reverse() const override;

  protected:
    [[nodiscard]] float angle() const override;
    void setAngle(float degrees) override;
};

/// Turns about the vertical axis to an angle, directly (not the shorter way), and ends exactly there.
class VerticalRotateTo : public ActionInterval {
  public:
    static VerticalRotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    float end_ = 0;
    float start_ = 0;
};

/// Shears to the given skews (degrees), ending exactly there.
class SkewTo : public PairTween {
  public:
    static SkewTo* create(float duration, float skewX, float skewY);
    bool init(float duration, float skewX, float skewY) { return PairTween::init(duration, skewX, skewY); }

  protected:
    [[nodiscard]] Vec2 pair() const override;
    void setPair(float x, float y) override;
};

/// Shears by the given angles.
class SkewBy : public SkewTo {
  public:
    static SkewBy* create(float duration, float deltaX, float deltaY);
    bool init(float duration, float deltaX, float deltaY);

    void startWithTarget(Node* target) override;
    [[nodiscard]] SkewBy* reverse() const override;

  private:
    float byX_ = 0, byY_ = 0;
};

// ----- Opacity, colour, visibility -----

/// Fades to an opacity, ending exactly there. Values beyond 0..255 (an overshooting easing) are clamped.
class FadeTo : public ActionInterval {
  public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

  protected:
    std::uint8_t start_ = 255;
    std::uint8_t end_ = 255;
};

/// Fades to 255 from whatever opacity the node has when it starts.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    [[nodiscard]] FadeTo* reverse() const override;
};

/// Fades to 0.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    [[nodiscard]] FadeTo* reverse() const override;
};

/// Tints to a colour, ending exactly there; channels are clamped to 0..255.
class TintTo : public ActionInterval {
  public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    bool init(float duration, const Color3B& color);

    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    Color3B start_;
    Color3B end_;
};

/// Tints by adding to each channel (negative to darken); channels are clamped to 0..255.
class TintBy : public ActionInterval {
  public:
    static TintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen,
                          std::int16_t deltaBlue);
    bool init(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    [[nodiscard]] TintBy* reverse() const override;

  private:
    std::int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
    Color3B start_;
};

/// Hides and shows the node `blinks` times; the node's visibility is restored when the blinking stops.
class Blink : public ActionInterval {
  public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    [[nodiscard]] Blink* reverse() const override;

  private:
    int blinks_ = 1;
    bool originalVisible_ = true;
};

}  // namespace eng
