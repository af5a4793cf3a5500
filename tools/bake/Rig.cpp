/*
 * Bakes a rig, described in text files, into an armature JSON, its atlas and a picture of its
 * movements. `bakeRig` reads the rig and its motion, fits the motion to the rig with `vary`,
 * checks both against the parts sheet, and then lets plants, reaches and draw order rewrite the
 * keyframes before export. These steps change one `Rig` and one list of movements in place, so
 * their order matters. Keyframes stay relative to the rest pose throughout; `poseAt` resolves them
 * wherever a full pose is needed. Mistakes in the sources surface as `SourceError` with file and
 * line.
 */
#include "Rig.h"

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "RigSource.h"
#include "Sheet.h"

namespace bake::rig {

namespace {

using Json = nlohmann::ordered_json;

// Splits a file into lines of words, dropping what follows a `#` and skipping lines left blank.
// Line numbers count the skipped lines too, so errors point at the real place.
std::vector<Words> readWords(const fs::path& file, int* indentOut = nullptr,
                             std::vector<int>* indents = nullptr) {
    std::vector<Words> lines;
    std::istringstream in(readFile(file));
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        std::string content = raw.substr(0, raw.find('#'));
        std::istringstream words(content);
        Words line{file, number, {}};
        for (std::string w; words >> w;) line.words.push_back(w);
        if (line.words.empty())
            continue;
        // Recorded only for lines that are kept, so `indents[i]` belongs to `lines[i]`. Only
        // spaces count: a line that starts with a tab has indent 0.
        if (indents)
            indents->push_back(static_cast<int>(content.find_first_not_of(' ')));
        lines.push_back(std::move(line));
    }
    return lines;
}

// The pattern must match the whole word, because `std::stod` alone would take the 12 of `12abc`
// and accept `inf` or `1e5`. Forms such as `-3`, `5.` and `.5` pass; a leading plus does not.
double number(const std::string& text, const Words& at) {
    static const std::regex pattern(R"(-?(\d+\.?\d*|\.\d+))");
    if (!std::regex_match(text, pattern))
        throw SourceError(at.file, at.line, "'" + text + "' is not a number");
    return std::stod(text);
}

/// `key=value` words after the first `skip` words.
std::map<std::string, std::string> options(const Words& at, size_t skip) {
    std::map<std::string, std::string> out;
    for (size_t i = skip; i < at.words.size(); ++i) {
        auto eq = at.words[i].find('=');
        if (eq == std::string::npos)
            throw SourceError(at.file, at.line, "'" + at.words[i] + "' is not key=value");
        // The split is at the first `=`, so a value may itself contain one. A key given twice
        // keeps its last value.
        out[at.words[i].substr(0, eq)] = at.words[i].substr(eq + 1);
    }
    return out;
}

std::pair<double, double> pair(const std::string& text, const Words& at) {
    auto fields = splitFields(text, ',');
    if (fields.size() != 2)
        throw SourceError(at.file, at.line, "'" + text + "' is not 'x,y'");
    return {number(fields[0], at), number(fields[1], at)};
}

// ---- the rig -------------------------------------------------------------------------------------------

const std::set<std::string> kEasings = {"linear",     "hold",    "sineIn",    "sineOut", "sineInOut",
                                        "quadIn",     "quadOut", "quadInOut", "cubicIn", "cubicOut",
                                        "cubicInOut", "backIn",  "backOut"};

Key readKey(const std::string& text, const Words& at);
std::vector<Key> readKeys(const std::string& text, const Words& at);

// Reads the rig line by line; the first word and the number of words together choose the branch. A
// known keyword with the wrong number of words therefore ends in the final error, like an unknown
// one.
Rig readRig(const fs::path& file) {
    Rig rig;
    rig.name = file.stem().string();
    for (const auto& line : readWords(file)) {
        const auto& w = line.words;
        if (w[0] == "parts" && w.size() == 2) {
            // The parts sheet is relative to the rig's own folder, whereas `motion` stays as
            // written and is joined to the rigs folder by `bakeRig` and `rigInputs`.
            rig.parts = file.parent_path() / w[1];
        } else if (w[0] == "motion" && w.size() == 2) {
            rig.motion = w[1];
        } else if (w[0] == "frameRate" && w.size() == 2) {
            rig.frameRate = number(w[1], line);
        } else if (w[0] == "bone" && w.size() >= 2) {
            BoneSource bone;
            bone.name = w[1];
            for (const auto& bb : rig.bones)
                if (bb.name == bone.name)
                    throw SourceError(file, line.line, "bone '" + bone.name + "' is defined twice");
            for (const auto& [key, value] : options(line, 2)) {
                if (key == "parent") {
                    // A parent must be defined on an earlier line. This keeps parents ahead of
                    // their children in `rig.bones` and rules out cycles.
                    bool known = false;
                    for (const auto& bb : rig.bones) known = known || bb.name == value;
                    if (!known)
                        throw SourceError(file, line.line, "parent '" + value + "' is not a bone above");
                    bone.parent = value;
                } else if (key == "pos") {
                    std::tie(bone.rest.x, bone.rest.y) = pair(value, line);
                } else if (key == "rot") {
                    bone.rest.rotation = number(value, line);
                } else if (key == "scale") {
                    std::tie(bone.rest.scaleX, bone.rest.scaleY) = pair(value, line);
                } else if (key == "z") {
                    bone.z = static_cast<int>(number(value, line));
                } else if (key == "show") {
                    // The order of the names gives the display numbers that keyframes use: with
                    // `show=open,shut`, `show=0` is `open` and `show=1` is `shut`.
                    for (const auto& part : splitFields(value, ',')) bone.displays.push_back(part);
                } else {
                    throw SourceError(file, line.line, "a bone has no '" + key + "'");
                }
            }
            rig.bones.push_back(std::move(bone));
        } else if (w[0] == "length" && w.size() == 3) {
            rig.lengths[w[1]] = number(w[2], line);
        } else if (w[0] == "event" && (w.size() == 4 || w.size() == 5)) {
            // The frame is counted in the movement's final length, because `vary` adds these
            // events after stretching.
            rig.events.push_back(
                {w[1], {static_cast<int>(number(w[2], line)), w[3], w.size() == 5 ? w[4] : ""}});
        } else if (w[0] == "noevents" && w.size() == 2) {
            rig.clearEvents.insert(w[1]);
        } else if (w[0] == "plant" && w.size() == 4) {
            auto [x, y] = pair(w[3], line);
            // The source line travels with the entry, so that a later step can still report an
            // error at it.
            rig.plants.push_back({w[1], w[2], x, y, line});
        } else if (w[0] == "reach" && w.size() == 6) {
            auto [hx, hy] = pair(w[3], line);
            auto [x, y] = pair(w[5], line);
            rig.reaches.push_back({w[1], w[2], w[4], hx, hy, x, y, line});
        } else if (w[0] == "track" && w.size() >= 4 && w[2].size() > 1 && w[2].back() == ':') {
            // The words are joined again because keyframes are separated by `|`, not by spaces. In
            // `track walk arm: 0 rot=5 | 10 rot=0`, the movement is `walk`, the bone `arm`, and
            // the keyframes start at the fourth word.
            std::string text;
            for (size_t k = 3; k < w.size(); ++k) text += w[k] + " ";
            rig.tracks.push_back({w[1], w[2].substr(0, w[2].size() - 1), readKeys(text, line), line});
        } else {
            throw SourceError(
                file, line.line,
                "expected parts, motion, frameRate, bone, length, event, noevents, track, plant or reach");
        }
    }
    if (rig.parts.empty() || rig.motion.empty() || rig.bones.empty())
        throw SourceError(file, 0, "a rig needs 'parts', 'motion' and at least one 'bone'");
    return rig;
}

// Reads one keyframe: `12 x=3 rot=-10 ~sineOut` gives frame 12, two values and the easing
// `sineOut`. Only the fields named are stored, which lets `poseAt` tell a missing value from a
// zero.
Key readKey(const std::string& text, const Words& at) {
    // FRAME key=value ... [~easing]
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty())
        throw SourceError(at.file, at.line, "an empty keyframe");
    Key key;
    key.frame = static_cast<int>(number(words[0], at));
    static const std::set<std::string> fields = {"x",   "y",   "rot",   "sx",   "sy",
                                                 "skx", "sky", "alpha", "show", "z"};
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i][0] == '~') {
            key.easing = words[i].substr(1);
            if (!kEasings.count(key.easing))
                throw SourceError(at.file, at.line, "no easing '" + key.easing + "'");
            continue;
        }
        auto eq = words[i].find('=');
        std::string name = words[i].substr(0, eq);
        // Without a `=`, `name` is the whole word, so the position has to be tested along with the
        // name, before the value is cut out.
        if (eq == std::string::npos || !fields.count(name))
            throw SourceError(
                at.file, at.line,
                "'" + words[i] + "' is not one of x, y, rot, sx, sy, skx, sky, alpha, show, z =value");
        key.values[name] = number(words[i].substr(eq + 1), at);
    }
    return key;
}

