#pragma once

#include <string>

/// How the game writes a span of seconds on a label: countdowns, cool-downs and best times.
namespace ClockText {

inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kSecondsPerHour = 60 * kSecondsPerMinute;

/// At least two digits, a leading zero below ten ("07", "42", "100").
inline std::string twoDigits(int value) {
    return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value);
}

/// "MM:SS"; the minutes grow past two digits rather than roll over.
inline std::string minutesAndSeconds(int seconds) {
    return twoDigits(seconds / kSecondsPerMinute) + ":" + twoDigits(seconds % kSecondsPerMinute);
}

/// "HH:MM:SS".
inline std::string hoursMinutesSeconds(int seconds) {
    return twoDigits(seconds / kSecondsPerHour) + ":" + minutesAndSeconds(seconds % kSecondsPerHour);
}

}  // namespace ClockText
