// The daily missions' goals and reward tables, by `DailyMission::DailyMissionType` 0-11.
#include "data/DailyMission.h"

// clang-format off
//                                                                                          0    1    2    3    4    5    6   7   8   9  10   11
constexpr std::array<int, DailyMission::kTypeCount> DailyMission::DAILY_MISSION_GOAL  = {{ 10,   3,   3,   3,   1,   3,   2,  1,  1,  5,  3,   1}};
// Types 0 to 6 are paid from this row and the next, as experience and coins. From type 7 on both
// rows hold equal numbers, so a pop-up shows the same amount for either reward kind.
constexpr std::array<int, DailyMission::kTypeCount> DailyMission::MISSION_EXP_REWARD  = {{ 30,  30,  30,  30,  30,  30,  30, 30, 10, 10, 10, 100}};
constexpr std::array<int, DailyMission::kTypeCount> DailyMission::MISSION_GOLD_REWARD = {{500, 500, 500, 500, 500, 500, 500, 30, 10, 10, 10, 100}};
// clang-format on