/// `FRAME values [~easing] | FRAME ...`, frames increasing.
std::vector<Key> readKeys(const std::string& text, const Words& at) {
    std::vector<Key> keys;
    for (const auto& part : splitFields(text, '|')) {
        keys.push_back(readKey(part, at));
        // Equal frames are refused as well as falling ones, so two keyframes of a track as written
        // never share a frame.
        if (keys.size() > 1 && keys.back().frame <= keys[keys.size() - 2].frame)
            throw SourceError(at.file, at.line, "keyframes must be in increasing frame order");
    }
    return keys;
}

// Both ends are allowed: a movement of 30 frames accepts keyframes 0 to 30.
void checkFrames(const std::vector<Key>& keys, int duration, const Words& at) {
    for (const auto& k : keys)
        if (k.frame < 0 || k.frame > duration)
            throw SourceError(at.file, at.line,
                              "keyframe " + std::to_string(k.frame) + " lies outside the movement's 0.." +
                                  std::to_string(duration));
}

// Indentation gives the structure: a line at column 0 opens a movement, and the indented lines
// below it are its events and tracks. `indents` runs parallel to `lines`.
std::vector<Movement> readMotion(const fs::path& file) {
    std::vector<int> indents;
    auto lines = readWords(file, nullptr, &indents);
    std::vector<Movement> movements;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        const auto& w = line.words;
        if (indents[i] == 0) {
            if (w[0] != "movement" || w.size() < 3)
                throw SourceError(file, line.line, "expected 'movement NAME FRAMES [loop] [blend=N]'");
            Movement m;
            m.name = w[1];
            m.duration = static_cast<int>(number(w[2], line));
            // Kept for the checks against the rig, which run long after this line has been read
            // and report their errors here.
            m.at = line;
            for (size_t k = 3; k < w.size(); ++k) {
                if (w[k] == "loop")
                    m.loop = true;
                else if (w[k].rfind("blend=", 0) == 0)
                    m.blend = static_cast<int>(number(w[k].substr(6), line));
                else
                    throw SourceError(file, line.line, "'" + w[k] + "' is neither 'loop' nor 'blend=N'");
            }
            for (const auto& other : movements)
                if (other.name == m.name)
                    throw SourceError(file, line.line, "movement '" + m.name + "' is defined twice");
            movements.push_back(std::move(m));
            continue;
        }
        if (movements.empty())
            throw SourceError(file, line.line, "a track before any movement");
        Movement& m = movements.back();
        if (w[0] == "event") {
            if (w.size() < 3 || w.size() > 4)
                throw SourceError(file, line.line, "an event is 'event FRAME NAME [BONE]'");
            m.events.push_back({static_cast<int>(number(w[1], line)), w[2], w.size() == 4 ? w[3] : ""});
            continue;
        }
        // BONE: key | key | ...
        std::string text;
        for (size_t k = 1; k < w.size(); ++k) text += w[k] + " ";
        // The colon must touch the bone's name; `arm : 0 rot=5` is refused.
        if (w[0].back() != ':')
            throw SourceError(file, line.line, "a track is 'BONE: FRAME key=value ... | FRAME ...'");
        std::vector<Key> keys = readKeys(text, line);
        // Keyframes are measured against the length written in the motion file, before any rig
        // stretches it. Event frames are checked later, in `checkAgainstRig`.
        checkFrames(keys, m.duration, line);
        std::string bone = w[0].substr(0, w[0].size() - 1);
        // For `tail?:` the colon is already gone, so dropping the question mark leaves the bone
        // `tail`. Its name goes into `optional`, which lets `vary` remove the track for a rig
        // without that bone.
        if (!bone.empty() && bone.back() == '?') {  // `BONE?:` moves the bone where a rig has it
            bone.pop_back();
            m.optional.insert(bone);
        }
        m.bones.emplace_back(bone, std::move(keys));
    }
    return movements;
}

