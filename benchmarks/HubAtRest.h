#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"

namespace bench {

/// The profile that the hub figures open on: the tutorial finished, far enough in the campaign for the hub's
/// promotion, which it asks of the host as soon as it takes input.
inline constexpr std::array<const char*, 2> kHubProfile = {"set TutorialStep 22", "set normalMission 3"};

/// Runs one line of the driver's script language; the problem, or empty.
std::string runLine(drive::Driver& driver, const std::string& line);

/// The driven game on a fresh profile set to `kHubProfile` and then to the lines of `more`, once the hub has
/// slid in and is at rest; null, with the reason on stderr after `figure`, when it does not get there.
std::unique_ptr<drive::Driver> startAtRestingHub(const char* figure,
                                                 const std::vector<std::string>& more = {});

/// Fills the box up to `cards` with cards of every kind in turn, each at a star count and level of its own,
/// each registering its widget as a card gained in play does.
void fillBox(std::size_t cards);

}  // namespace bench
