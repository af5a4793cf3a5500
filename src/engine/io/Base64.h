#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Base64 with the standard alphabet ("+", "/") and "=" padding.
[[nodiscard]] std::string base64Encode(std::string_view bytes);
[[nodiscard]] std::string base64Encode(const std::vector<std::uint8_t>& bytes);

/// Decodes as far as the text is valid: white space is skipped, decoding stops at the first character
/// outside the alphabet or at padding, and a trailing partial group gives the whole bytes it holds.
[[nodiscard]] std::vector<std::uint8_t> base64Decode(std::string_view text);

}  // namespace eng