/// The motion as this rig plays it: lengths set in seconds stretch the keyframes and events.
void vary(std::vector<Movement>& movements, const Rig& rig, const fs::path& rigFile) {
    for (auto& m : movements) {
        auto length = rig.lengths.find(m.name);
        // A movement of zero frames cannot be stretched, as the scale divides by its duration.
        if (length != rig.lengths.end() && m.duration > 0) {
            int frames = static_cast<int>(std::lround(length->second * rig.frameRate));
            auto stretch = [&](int f) {
                // With a length of 1.5 seconds at 24 frames a second, a 20-frame movement becomes
                // 36 frames and its keyframe 5 moves to 5 * 36 / 20 = 9. Frame 0 stays, and the
                // last frame lands on the new end.
                return static_cast<int>(std::lround(double(f) * frames / m.duration));
            };
            for (auto& [bone, keys] : m.bones)
                for (auto& k : keys) k.frame = stretch(k.frame);
            for (auto& e : m.events) e.frame = stretch(e.frame);
            m.duration = frames;
        }
        // The motion's events are cleared before the rig's own are added, so `noevents` together
        // with `event` lines replaces them.
        if (rig.clearEvents.count(m.name))
            m.events.clear();
        for (const auto& [movement, event] : rig.events)
            if (movement == m.name)
                m.events.push_back(event);
        // Only tracks marked optional are dropped. A plain track of a bone the rig lacks stays in,
        // for `checkAgainstRig` to report.
        std::erase_if(m.bones, [&](const auto& track) {
            if (!m.optional.count(track.first))
                return false;
            for (const auto& b : rig.bones)
                if (b.name == track.first)
                    return false;
            return true;
        });
        // The rig's own tracks replace the plan's track of their bone, or add one.
        for (const auto& track : rig.tracks) {
            if (track.movement != m.name)
                continue;
            // The rig's own tracks are not stretched: their frames already count in the movement's
            // new duration.
            checkFrames(track.keys, m.duration, track.at);
            auto same = std::find_if(m.bones.begin(), m.bones.end(),
                                     [&](const auto& t) { return t.first == track.bone; });
            if (same != m.bones.end())
                same->second = track.keys;
            else
                m.bones.emplace_back(track.bone, track.keys);
            bool known = false;
            for (const auto& b : rig.bones) known = known || b.name == track.bone;
            if (!known)
                throw SourceError(track.at.file, track.at.line,
                                  "a track of bone '" + track.bone + "', which the rig lacks");
        }
    }
    // The loop above only looks up names from the side of the movements, so a length or track for
    // a movement that does not exist would pass unnoticed. These two checks catch it.
    auto known = [&](const std::string& name) {
        for (const auto& m : movements)
            if (m.name == name)
                return true;
        return false;
    };
    for (const auto& [name, seconds] : rig.lengths)
        if (!known(name))
            throw SourceError(rigFile, 0, "its motion has no movement '" + name + "'");
    for (const auto& track : rig.tracks)
        if (!known(track.movement))
            throw SourceError(track.at.file, track.at.line,
                              "its motion has no movement '" + track.movement + "'");
}

