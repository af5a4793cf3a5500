// The achievement lines' level counts, by `PrimeMission::PrimeMissionType` 0-14, and the goals by level of
// the lines that read them from a table.
#include "data/PrimeMission.h"

// clang-format off
//                                                                                          0   1   2   3  4  5   6  7  8  9 10 11 12 13 14
constexpr std::array<int, PrimeMission::kTypeCount> PrimeMission::PRIME_MISSION_MAX_LV = {{18, 18, 12, 12, 8, 8, 20, 6, 6, 8, 5, 5, 6, 6, 6}};

// Cards of a star class: levels 0-2 count 3-star cards, 3-6 4-star cards, 7-11 5-star cards.
constexpr std::array<int, 12> PrimeMission::PRIME_CARD_NUMBER  = {{1, 3, 5, 1, 3, 5, 7, 1, 3, 5, 7, 10}};
constexpr std::array<int, 12> PrimeMission::PRIME_KILL_NUMBER  = {{100, 400, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000}};
constexpr std::array<int, 8>  PrimeMission::PRIME_CITY_LV      = {{5, 10, 20, 30, 40, 50, 60, 70}};
constexpr std::array<int, 8>  PrimeMission::PRIME_MINE_LV      = {{5, 10, 20, 30, 40, 50, 60, 70}};
// The last two entries lie beyond the line's eight levels.
constexpr std::array<int, 10> PrimeMission::PRIME_PURCHASE_LV  = {{2, 10, 20, 40, 60, 100, 150, 200, 250, 300}};
constexpr std::array<int, 5>  PrimeMission::PRIME_KILL_ENEMIES = {{50, 100, 300, 600, 1000}};
constexpr std::array<int, 5>  PrimeMission::PRIME_DRAGON       = {{10, 100, 300, 600, 1000}};
// Stage numbers of the chapter finals.
constexpr std::array<int, 6>  PrimeMission::PRIME_USE_SHOOTER  = {{15, 30, 45, 60, 75, 90}};
constexpr std::array<int, 6>  PrimeMission::PRIME_USE_RIDER    = {{15, 30, 45, 60, 75, 90}};
constexpr std::array<int, 6>  PrimeMission::PRIME_USE_FOOTMAN  = {{15, 30, 45, 60, 75, 90}};
// clang-format on
