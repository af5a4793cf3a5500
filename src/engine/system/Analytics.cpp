/*
 * Turns each usage report into a JSON line in a size-limited log and passes the same fields on to
 * a listener. The public methods build the fields and hand them to one function, which adds the
 * time and name, writes the line and then calls the listener. One shared state holds the log path,
 * the foreground total and the listener, guarded by a mutex that cannot be locked twice by the
 * same thread. Methods that change this state therefore let go of the lock before they report.
 */
#include "engine/system/Analytics.h"

#include <openssl/evp.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/system/Clock.h"
#include "engine/system/Paths.h"

namespace eng {
namespace {

using Json = nlohmann::ordered_json;

struct AnalyticsState {
    std::mutex mutex;
    std::string logFile;
    bool warned = false;
    bool inForeground = true;
    double foregroundSeconds = 0;
    Analytics::Listener listener;
};

// Never deleted, so a report made while static objects are being destroyed still finds its state.
AnalyticsState& state() {
    static auto* instance = new AnalyticsState();
    return *instance;
}

/// The first eight hexadecimal digits of the key's SHA-256: enough to tell keys apart, useless to reuse.
std::string keyDigest(const std::string& key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr))
        return "unknown";
    // Four bytes make eight digits, plus the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
    return text;
}

// A file that cannot be examined counts as 0 bytes, so a log that does not exist yet is not moved
// aside.
long fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

/// Appends one line, first moving a full log aside (replacing the older one).
void append(AnalyticsState& s, const std::string& line) {
    // Only the default path is worked out here, on the first line written, and only its folder is
    // created; a path that was set by hand is used as it is. The caller holds the lock.
    if (s.logFile.empty()) {
        std::string folder = paths::logFolder();
        (void)paths::ensureFolder(folder);
        s.logFile = folder + "/analytics.log";
    }
    // The 1 stands for the newline. With 1048500 bytes in the log, a line of 80 would make
    // 1048581, over the limit of 1048576, so the log is moved first.
    if (fileSize(s.logFile) + static_cast<long>(line.size()) + 1 > Analytics::kMaxLogBytes)
        std::rename(s.logFile.c_str(), (s.logFile + ".1").c_str());
    std::FILE* file = std::fopen(s.logFile.c_str(), "a");
    bool ok = file && std::fprintf(file, "%s\n", line.c_str()) >= 0;
    if (file)
        ok = std::fclose(file) == 0 && ok;
    // A failed write loses its line, and only the first failure is printed, so a full disk does
    // not flood the error stream.
    if (!ok && !s.warned) {
        s.warned = true;
        std::fprintf(stderr, "marvolt: cannot write the usage log %s\n", s.logFile.c_str());
    }
}

void report(const char* name, const Json& fields = Json::object()) {
    auto& s = state();
    Analytics::Listener listener;
    // Holds the fields alone, without time and name. Bytes that are not valid UTF-8 are replaced,
    // where the default setting would throw.
    std::string compact = fields.dump(-1, ' ', false, Json::error_handler_t::replace);
    {
        std::lock_guard lock(s.mutex);
        Json line = {{"time", wallclock::seconds()}, {"report", name}};
        line.update(fields);
        append(s, line.dump(-1, ' ', false, Json::error_handler_t::replace));  // names may be any bytes
        listener = s.listener;
    }
    // Called on a copy after the lock is released, so that the listener may itself report or set
    // another listener without a deadlock.
    if (listener)
        listener(name, compact);
}

// Reads the total without resetting it: after 60 seconds, a background report and 30 more seconds,
// the end report says 90.
double takeForegroundSeconds() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.foregroundSeconds;
}

}  // namespace

void Analytics::start(const std::string& appKey, const std::string& channel) {
    report("start", {{"key", keyDigest(appKey)}, {"channel", channel}});
}

void Analytics::tick(float dt) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.inForeground && dt > 0)
        s.foregroundSeconds += dt;
}

void Analytics::onBackground() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.inForeground = false;
    }
    report("background", {{"foregroundSeconds", takeForegroundSeconds()}});
}

void Analytics::onForeground() {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.inForeground = true;
    }
    report("foreground");
}

void Analytics::end() {
    report("end", {{"foregroundSeconds", takeForegroundSeconds()}});
}

void Analytics::setUserInfo(const std::string& userId, int sex, int age, const std::string& platform) {
    report("userInfo", {{"user", userId}, {"sex", sex}, {"age", age}, {"platform", platform}});
}

void Analytics::setUserLevel(const std::string& level) {
    // The inner braces make a name and value pair, the outer ones an object; with a single pair of
    // braces this would be a JSON array.
    report("userLevel", {{"level", level}});
}
void Analytics::startLevel(const std::string& level) {
    report("levelStart", {{"level", level}});
}
void Analytics::finishLevel(const std::string& level) {
    report("levelFinish", {{"level", level}});
}
void Analytics::failLevel(const std::string& level) {
    report("levelFail", {{"level", level}});
}

void Analytics::buy(const std::string& item, int count, double price) {
    report("buy", {{"item", item}, {"count", count}, {"price", price}});
}

void Analytics::pay(double amount, int source, const std::string& item, int count, double price) {
    report("pay",
           {{"amount", amount}, {"source", source}, {"item", item}, {"count", count}, {"price", price}});
}

void Analytics::event(const std::string& name, const std::string& label) {
    report("event", {{"name", name}, {"label", label}});
}

// An empty function turns listening off.
void Analytics::setListener(Listener listener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.listener = std::move(listener);
}

std::string Analytics::logFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.logFile;
}

// An empty path brings back the default log at the next report.
void Analytics::setLogFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.logFile = path;
}

}  // namespace eng