/// A track that sets `z` passes its bone behind or in front of others. The armature's drawing order is
/// fixed per bone, so each other order a bone takes becomes a twin: a child of the bone at its joint with
/// its displays, drawn at that order, showing while the bone's keyframes say so while the bone itself shows
/// nothing. A keyframe without `z` is at the bone's own order; the order changes at keyframes, as the
/// display does.
void applyDrawOrder(Rig& rig, std::vector<Movement>& movements) {
    for (size_t index = 0; index < rig.bones.size(); ++index) {
        // A copy, not a reference: inserting twins below can move the bones in memory.
        const std::string name = rig.bones[index].name;
        // The set removes duplicates and sorts the orders, and twins and their keyframes are
        // matched up by that ascending order.
        std::set<int> orders;
        for (const auto& m : movements)
            for (const auto& [bone, keys] : m.bones)
                if (bone == name)
                    for (const auto& k : keys)
                        if (k.values.count("z") && static_cast<int>(k.values.at("z")) != rig.bones[index].z)
                            orders.insert(static_cast<int>(k.values.at("z")));
        if (orders.empty())
            continue;
        const BoneSource original = rig.bones[index];
        std::vector<std::string> twins;
        for (int order : orders) {
            BoneSource twin;
            // A bone `arm` that also needs order 5 gets the twin `arm@z5`.
            twin.name = name + "@z" + std::to_string(order);
            twin.parent = name;
            twin.displays = original.displays;
            twin.z = order;
            // Hidden at rest, so a twin shows nothing in movements that give it no track.
            twin.rest.display = -1;
            twins.push_back(twin.name);
            // `twins.size()` already counts this twin, so the first goes to `index + 1`, the next
            // to `index + 2`. The bone keeps its index and stays ahead of its children.
            rig.bones.insert(rig.bones.begin() + static_cast<long>(index + twins.size()), twin);
        }
        for (auto& m : movements) {
            auto track =
                std::find_if(m.bones.begin(), m.bones.end(), [&](const auto& t) { return t.first == name; });
            if (track == m.bones.end())
                continue;
            bool reorders = std::any_of(track->second.begin(), track->second.end(), [&](const Key& k) {
                auto z = k.values.find("z");
                return z != k.values.end() && static_cast<int>(z->second) != original.z;
            });
            // Here `z` only repeats the bone's own order, so the keyframes need no twin and simply
            // lose the value.
            if (!reorders) {
                for (auto& k : track->second) k.values.erase("z");
                continue;
            }
            std::map<int, std::vector<Key>> twinKeys;
            for (auto& k : track->second) {
                int order = original.z;
                if (auto z = k.values.find("z"); z != k.values.end())
                    order = static_cast<int>(z->second);
                k.values.erase("z");
                // Taken before the bone's own `show` is overwritten below, since the twin has to
                // show what the bone would have shown.
                int display = poseAt(original, k).display;
                for (int other : orders) {
                    // Each twin gets a keyframe at each frame of the bone's track, so that it also
                    // switches off again. For a bone at z 2 with keyframes 0, 10 with `z=7` and
                    // 20, the twin shows -1, the bone's display, then -1, while the bone hides at
                    // 10 only.
                    Key twinKey{k.frame, {{"show", other == order ? display : -1}}, "linear"};
                    if (auto alpha = k.values.find("alpha"); alpha != k.values.end())
                        twinKey.values["alpha"] = alpha->second;
                    twinKeys[other].push_back(twinKey);
                }
                if (order != original.z)
                    k.values["show"] = -1;
            }
            size_t t = 0;
            // Appending can reallocate `m.bones` and invalidate `track`, so it waits until the
            // bone's keyframes are finished.
            for (int order : orders) m.bones.emplace_back(twins[t++], twinKeys[order]);
        }
        // Steps over the twins just inserted, so the loop goes on with the next bone of the rig.
        index += twins.size();
    }
}

