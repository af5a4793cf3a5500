#pragma once

#include <cstddef>

namespace eng {

/// How many nodes exist right now, in or out of a scene: made and not yet destroyed. The leak figures of
/// the benchmarks compare it across rounds that should leave nothing behind.
[[nodiscard]] std::size_t liveNodeCount();

}  // namespace eng
