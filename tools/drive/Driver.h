#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Script.h"

namespace eng {
class Node;
class GLView;
}  // namespace eng

namespace cloud {
class CloudService;
}

namespace drive {

/// The driver's command line. Defaults are what a run without options uses.
struct Options {
    /// Empty: a fresh temporary folder, removed at the end of the run.
    std::string dataFolder;
    std::uint64_t seed = 1;
    /// "en" or "zh".
    std::string language = "en";
    int width = 1136;
    int height = 640;
    /// The virtual wall clock's start, ISO 8601 in UTC.
    std::string time = "2026-01-05T12:00:00Z";
    /// "off" (no service), "local" (a service of the driver's own on the virtual clock, in the data
    /// folder's "cloud" folder) or the URL of a service, whose keys come from the environment.
    std::string cloud = "off";
    /// Empty: the script comes from standard input.
    std::string scriptPath;
};

/// Reads `[options] [SCRIPT]`. False, with `error` naming the option, for an unknown option or a bad value.
[[nodiscard]] bool parseOptions(const std::vector<std::string>& args, Options& options, std::string* error);
/// "2026-01-05T12:00:00Z" as seconds since the epoch; nothing when malformed.
[[nodiscard]] std::optional<std::int64_t> parseUtcTime(const std::string& text);

/// What a linked game adds to the driver: the commands that only the game understands (`set`, `card`,
/// `profile`, `host`) and its share of `calls`. The game fills this in once, before `run`, with
/// `setGameHooks`; without it those commands fail naming the line.
struct GameHooks {
    /// Runs one game command. `beforeFirstFrame` is true while no frame has run yet (`set` and `card` then
    /// arrange the profile that the game applies right after loading). Returns the empty text on success,
    /// else what went wrong; `output` receives a line to print (`profile`), if any.
    std::function<std::string(const Command& command, bool beforeFirstFrame, std::string& output)> command;
};
void setGameHooks(GameHooks hooks);

/// A call of the game to its host (payment, video, offer wall...). The game's host bridge reports each call
/// here while the driver runs it, in place of calling the Java host; `calls` lists them.
void recordHostCall(const std::string& name, const std::string& argument = {});
/// True while a driver runs the application (the game's bridge then records instead of calling out).
[[nodiscard]] bool isDriving();

/// Plays the application linked in through `eng::createApplication()` from a script: on a virtual clock in
/// steps of 1/60 s, with a seeded random device and virtual wall clock, in an offscreen view that draws only
/// for `shot`. Virtual time waits for the texture and armature loaders and for HTTP requests, so the same
/// options and script give the same output whatever the machine's load.
///
/// One driver runs at a time in a process; it owns the engine from `start` to its destruction, which ends
/// the application and empties the engine's caches so that another driver can start afresh.
class Driver {
  public:
    static constexpr float kFrameStep = 1.0f / 60;
    /// How long `until` waits when the script gives no time, in virtual seconds.
    static constexpr float kDefaultUntilSeconds = 10;
    /// How long `drag` takes when the script gives no time.
    static constexpr float kDefaultDragSeconds = 0.25f;

    explicit Driver(Options options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    /// Sets the clocks, the data folder and the view up, and makes and launches the application. False,
    /// with `error()` saying why.
    [[nodiscard]] bool start();
    [[nodiscard]] const std::string& error() const { return error_; }
    /// The service of `--cloud local` while the run lasts, else null.
    [[nodiscard]] cloud::CloudService* localCloud() const;

    /// Runs a whole script (checked first: a bad line runs nothing). Output lines go to `out`, the failure
    /// (naming the script's line) to `err`. Returns the exit status: 0, or `kExitScript`.
    int run(const Script& script, std::ostream& out, std::ostream& err);
    /// Runs one command. The empty text on success, else what went wrong (without the line number).
    [[nodiscard]] std::string execute(const Command& command, std::ostream& out);
    /// Runs one line of a script: the empty text on success or for a blank or comment line, else what is
    /// wrong with the line or what went wrong.
    [[nodiscard]] std::string executeLine(const std::string& line, std::ostream& out);

    /// Runs one frame of virtual time, first waiting for the loaders.
    void step();
    /// Runs frames for that many virtual seconds (at least one frame for any positive time).
    void runFor(float seconds);
    [[nodiscard]] std::uint64_t framesRun() const { return frames_; }
    /// The offscreen view, for measurements that attach it to draw their frames; null before `start`.
    [[nodiscard]] eng::GLView* view() const;

    /// The visible nodes in drawing order, as `tree` prints them.
    [[nodiscard]] std::string treeJson() const;
    /// The calls since the last `calls`, as `calls` prints them; forgets them.
    [[nodiscard]] std::string takeCallsJson();
    /// The first visible node (in the reverse of drawing order, the topmost first) whose widget name,
    /// image or class is `name`, or null.
    [[nodiscard]] eng::Node* findVisible(const std::string& name) const;
    /// The first asset asked for and not got since the last command, as a message, or the empty text.
    [[nodiscard]] std::string takeMissingAsset();

    static constexpr int kExitScript = 1;
    static constexpr int kExitUsage = 2;
    static constexpr int kExitStart = 3;

  private:
    struct State;
    std::string tap(const Command& command);
    std::string drag(const Command& command);
    std::string until(const Command& command);
    std::string shot(const std::string& file);
    void waitForLoaders() const;

    Options options_;
    std::unique_ptr<State> state_;
    std::string error_;
    std::uint64_t frames_ = 0;
};

/// The whole program: options, script, run. Returns the exit status.
int runMain(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace drive