// Writes the values that differ from neutral (0, scale 1, opacity 255), or every value when `all`
// is set. `rest` serves only to decide whether the display is written. Nearly whole numbers become
// integers and others keep three decimals: 12.34567 is written as 12.346.
void putPose(Json& out, const Pose& p, const Pose& rest, bool all) {
    auto put = [&](const char* name, double value, double restValue) {
        if (all || std::abs(value - restValue) > 1e-9)
            out[name] = std::abs(value - std::round(value)) < 1e-9 ? Json(std::lround(value))
                                                                   : Json(std::round(value * 1000) / 1000);
    };
    put("x", p.x, 0);
    put("y", p.y, 0);
    put("rotation", p.rotation, 0);
    put("scaleX", p.scaleX, 1);
    put("scaleY", p.scaleY, 1);
    put("skewX", p.skewX, 0);
    put("skewY", p.skewY, 0);
    if (all || p.opacity != 255)
        out["opacity"] = std::lround(p.opacity);
    if (all || p.display != rest.display)
        out["display"] = p.display;
}

// Builds the exported document. Keyframes are written as full poses, with the rest pose already
// applied, not as the offsets of the source. Keys appear in the file in the order they are
// inserted here.
Json armatureJson(const Rig& rig, const std::vector<Movement>& movements, const std::string& atlas) {
    Json out;
    out["armature"] = rig.name;
    out["frameRate"] = rig.frameRate;
    out["atlases"] = Json::array({{{"plist", atlas + ".plist"}, {"image", atlas + ".png"}}});
    Json bones = Json::array();
    for (const auto& b : rig.bones) {
        Json bone = {{"name", b.name}};
        if (!b.parent.empty())
            bone["parent"] = b.parent;
        Json displays = Json::array();
        // Must match the frame names that `bakeRig` gives the parts, `rig/part.png`, or the
        // armature would not find its pictures in the atlas.
        for (const auto& d : b.displays) displays.push_back(rig.name + "/" + d + ".png");
        if (!displays.empty())
            bone["displays"] = displays;
        bone["z"] = b.z;
        putPose(bone, b.rest, Pose{}, false);
        bones.push_back(bone);
    }
    out["bones"] = bones;
    Json list = Json::array();
    for (const auto& m : movements) {
        Json movement = {{"name", m.name}, {"duration", m.duration}, {"loop", m.loop}, {"blend", m.blend}};
        Json tracks = Json::object();
        for (const auto& [name, keys] : m.bones) {
            // Used without a null test: `checkAgainstRig` has confirmed the bones of the tracks,
            // and `applyDrawOrder` adds each twin to the rig as well as to the movements.
            const BoneSource* bone = findBone(rig, name);
            Json track = Json::array();
            for (const auto& k : keys) {
                Json key = {{"frame", k.frame}};
                putPose(key, poseAt(*bone, k), bone->rest, false);
                if (!key.contains("display"))  // keyframes always say which display they show
                    key["display"] = poseAt(*bone, k).display;
                key["easing"] = k.easing;
                track.push_back(key);
            }
            tracks[name] = track;
        }
        movement["bones"] = tracks;
        Json events = Json::array();
        for (const auto& e : m.events) {
            Json event = {{"frame", e.frame}, {"name", e.name}};
            if (!e.bone.empty())
                event["bone"] = e.bone;
            events.push_back(event);
        }
        if (!events.empty())
            movement["events"] = events;
        list.push_back(movement);
    }
    out["movements"] = list;
    return out;
}

