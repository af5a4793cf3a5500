#pragma once

/// The most units one order raises: the lane tip's third zone.
constexpr int MAX_ORDER_UNITS = 3;

/// The most units, from one up to `most`, that `ore` pays for at `cost` each; one even when the ore falls
/// short, as an order raises at least one unit. Shared by the end of a card drag and auto fight.
[[nodiscard]] inline int affordableUnits(float ore, float cost, int most = MAX_ORDER_UNITS) {
    int count = most;
    while (count > 1 && ore < static_cast<float>(count) * cost) --count;
    return count;
}
