#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// A seeded monkey that plays the whole game under the driver the way no player should: taps on what shows
/// and on random points, drags, double taps, the back key, trips to the background, wall-clock jumps both
/// ways and the host's reports (purchases, videos, offer-wall coins), from a new profile and from advanced
/// ones. It plays in episodes, each a fresh launch on a data folder of its own, and writes every input as a
/// line of the driver's script language, so whatever it finds comes with a script that repeats it:
/// `marvolt-drive --seed N FILE` plays the episode again from its first line.
///
/// What it checks, every few inputs: no balance below 0, every card of the box with its registered widget
/// (in box order, none for a card that left), no two cards in one slot of the campaign, arena or trial team,
/// no asset asked for and missing; and from time to time that the hub can be reached by the back key and the
/// screens' close buttons within a bounded number of presses.
namespace monkey {

struct Config {
    std::uint64_t seed = 1;
    /// Inputs in all, over as many episodes as that takes.
    long inputs = 5000;
    /// Inputs of one episode before the next launch.
    long episodeInputs = 1500;
    /// Inputs between two checks of the invariants.
    int checkEvery = 10;
    /// Inputs between two tries at getting back to the hub.
    int escapeEvery = 300;
    /// Where the running episode's script is written as it plays, one line at a time, so that a crash
    /// leaves it behind.
    std::string scriptFile;
};

struct Finding {
    /// "crash" is the sanitizers' business; these are the monkey's: "balance", "widget", "team", "asset",
    /// "stuck", "command".
    std::string kind;
    std::string message;
    /// The episode's script up to the input that showed it, ready for the driver.
    std::string script;
};

struct Report {
    long inputs = 0;
    int episodes = 0;
    /// Episodes that ended because the game quit (the hub's exit dialog).
    int quits = 0;
    /// Episodes that something outside the game killed (played in processes of their own).
    int killed = 0;
    /// Tries at getting back to the hub from outside the tutorial, and those that got there.
    int escapes = 0;
    int escaped = 0;
    std::uint64_t frames = 0;
    std::vector<Finding> findings;
    /// The last episode's whole script, and the profile as `profile` printed it when the episode ended.
    std::string lastScript;
    std::string lastProfile;
};

/// Plays one episode of at most `inputs` inputs from its seed in this process, adding to `report`.
void playEpisode(std::uint64_t seed, long inputs, const Config& config, Report& report);

/// Plays one episode somewhere else (a process of its own), adding what it did and found to the report.
using EpisodeRunner = std::function<void(std::uint64_t seed, long inputs, Report& report)>;

/// Plays episodes until `config.inputs` inputs have run or something is found; stops at the first finding.
/// Without a runner the episodes play in this process, one after another.
[[nodiscard]] Report run(const Config& config, const EpisodeRunner& runner = {});

/// Plays a script that the monkey wrote in a fresh game, checking the invariants after every line as the
/// monkey did; the first problem, or the empty text when the script ran clean. A script that ended in
/// "stuck" ends with the hub checked again.
[[nodiscard]] std::string replay(const std::string& script);

/// The invariants of the game as it stands: the first that does not hold as "kind: what", or the empty text.
[[nodiscard]] std::string checkInvariants();

/// The hub shows with no screen open on it (the loading screen gone).
[[nodiscard]] bool atHub();

/// What a process has set up before its first launch, back as a new process has it: the profile, the
/// purchase reports, the card widgets, the chosen stage and the tutorial's step.
void forgetProcessState();

}  // namespace monkey
