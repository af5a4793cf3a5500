#pragma once

#include <string>
#include <string_view>

namespace eng {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// The code points of UTF-8 text. Every invalid or truncated sequence becomes one replacement character,
/// so any bytes at all can be shown.
[[nodiscard]] std::u32string decodeUtf8(std::string_view text);

/// UTF-8 text of code points; code points that are not characters become the replacement character.
[[nodiscard]] std::string encodeUtf8(std::u32string_view text);

}  // namespace eng
