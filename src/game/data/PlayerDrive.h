#pragma once

#include <string>
#include <vector>

/// The driver's profile commands, which arrange and report the profile from a script:
/// - `set MEMBER VALUE`: sets one member by its storage name (coins and diamonds unscrambled) and saves;
/// - `card CAMP KIND LEVEL STARS`: grants a player card in no team and saves;
/// - `profile`: one line of JSON, the profile by its members' names, coins and diamonds unscrambled.
/// `set` and `card` given before the profile is loaded wait and apply right after loading.
/// Returns the empty text on success, else what went wrong; `output` receives the `profile` line.
[[nodiscard]] std::string runProfileDriveCommand(const std::string& name,
                                                 const std::vector<std::string>& args, std::string& output);
[[nodiscard]] bool isProfileDriveCommand(const std::string& name);
/// Applies the arrangements that waited for the profile to load; `Player::Deserialize` calls it.
void applyPendingProfileArrangements();