// Confirms that displays exist in the parts sheet and that tracks and events name bones of the
// rig. It belongs after `vary`, which drops optional tracks and settles durations, and before the
// export, which relies on it. Errors in a movement point at the line that opens it.
void checkAgainstRig(const Rig& rig, const std::vector<Movement>& movements, const SheetSource& parts,
                     const fs::path& rigFile) {
    std::set<std::string> frames;
    for (const auto& f : parts.frames) frames.insert(f.id);
    for (const auto& b : rig.bones)
        for (const auto& d : b.displays)
            if (!frames.count(d))
                throw SourceError(
                    rigFile, 0,
                    "bone '" + b.name + "' shows '" + d + "', which " + parts.file.string() + " lacks");
    for (const auto& m : movements) {
        for (const auto& [name, keys] : m.bones) {
            const BoneSource* bone = findBone(rig, name);
            if (!bone)
                throw SourceError(m.at.file, m.at.line,
                                  "movement '" + m.name + "' moves bone '" + name + "', which rig '" +
                                      rig.name + "' lacks");
            for (const auto& k : keys) {
                int show = poseAt(*bone, k).display;
                // -1 means showing nothing; otherwise the number indexes the bone's displays, so a
                // bone with two takes 0 or 1.
                if (show < -1 || show >= static_cast<int>(bone->displays.size()))
                    throw SourceError(m.at.file, m.at.line,
                                      "movement '" + m.name + "' shows display " + std::to_string(show) +
                                          " of bone '" + name + "'");
            }
        }
        for (const auto& e : m.events) {
            if (e.frame < 0 || e.frame > m.duration)
                throw SourceError(m.at.file, m.at.line,
                                  "event '" + e.name + "' lies outside movement '" + m.name + "'");
            if (!e.bone.empty() && !findBone(rig, e.bone))
                throw SourceError(m.at.file, m.at.line, "event '" + e.name + "' names no bone of the rig");
        }
    }
}

