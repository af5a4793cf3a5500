/*
 * Turns the host's command line into Options and tests that the data folder can take saves.
 * parseOptions splits each argument into name and value, and setOption stores and judges the pair;
 * the first bad one ends the parse. checkDataFolder goes from cheap tests to a real write, and the
 * first that fails supplies the message.
 */
#include "engine/system/HostOptions.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "engine/system/HostMain.h"
#include "engine/system/Paths.h"

namespace eng::host {
namespace {

constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;
/// The size of the probe written to see that the folder takes data.
constexpr std::size_t kProbeBytes = 4096;

// The whole text must be a number from 64 to 16384: "640px" stops before the end and fails. side
// may hold an out-of-range number after a false return.
bool parseSide(std::string_view text, int& side) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    return error == std::errc{} && end == text.data() + text.size() && side >= kMinSide && side <= kMaxSide;
}

// "1136x640" splits at index 4 into width 1136 and height 640; "640x480x2" fails, as "480x2" is
// not a whole number.
bool parseSize(const std::string& value, Options& options) {
    auto x = value.find('x');
    if (x == std::string::npos)
        return false;
    std::string_view text(value);
    return parseSide(text.substr(0, x), options.width) && parseSide(text.substr(x + 1), options.height);
}

bool isCloud(const std::string& value) {
    return value == "local" || value == "off" || value.starts_with("http://") ||
           value.starts_with("https://");
}

/// Sets one option; false when its value is bad.
bool setOption(const std::string& name, const std::string& value, Options& options) {
    if (name == "--lang") {
        options.language = value;
        return value == "en" || value == "zh";
    }
    if (name == "--data") {
        options.dataFolder = value;
        return !value.empty();
    }
    if (name == "--size")
        return parseSize(value, options);
    // What is left is `--cloud`, since parseOptions lets only names known to isOption through; a
    // new option needs a branch above as well.
    options.cloud = value;
    return isCloud(value);
}

bool isOption(const std::string& name) {
    return name == "--lang" || name == "--data" || name == "--size" || name == "--cloud";
}

/// Writes and removes a small file, so that a folder that refuses data says so now, not at the first save.
std::string probeWrite(const std::string& folder) {
    std::string probe = folder + "/.write-probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::strerror(errno);
    std::vector<char> bytes(kProbeBytes, 0);
    int error = 0;
    // A short write need not set errno, hence ENOSPC in its place; fsync brings out errors that a
    // buffered write can hide. The code is saved before close and unlink, which may change errno.
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
        error = errno ? errno : ENOSPC;
    ::close(fd);
    ::unlink(probe.c_str());
    return error ? std::strerror(error) : std::string();
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& options, std::string* error) {
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only the first '=' splits, so a URL keeps its own: "--size=800x600" gives "--size" and
        // "800x600". hasValue tells "--data=", an empty value to refuse, from "--data", which
        // takes the next argument.
        if (auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            hasValue = true;
        }
        if (!isOption(name))
            return fail("unknown option '" + args[i] + "'");
        if (!hasValue) {
            if (i + 1 >= args.size())
                return fail("option '" + name + "' needs a value");
            value = args[++i];
        }
        if (!setOption(name, value, options))
            return fail("bad value '" + value + "' for " + name);
    }
    return true;
}

std::string checkDataFolder(const std::string& folder) {
    std::string error;
    if (!paths::ensureFolder(folder, &error))
        return "cannot make the data folder " + folder + " (" + error + "); choose another with --data";
    if (::access(folder.c_str(), W_OK) != 0)
        return "the data folder " + folder + " is read-only; choose another with --data";
    // 200 free blocks of 4096 bytes are 819200, below 1048576, so the folder counts as full. When
    // statvfs itself fails, the probe below decides.
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0 &&
        static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kMinFreeBytes)
        return "the data folder " + folder + " is full; free some space or choose another with --data";
    if (std::string refused = probeWrite(folder); !refused.empty())
        return "the data folder " + folder + " takes no data (" + refused +
               "); free some space or choose another with --data";
    return {};
}

}  // namespace eng::host
