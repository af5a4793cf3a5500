#pragma once

#include <string_view>

namespace eng {
class Label;
}

/// The size of the player's name on the hub's plate.
inline constexpr float kNamePlateFontSize = 22;

/// Shows the player's name on the hub's plate on one line of its box: a name too long for it at
/// `kNamePlateFontSize` is set smaller, down to a size that still reads.
void showNameOnPlate(eng::Label& label, std::string_view name);
