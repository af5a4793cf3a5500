#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cloud {

/// Milliseconds since the epoch, UTC. The service stamps its records with it; whoever hosts the service
/// in-process (the driver) hands in its own clock, so that the records follow virtual time.
using Clock = std::function<std::int64_t()>;

/// The machine's clock.
[[nodiscard]] Clock systemClock();
/// A record's date text, "2026-01-05T12:00:00.000Z". Records are stamped in whole seconds, so the
/// fraction is always ".000".
[[nodiscard]] std::string formatTime(std::int64_t milliseconds);
/// The milliseconds of a date text of the form YYYY-MM-DDTHH:MM:SS[.fff]Z; none for anything else.
[[nodiscard]] std::optional<std::int64_t> parseTime(std::string_view text);

}  // namespace cloud
