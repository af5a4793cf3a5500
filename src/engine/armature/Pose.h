#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

/// A bone's transform relative to its parent bone (or to the rig's origin for a root bone), in points and
/// degrees. Applied as: scale, then shear, then a clockwise turn, then the move to (x, y).
struct BoneTransform {
    float x = 0;
    float y = 0;
    /// Clockwise degrees, not wrapped: keyframes that go from 0 to 360 make a full turn.
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    /// Shear angles in degrees: skewX leans the y axis towards +x, skewY lifts the x axis towards +y.
    float skewX = 0;
    float skewY = 0;

    constexpr bool operator==(const BoneTransform&) const = default;
};

/// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// This map after `inner`: (this * inner)(p) = this(inner(p)).
    [[nodiscard]] constexpr Affine2 operator*(const Affine2& inner) const {
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    [[nodiscard]] static constexpr Affine2 translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
};

[[nodiscard]] Affine2 toAffine(const BoneTransform& transform);

/// How a keyframe moves towards the next one. `Hold` keeps its values until the next keyframe.
enum class TweenEasing {
    Hold,
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    BackIn,
    BackOut,
};

/// The easing named in an armature file ("linear", "sineInOut", ...); false when the name is unknown.
[[nodiscard]] bool tweenEasingFromName(std::string_view name, TweenEasing& out);
/// Eased progress for t in 0..1; back easings overshoot.
[[nodiscard]] float easeTween(TweenEasing easing, float t);

/// The animated state of one bone: its transform and its tint.
struct BonePose {
    BoneTransform transform;
    Color3B color;
    std::uint8_t opacity = 255;
    /// Index into the bone's displays; -1 shows nothing.
    int display = 0;

    constexpr bool operator==(const BonePose&) const = default;
};

/// Component-wise interpolation; the display is taken from `from` (displays do not blend).
[[nodiscard]] BonePose interpolate(const BonePose& from, const BonePose& to, float t);

}  // namespace eng
