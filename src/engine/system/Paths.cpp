/*
 * Works out the data, log and asset folders on first request and remembers them in one locked
 * record. A setter replaces the remembered value at any time, but a string handed out earlier does
 * not follow, so a folder is best set before its first read. Defaults come from the environment
 * or, for assets, also from where the engine's binary lies.
 */
#include "engine/system/Paths.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace eng::paths {
namespace fs = std::filesystem;
namespace {

struct Folders {
    std::mutex mutex;
    std::optional<std::string> data, log, assets;
};

Folders& folders() {
    static auto* state = new Folders();
    return *state;
}

std::string home() {
    const char* value = std::getenv("HOME");
    return value && *value ? value : ".";
}

/// `$variable/marvolt`, else `~/fallback/marvolt`, as the XDG base-directory rules say.
std::string xdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored. With XDG_DATA_HOME=/x the result is /x/marvolt;
    // without it and with HOME=/home/u it is /home/u/.local/share/marvolt.
    if (value && *value == '/')
        return std::string(value) + "/marvolt";
    return home() + "/" + fallback + "/marvolt";
}

/// The file of the binary that holds the engine: the host's library or a test program.
fs::path engineBinary() {
    Dl_info info{};
    // The address of a function compiled into the engine leads dladdr to the library that holds
    // it, even when the running program is Java.
    if (dladdr(reinterpret_cast<void*>(&engineBinary), &info) && info.dli_fname) {
        std::error_code error;
        auto path = fs::canonical(info.dli_fname, error);
        if (!error)
            return path;
    }
    std::error_code error;
    return fs::canonical("/proc/self/exe", error);
}

std::string findAssets() {
    if (const char* value = std::getenv("MARVOLT_ASSETS"); value && *value)
        return value;
    std::error_code error;
    // From /p/build/x/lib the walk tries /p/build/x/assets, if x has a bin folder, and then
    // /p/build/assets.
    for (fs::path dir = engineBinary().parent_path(); !dir.empty(); dir = dir.parent_path()) {
        // A build folder (build/<preset>, holding bin/ and lib/) keeps its own bake beside the binaries.
        bool buildFolder = dir.filename() == "build" || fs::is_directory(dir / "bin", error);
        if (buildFolder && fs::is_directory(dir / "assets", error))
            return dir / "assets";
        if (fs::is_directory(dir / "build" / "assets", error))
            return dir / "build" / "assets";
        // The parent of the root is the root again, so the walk would not end without this.
        if (dir == dir.root_path())
            break;
    }
    return "assets";
}

std::string trimmed(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string get(std::optional<std::string> Folders::*member, std::string (*fallback)()) {
    auto& state = folders();
    // fallback runs with the mutex held, so it must not call get or set.
    std::lock_guard lock(state.mutex);
    auto& slot = state.*member;
    if (!slot)
        slot = trimmed(fallback());
    return *slot;
}

void set(std::optional<std::string> Folders::*member, const std::string& folder) {
    auto& state = folders();
    std::lock_guard lock(state.mutex);
    state.*member = trimmed(folder);
}

}  // namespace

std::string dataFolder() {
    return get(&Folders::data, [] { return xdgFolder("XDG_DATA_HOME", ".local/share"); });
}
void setDataFolder(const std::string& folder) {
    set(&Folders::data, folder);
}

std::string logFolder() {
    return get(&Folders::log, [] { return xdgFolder("XDG_STATE_HOME", ".local/state"); });
}
void setLogFolder(const std::string& folder) {
    set(&Folders::log, folder);
}

std::string assetRoot() {
    return get(&Folders::assets, findAssets);
}
void setAssetRoot(const std::string& folder) {
    set(&Folders::assets, folder);
}

bool ensureFolder(const std::string& folder, std::string* error) {
    std::error_code code;
    if (fs::is_directory(folder, code))
        return true;
    fs::create_directories(folder, code);
    // An error is let pass when the folder is there after all, for instance made by another
    // process meanwhile.
    if (code && !fs::is_directory(folder)) {
        if (error)
            *error = "cannot create " + folder + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace eng::paths
