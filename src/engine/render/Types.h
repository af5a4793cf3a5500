#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

/// How a drawn pixel combines with the one beneath: the GL source and destination factors.
struct BlendFunc {
    std::uint32_t src = 1;       // GL_ONE
    std::uint32_t dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    constexpr bool operator==(const BlendFunc&) const = default;

    /// For textures whose colours are multiplied by their alpha (every texture the engine loads).
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    /// Adds the drawn colour to what is beneath (glows, additive labels).
    static const BlendFunc ADDITIVE;
    /// Replaces what is beneath.
    static const BlendFunc DISABLE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
inline constexpr BlendFunc BlendFunc::ADDITIVE{0x0302, 1};
inline constexpr BlendFunc BlendFunc::DISABLE{1, 0};

/// One corner of a quad as the renderer stores it: position in points (world space, y up), colour with
/// the opacity already applied (premultiplied when the quad's texture is), texture coordinates.
struct Vertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

/// A vertex colour for the premultiplied textures the engine draws: `color` scaled by `opacity`, which
/// becomes the alpha.
[[nodiscard]] inline Color4B premultipliedColor(const Color3B& color, std::uint8_t opacity) {
    auto scaled = [opacity](std::uint8_t c) { return std::uint8_t((unsigned(c) * opacity + 127) / 255); };
    return {scaled(color.r), scaled(color.g), scaled(color.b), opacity};
}

/// Four corners in the order bottom-left, bottom-right, top-left, top-right. A triangle is a quad whose
/// last two corners coincide.
struct Quad {
    Vertex bl, br, tl, tr;
};

}  // namespace eng
