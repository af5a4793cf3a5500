#pragma once

#include "data/Player.h"
#include "engine/system/Clock.h"
#include "util/Util.h"

/// The sign-in calendar. For now only whether the player has logged in today, which the hub's sign-in
/// marker reads.
class SignInLayer {
  public:
    /// Whether the day of the month of the profile's last login (local time) is today's.
    [[nodiscard]] static bool LoggedInToday() {
        return eng::wallclock::local(Player::getInstance()->LoginTime).day == Util::getCurrentDay();
    }
};