/// A part that shares its id with a shape of the shared library is drawn as that shape, which lives in
/// `<defs>` and shows nothing; the part would bake empty.
void checkAgainstLibrary(const SheetSource& parts, const std::string& library) {
    if (library.empty())
        return;
    pugi::xml_document doc;
    if (!doc.load_buffer(library.data(), library.size()))
        return;  // readSheet has already reported a broken library
    std::set<std::string> defined;
    // Ids count at any depth of the library, not only directly under `<defs>`.
    for (auto node : doc.select_nodes("//*[@id]")) defined.insert(node.node().attribute("id").value());
    for (const auto& frame : parts.frames)
        if (defined.count(frame.id))
            throw SourceError(parts.file, frame.line,
                              "the part id '" + frame.id +
                                  "', which the shared library defines, draws the library's shape, which is "
                                  "nothing: rename the part");
}

}  // namespace

// Returns null when the rig has no such bone. The pointer leads into `rig.bones`, so it lasts only
// until a bone is added, as `applyDrawOrder` does.
const BoneSource* findBone(const Rig& rig, const std::string& name) {
    for (const auto& b : rig.bones)
        if (b.name == name)
            return &b;
    return nullptr;
}

/// The movement that a line of the rig (a plant, a reach) names; a source error at that line when none has
/// that name.
Movement* movementNamed(std::vector<Movement>& movements, const std::string& name, const Words& at) {
    auto m =
        std::find_if(movements.begin(), movements.end(), [&](const Movement& mm) { return mm.name == name; });
    if (m == movements.end())
        throw SourceError(at.file, at.line, "its motion has no movement '" + name + "'");
    // Points into `movements` and is valid only while that vector does not grow.
    return &*m;
}

// Lays a keyframe over the rest pose: position, rotation and skew are added, scales multiplied,
// opacity and display replaced. With a rest rotation of 30 and scale of 0.5, `rot=-10 sx=2` gives
// 20 and 1. A field the keyframe leaves out keeps its rest value.
Pose poseAt(const BoneSource& bone, const Key& key) {
    Pose p = bone.rest;
    auto get = [&](const char* name, double fallback) {
        auto it = key.values.find(name);
        return it == key.values.end() ? fallback : it->second;
    };
    p.x += get("x", 0);
    p.y += get("y", 0);
    p.rotation += get("rot", 0);
    p.scaleX *= get("sx", 1);
    p.scaleY *= get("sy", 1);
    p.skewX += get("skx", 0);
    p.skewY += get("sky", 0);
    p.opacity = get("alpha", p.opacity);
    p.display = static_cast<int>(get("show", p.display));
    return p;
}

}  // namespace bake::rig

