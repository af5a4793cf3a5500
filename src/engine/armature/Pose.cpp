/*
 * Turns keyframe data into a bone's matrix in steps that feed one another: a name from the file
 * becomes a `TweenEasing`, `easeTween` bends the linear progress between two keyframes,
 * `interpolate` mixes the two poses by that progress, and `toAffine` makes a matrix of the mixed
 * transform. The functions keep no state between calls.
 */
#include "engine/armature/Pose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace eng {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180;
// The overshoot of the back easings (about 10 %).
constexpr float kBackOvershoot = 1.70158f;

constexpr std::array<std::pair<std::string_view, TweenEasing>, 13> kEasingNames{{
    {"hold", TweenEasing::Hold},
    {"linear", TweenEasing::Linear},
    {"sineIn", TweenEasing::SineIn},
    {"sineOut", TweenEasing::SineOut},
    {"sineInOut", TweenEasing::SineInOut},
    {"quadIn", TweenEasing::QuadIn},
    {"quadOut", TweenEasing::QuadOut},
    {"quadInOut", TweenEasing::QuadInOut},
    {"cubicIn", TweenEasing::CubicIn},
    {"cubicOut", TweenEasing::CubicOut},
    {"cubicInOut", TweenEasing::CubicInOut},
    {"backIn", TweenEasing::BackIn},
    {"backOut", TweenEasing::BackOut},
}};

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

std::uint8_t lerpChannel(std::uint8_t a, std::uint8_t b, float t) {
    // Back easings give t outside 0..1, and converting an out-of-range float to a byte is
    // undefined, so the clamp comes first: 200 to 255 at t = 1.1 gives 260.5, rounded to 261 and
    // stored as 255.
    float v = std::round(lerp(float(a), float(b), t));
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f));
}

float inOut(float t, float (*in)(float)) {
    // The first half runs `in` at double speed and half height; the second is the same curve
    // turned by 180 degrees. With `quadIn`, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    return t < 0.5f ? in(t * 2) / 2 : 1 - in((1 - t) * 2) / 2;
}
float quadIn(float t) {
    return t * t;
}
float cubicIn(float t) {
    return t * t * t;
}
float sineIn(float t) {
    return 1 - std::cos(t * std::numbers::pi_v<float> / 2);
}
float backIn(float t) {
    // Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

}  // namespace

Affine2 toAffine(const BoneTransform& t) {
    // Clockwise turn: x' = cos x + sin y, y' = -sin x + cos y.
    float cr = std::cos(t.rotation * kDegrees), sr = std::sin(t.rotation * kDegrees);
    Affine2 turn{cr, -sr, sr, cr, t.x, t.y};
    Affine2 shear{1, std::tan(t.skewY * kDegrees), std::tan(t.skewX * kDegrees), 1, 0, 0};
    Affine2 scale{t.scaleX, 0, 0, t.scaleY, 0, 0};
    // The rightmost map acts first. The position sits in the outermost map, so scale, shear and
    // turn leave x and y as they are.
    return turn * shear * scale;
}

bool tweenEasingFromName(std::string_view name, TweenEasing& out) {
    for (const auto& [key, easing] : kEasingNames) {
        if (key == name) {
            out = easing;
            return true;
        }
    }
    return false;
}

float easeTween(TweenEasing easing, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
        case TweenEasing::Hold:
            // Holds at t = 1 too, so `interpolate` stays on its `from` pose.
            return 0;
        case TweenEasing::Linear:
            return t;
        case TweenEasing::SineIn:
            return sineIn(t);
        case TweenEasing::SineOut:
            return 1 - sineIn(1 - t);
        case TweenEasing::SineInOut:
            return inOut(t, sineIn);
        case TweenEasing::QuadIn:
            return quadIn(t);
        case TweenEasing::QuadOut:
            return 1 - quadIn(1 - t);
        case TweenEasing::QuadInOut:
            return inOut(t, quadIn);
        case TweenEasing::CubicIn:
            return cubicIn(t);
        case TweenEasing::CubicOut:
            return 1 - cubicIn(1 - t);
        case TweenEasing::CubicInOut:
            return inOut(t, cubicIn);
        case TweenEasing::BackIn:
            return backIn(t);
        case TweenEasing::BackOut:
            return 1 - backIn(1 - t);
    }
    return t;
}

BonePose interpolate(const BonePose& from, const BonePose& to, float t) {
    BonePose out = from;
    const BoneTransform &a = from.transform, &b = to.transform;
    // Angles are mixed as plain numbers: 350 to 10 passes through 180, not through 0.
    out.transform = {
        lerp(a.x, b.x, t),           lerp(a.y, b.y, t),           lerp(a.rotation, b.rotation, t),
        lerp(a.scaleX, b.scaleX, t), lerp(a.scaleY, b.scaleY, t), lerp(a.skewX, b.skewX, t),
        lerp(a.skewY, b.skewY, t)};
    out.color = {lerpChannel(from.color.r, to.color.r, t), lerpChannel(from.color.g, to.color.g, t),
                 lerpChannel(from.color.b, to.color.b, t)};
    out.opacity = lerpChannel(from.opacity, to.opacity, t);
    return out;
}

}  // namespace eng
