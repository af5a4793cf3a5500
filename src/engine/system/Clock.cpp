/*
 * Supplies the time of day and random numbers, each from the system or from a repeatable source
 * that can be put in its place. Every time query goes through one function that picks the system
 * or the virtual clock, and calendar conversion builds on its result. Clock and random source have
 * separate states, each behind its own mutex.
 */
#include "engine/system/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>
#include <mutex>
#include <random>

namespace eng {
namespace {

struct ClockState {
    std::mutex mutex;
    bool isVirtual = false;
    double virtualNow = 0;
};

ClockState& clockState() {
    static auto* state = new ClockState();  // outlives every thread that reads the time
    return *state;
}

// The C structure counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
CalendarTime fromTm(const std::tm& t) {
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday};
}

double systemNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace wallclock {

double now() {
    auto& state = clockState();
    std::lock_guard lock(state.mutex);
    return state.isVirtual ? state.virtualNow : systemNow();
}

std::int64_t seconds() {
    // Rounds down also before 1970: -0.5 gives -1, where a plain cast would give 0.
    return static_cast<std::int64_t>(std::floor(now()));
}

CalendarTime utc(std::int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    return fromTm(parts);
}

CalendarTime local(std::int64_t epochSeconds) {
    if (isVirtual())
        return utc(epochSeconds);
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm parts{};
    localtime_r(&t, &parts);  // reads the zone setting; never writes it
    return fromTm(parts);
}

CalendarTime localNow() {
    return local(seconds());
}
CalendarTime utcNow() {
    return utc(seconds());
}

// Undoes the offsets that fromTm adds. Normalising changes only the local copy; January 2, 1970 at
// midnight gives 86400.
std::int64_t fromUtc(const CalendarTime& time) {
    std::tm parts{};
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    return static_cast<std::int64_t>(::timegm(&parts));  // needs no zone setting, unlike mktime
}

void useVirtual(double epochSeconds) {
    auto& state = clockState();
    std::lock_guard lock(state.mutex);
    state.isVirtual = true;
    state.virtualNow = epochSeconds;
}

// The step is dropped on the system clock, so it does not show up when a virtual clock is started
// later.
void advance(double step) {
    auto& state = clockState();
    std::lock_guard lock(state.mutex);
    if (state.isVirtual)
        state.virtualNow += step;
}

void useSystem() {
    auto& state = clockState();
    std::lock_guard lock(state.mutex);
    state.isVirtual = false;
}

bool isVirtual() {
    auto& state = clockState();
    std::lock_guard lock(state.mutex);
    return state.isVirtual;
}

}  // namespace wallclock

namespace {
/// The system's random device, read from "/dev/urandom"; the library's own source where that file cannot
/// be opened.
std::random_device& systemDevice() {
    // Opened at the first draw that needs it, then kept. Its caller holds the random state's lock,
    // so draws do not overlap.
    static auto* device = [] {
        try {
            return new std::random_device("/dev/urandom");
        } catch (const std::exception&) {
            return new std::random_device();
        }
    }();
    return *device;
}

struct RandomState {
    std::mutex mutex;
    // Empty means that numbers come from the system's device.
    std::optional<std::mt19937> seeded;
    std::uint64_t seedings = 0;
};

RandomState& randomState() {
    static auto* state = new RandomState();
    return *state;
}
}  // namespace

std::uint32_t randomDevice() {
    auto& state = randomState();
    std::lock_guard lock(state.mutex);
    // The generator's result type may be wider than 32 bits, though its values are not, hence the
    // cast.
    if (state.seeded)
        return static_cast<std::uint32_t>((*state.seeded)());
    return static_cast<std::uint32_t>(systemDevice()());
}

void seedRandomDevice(std::optional<std::uint64_t> seed) {
    auto& state = randomState();
    std::lock_guard lock(state.mutex);
    // Counted before the early return, so that going back to the system's device is noticed as
    // well.
    ++state.seedings;
    if (!seed) {
        state.seeded.reset();
        return;
    }
    // Both halves of the seed go in, low half first: 0x100000002 gives 2 and 1. Seeding again with
    // the same value starts the same sequence over.
    std::seed_seq sequence{static_cast<std::uint32_t>(*seed), static_cast<std::uint32_t>(*seed >> 32)};
    state.seeded.emplace(sequence);
}

// Starts at 0 and grows with each seeding, so a caller can keep the last count and compare.
std::uint64_t randomDeviceSeedings() {
    auto& state = randomState();
    std::lock_guard lock(state.mutex);
    return state.seedings;
}

}  // namespace eng