namespace bake {

// Blends two poses, `p` at 0 and `q` at 1; `t` may leave that range, as the back easings do. The
// display cannot be blended and stays that of `p`. Rotation runs through the plain numbers, not
// the shorter way round: halfway from 350 to 10 is 180.
Pose mix(const Pose& p, const Pose& q, double t) {
    auto between = [t](double u, double v) { return u + (v - u) * t; };
    Pose out = p;
    out.x = between(p.x, q.x);
    out.y = between(p.y, q.y);
    out.rotation = between(p.rotation, q.rotation);
    out.scaleX = between(p.scaleX, q.scaleX);
    out.scaleY = between(p.scaleY, q.scaleY);
    out.skewX = between(p.skewX, q.skewX);
    out.skewY = between(p.skewY, q.skewY);
    out.opacity = between(p.opacity, q.opacity);
    return out;
}

// The bone's transform in its parent's space, y up: scale and skew first, then rotation, then the
// move to its position. Angles are in degrees. At rotation 90 with no skew and scale 1, the x axis
// goes to (0, -1) and the y axis to (1, 0), which is a clockwise quarter turn.
cairo_matrix_t local(const Pose& p) {
    constexpr double kRad = 3.14159265358979323846 / 180;
    double c = std::cos(p.rotation * kRad), s = std::sin(p.rotation * kRad);
    double tx = std::tan(p.skewX * kRad), ty = std::tan(p.skewY * kRad);
    // Columns: where the x and y axes go.
    double ax = p.scaleX, ay = p.scaleX * ty, bx = p.scaleY * tx, by = p.scaleY;
    cairo_matrix_t m;
    // Clockwise in y up: (x, y) -> (x c + y s, -x s + y c).
    cairo_matrix_init(&m, ax * c + ay * s, -ax * s + ay * c, bx * c + by * s, -bx * s + by * c, p.x, p.y);
    return m;
}

// Turns linear progress from 0 to 1 into eased progress. Apart from `hold`, which stays at 0, the
// curves start at 0 and end at 1. `linear` has no branch and falls through to the last line, as
// would an unknown name. The names must agree with `kEasings`, which decides what a source file
// may use.
double ease(const std::string& easing, double t) {
    constexpr double kPi = 3.14159265358979323846, kBack = 1.70158;
    if (easing == "hold")
        return 0;
    if (easing == "sineIn")
        return 1 - std::cos(t * kPi / 2);
    if (easing == "sineOut")
        return std::sin(t * kPi / 2);
    if (easing == "sineInOut")
        return -(std::cos(kPi * t) - 1) / 2;
    if (easing == "quadIn")
        return t * t;
    if (easing == "quadOut")
        return 1 - (1 - t) * (1 - t);
    if (easing == "quadInOut")
        return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
    if (easing == "cubicIn")
        return t * t * t;
    if (easing == "cubicOut")
        return 1 - std::pow(1 - t, 3);
    if (easing == "cubicInOut")
        return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
    // The back curves overshoot: at `t` 0.5, `backIn` is about -0.088 and `backOut` about 1.088.
    if (easing == "backIn")
        return (kBack + 1) * t * t * t - kBack * t * t;
    if (easing == "backOut")
        return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
    return t;
}

// Names the parts sheet and the motion that a rig refers to, without testing that they exist. The
// rig is parsed in full, so a mistake in it throws here too.
std::vector<fs::path> rigInputs(const fs::path& rigFile, const fs::path& rigs) {
    rig::Rig rig = rig::readRig(rigFile);
    return {rig.parts, rigs / rig.motion};
}

std::vector<fs::path> bakeRig(const fs::path& rigFile, const fs::path& rigs, const fs::path& output,
                              const std::string& library, const fs::path& libraryFile, const fs::path& assets,
                              const fs::path& contact) {
    rig::Rig rig = rig::readRig(rigFile);
    // The output path, not the rig file's name, decides what the armature, its frames and its
    // atlas are called.
    rig.name = output.filename().string();
    if (!fs::exists(rig.parts))
        throw SourceError(rigFile, 0, "no parts sheet " + rig.parts.string());
    fs::path motionFile = rigs / rig.motion;
    if (!fs::exists(motionFile))
        throw SourceError(rigFile, 0, "no motion " + motionFile.string());
    auto movements = rig::readMotion(motionFile);
    rig::vary(movements, rig, rigFile);

    // For the output `units/hero` the atlas is `units/hero0`; the JSON refers to it by its last
    // part only, `hero0.plist` and `hero0.png`.
    fs::path atlas = output.parent_path() / (rig.name + "0");
    SheetSource parts = readSheet(rig.parts, atlas, library, libraryFile);
    rig::checkAgainstLibrary(parts, library);
    // The checks come before the steps that rewrite keyframes, so errors concern what the sources
    // say. Draw order goes last, because its twins copy displays and opacity from the finished
    // keyframes and would miss later changes.
    rig::checkAgainstRig(rig, movements, parts, rigFile);
    rig::applyPlants(rig, movements);
    rig::applyReaches(rig, movements);
    rig::applyDrawOrder(rig, movements);
    for (auto& f : parts.frames) {
        // Renamed only after the checks, and before the sheet is baked, so that the atlas carries
        // the names the armature's displays use. Parts without a box of their own are marked as
        // centred.
        f.name = rig.name + "/" + f.id + ".png";
        f.centred = !f.hasBox;
    }
    std::vector<fs::path> written = bakeSheet(parts, CaptionTable{}, CaptionFonts{}, assets, contact);
    fs::path json = output;
    // Appends to the name, where `replace_extension` would cut a name containing a dot.
    json += ".ExportJson";
    writeFile(assets / json, rig::armatureJson(rig, movements, atlas.filename().string()).dump(1) + "\n");
    // The returned list holds the JSON by its path relative to `assets`. The movement strips drawn
    // below go to the contact folder and are not added to the list.
    written.push_back(json);
    fs::path strips = contact / output;
    strips += "_movements.png";
    rig::writeStrips(rig, movements, renderPictures(parts), strips);
    return written;
}

}  // namespace bake
