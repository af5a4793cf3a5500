#pragma once

#include <cstdint>
#include <optional>

namespace eng {

/// A broken-down calendar time. Fields count as people read them: month 1-12, day 1-31, weekday 0 (Sunday)
/// to 6, yearday 0-365.
struct CalendarTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;
    int yearday = 0;

    bool operator==(const CalendarTime&) const = default;
};

/// The wall clock. Everything in the engine and the game that reads the time of day goes through here, so
/// that the driver can replace the system clock by a virtual one. Safe to call from any thread; the process
/// time-zone setting is read, never changed.
namespace wallclock {

/// Seconds since 1970-01-01 00:00 UTC.
[[nodiscard]] std::int64_t seconds();
/// The same with the fraction of a second.
[[nodiscard]] double now();

/// Calendar time in the local time zone (UTC while a virtual clock runs).
[[nodiscard]] CalendarTime local(std::int64_t epochSeconds);
[[nodiscard]] CalendarTime localNow();
/// Calendar time in UTC.
[[nodiscard]] CalendarTime utc(std::int64_t epochSeconds);
[[nodiscard]] CalendarTime utcNow();

/// Seconds since the epoch of a UTC calendar time. Only year, month, day, hour, minute and second are
/// read; out-of-range fields carry over (month 13 is January of the next year, second -1 the minute before).
[[nodiscard]] std::int64_t fromUtc(const CalendarTime& time);

/// Replaces the system clock by a virtual one that stands at `epochSeconds` until moved. Local time is then
/// UTC, so that the same script gives the same calendar anywhere.
void useVirtual(double epochSeconds);
/// Moves the virtual clock forward (or back, for a negative step). Does nothing on the system clock.
void advance(double seconds);
/// Back to the system clock.
void useSystem();
[[nodiscard]] bool isVirtual();

}  // namespace wallclock

/// A 32-bit value from the system's random device, or from a seeded generator once `seedRandomDevice` was
/// called. Safe to call from any thread.
[[nodiscard]] std::uint32_t randomDevice();
/// Makes `randomDevice` repeatable from `seed` on; `std::nullopt` returns to the system's device.
void seedRandomDevice(std::optional<std::uint64_t> seed);
/// How often `seedRandomDevice` has run. A generator that seeds itself once from `randomDevice` seeds itself
/// again when this changes, so that a second seeded run in one process draws what a new process would.
[[nodiscard]] std::uint64_t randomDeviceSeedings();

}  // namespace eng
