#pragma once

#include <string>

namespace eng::host {

/// A message for the player when `folder` cannot hold the game's saves (it cannot be made, is read-only
/// or is full), else empty. Makes the folder when missing.
[[nodiscard]] std::string checkDataFolder(const std::string& folder);

/// Below this much free space a data folder counts as full: a save could not be written whole.
inline constexpr unsigned long long kMinFreeBytes = 1024 * 1024;

}  // namespace eng::host
