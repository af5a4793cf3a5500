#pragma once

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

/// A vertex colour for the premultiplied textures that labels draw from: `colour` with its alpha scaled by
/// `opacity` (0 to 1), and its red, green and blue scaled by that alpha.
[[nodiscard]] inline Color4B premultiplied(Color4B colour, float opacity) {
    constexpr float kFull = 255;
    float alpha = static_cast<float>(colour.a) * opacity;
    auto scaled = [alpha](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(v) * alpha / kFull));
    };
    return {scaled(colour.r), scaled(colour.g), scaled(colour.b),
            static_cast<std::uint8_t>(std::lround(alpha))};
}

}  // namespace eng
