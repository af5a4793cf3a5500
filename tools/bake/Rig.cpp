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

#include "Raster.h"
#include "Sheet.h"

namespace bake {

namespace {

using Json = nlohmann::ordered_json;

struct Words {
    fs::path file;
    int line = 0;
    std::vector<std::string> words;
};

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
        if (indents)
            indents->push_back(static_cast<int>(content.find_first_not_of(' ')));
        lines.push_back(std::move(line));
    }
    return lines;
}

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

struct BoneSource {
    std::string name, parent;
    std::vector<std::string> displays;
    int z = 0;
    Pose rest;
};

struct Key {
    int frame = 0;
    std::map<std::string, double> values;  // offsets from the rest pose (x, y, rot, skx, sky), factors (sx,
                                           // sy), or absolute (alpha, show)
    std::string easing = "linear";
};

struct EventSource {
    int frame = 0;
    std::string name, bone;
};

struct Movement {
    std::string name;
    int duration = 0;
    bool loop = false;
    int blend = 0;
    std::vector<std::pair<std::string, std::vector<Key>>> bones;
    std::set<std::string> optional;  // tracks of bones that only some rigs of the plan have
    std::vector<EventSource> events;
    Words at;
};

/// A point of a bone (a foot's sole) that stays where it stands at rest through a movement.
struct PlantSource {
    std::string movement, bone;
    double x = 0, y = 0;
    Words at;
};

/// A hand that holds on to a point of another bone (the second hand on a hilt, on a shaft): the arm bends at
/// its elbow so that the hand's point lies on that point through a movement.
struct ReachSource {
    std::string movement, fore, target;
    double hx = 0, hy = 0, x = 0, y = 0;
    Words at;
};

/// A rig's own track of one bone in one movement of its plan, in the frames the rig plays.
struct TrackSource {
    std::string movement, bone;
    std::vector<Key> keys;
    Words at;
};

struct Rig {
    std::string name;
    fs::path parts, motion;
    double frameRate = 60;
    std::vector<BoneSource> bones;
    std::map<std::string, double> lengths;  // movement -> seconds
    std::vector<std::pair<std::string, EventSource>> events;
    std::set<std::string> clearEvents;
    std::vector<TrackSource> tracks;
    std::vector<PlantSource> plants;
    std::vector<ReachSource> reaches;
};

const std::set<std::string> kEasings = {"linear",     "hold",    "sineIn",    "sineOut", "sineInOut",
                                        "quadIn",     "quadOut", "quadInOut", "cubicIn", "cubicOut",
                                        "cubicInOut", "backIn",  "backOut"};

Key readKey(const std::string& text, const Words& at);
std::vector<Key> readKeys(const std::string& text, const Words& at);

Rig readRig(const fs::path& file) {
    Rig rig;
    rig.name = file.stem().string();
    for (const auto& line : readWords(file)) {
        const auto& w = line.words;
        if (w[0] == "parts" && w.size() == 2) {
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
                    for (const auto& part : splitFields(value, ',')) bone.displays.push_back(part);
                } else {
                    throw SourceError(file, line.line, "a bone has no '" + key + "'");
                }
            }
            rig.bones.push_back(std::move(bone));
        } else if (w[0] == "length" && w.size() == 3) {
            rig.lengths[w[1]] = number(w[2], line);
        } else if (w[0] == "event" && (w.size() == 4 || w.size() == 5)) {
            rig.events.push_back(
                {w[1], {static_cast<int>(number(w[2], line)), w[3], w.size() == 5 ? w[4] : ""}});
        } else if (w[0] == "noevents" && w.size() == 2) {
            rig.clearEvents.insert(w[1]);
        } else if (w[0] == "plant" && w.size() == 4) {
            auto [x, y] = pair(w[3], line);
            rig.plants.push_back({w[1], w[2], x, y, line});
        } else if (w[0] == "reach" && w.size() == 6) {
            auto [hx, hy] = pair(w[3], line);
            auto [x, y] = pair(w[5], line);
            rig.reaches.push_back({w[1], w[2], w[4], hx, hy, x, y, line});
        } else if (w[0] == "track" && w.size() >= 4 && w[2].size() > 1 && w[2].back() == ':') {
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
        if (keys.size() > 1 && keys.back().frame <= keys[keys.size() - 2].frame)
            throw SourceError(at.file, at.line, "keyframes must be in increasing frame order");
    }
    return keys;
}

void checkFrames(const std::vector<Key>& keys, int duration, const Words& at) {
    for (const auto& k : keys)
        if (k.frame < 0 || k.frame > duration)
            throw SourceError(at.file, at.line,
                              "keyframe " + std::to_string(k.frame) + " lies outside the movement's 0.." +
                                  std::to_string(duration));
}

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
        if (w[0].back() != ':')
            throw SourceError(file, line.line, "a track is 'BONE: FRAME key=value ... | FRAME ...'");
        std::vector<Key> keys = readKeys(text, line);
        checkFrames(keys, m.duration, line);
        std::string bone = w[0].substr(0, w[0].size() - 1);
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
        if (length != rig.lengths.end() && m.duration > 0) {
            int frames = static_cast<int>(std::lround(length->second * rig.frameRate));
            auto stretch = [&](int f) {
                return static_cast<int>(std::lround(double(f) * frames / m.duration));
            };
            for (auto& [bone, keys] : m.bones)
                for (auto& k : keys) k.frame = stretch(k.frame);
            for (auto& e : m.events) e.frame = stretch(e.frame);
            m.duration = frames;
        }
        if (rig.clearEvents.count(m.name))
            m.events.clear();
        for (const auto& [movement, event] : rig.events)
            if (movement == m.name)
                m.events.push_back(event);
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
    return &*m;
}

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

/// A track that sets `z` passes its bone behind or in front of others. The armature's drawing order is
/// fixed per bone, so each other order a bone takes becomes a twin: a child of the bone at its joint with
/// its displays, drawn at that order, showing while the bone's keyframes say so while the bone itself shows
/// nothing. A keyframe without `z` is at the bone's own order; the order changes at keyframes, as the
/// display does.
void applyDrawOrder(Rig& rig, std::vector<Movement>& movements) {
    for (size_t index = 0; index < rig.bones.size(); ++index) {
        const std::string name = rig.bones[index].name;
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
            twin.name = name + "@z" + std::to_string(order);
            twin.parent = name;
            twin.displays = original.displays;
            twin.z = order;
            twin.rest.display = -1;
            twins.push_back(twin.name);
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
                int display = poseAt(original, k).display;
                for (int other : orders) {
                    Key twinKey{k.frame, {{"show", other == order ? display : -1}}, "linear"};
                    if (auto alpha = k.values.find("alpha"); alpha != k.values.end())
                        twinKey.values["alpha"] = alpha->second;
                    twinKeys[other].push_back(twinKey);
                }
                if (order != original.z)
                    k.values["show"] = -1;
            }
            size_t t = 0;
            for (int order : orders) m.bones.emplace_back(twins[t++], twinKeys[order]);
        }
        index += twins.size();
    }
}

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

// ---- contact strips --------------------------------------------------------------------------------------

Pose sample(const BoneSource& bone, const std::vector<Key>* keys, double frame) {
    if (!keys || keys->empty())
        return bone.rest;
    if (frame <= keys->front().frame)
        return poseAt(bone, keys->front());
    for (size_t i = 0; i + 1 < keys->size(); ++i) {
        const Key& a = (*keys)[i];
        const Key& b = (*keys)[i + 1];
        if (frame >= b.frame)
            continue;
        double t = ease(a.easing, (frame - a.frame) / double(b.frame - a.frame));
        Pose p = poseAt(bone, a), q = poseAt(bone, b);
        return mix(p, q, t);
    }
    return poseAt(bone, keys->back());
}

/// Every bone's transform in the rig's space at `frame` of the movement.
std::map<std::string, cairo_matrix_t> worldAt(const Rig& rig, const Movement& m, double frame) {
    std::map<std::string, cairo_matrix_t> world;
    for (const auto& bone : rig.bones) {
        const std::vector<Key>* keys = nullptr;
        for (const auto& [name, track] : m.bones)
            if (name == bone.name)
                keys = &track;
        cairo_matrix_t matrix = local(sample(bone, keys, frame));
        if (!bone.parent.empty())
            cairo_matrix_multiply(&matrix, &matrix, &world.at(bone.parent));
        world[bone.name] = matrix;
    }
    return world;
}

/// A planted point keeps its place: every second frame its bone turns about its joint so that the point
/// lies where it does in the rest pose, in the direction of that place (a leg keeps its length, so a foot
/// under hips that sink or rise a little lifts or sinks as little). Its place, scale, shear, opacity and
/// display are kept; a `z` is not.
void applyPlants(const Rig& rig, std::vector<Movement>& movements) {
    constexpr double kDeg = 180 / 3.14159265358979323846;
    Movement still;
    for (const auto& plant : rig.plants) {
        Movement* m = movementNamed(movements, plant.movement, plant.at);
        const BoneSource* bone = findBone(rig, plant.bone);
        if (!bone)
            throw SourceError(plant.at.file, plant.at.line, "no bone '" + plant.bone + "' to plant");
        double tx = plant.x, ty = plant.y;
        cairo_matrix_t rest = worldAt(rig, still, 0).at(bone->name);
        cairo_matrix_transform_point(&rest, &tx, &ty);
        auto track = std::find_if(m->bones.begin(), m->bones.end(),
                                  [&](const auto& t) { return t.first == bone->name; });
        const std::vector<Key>* old = track == m->bones.end() ? nullptr : &track->second;
        std::vector<Key> keys;
        for (int frame = 0;; frame = std::min(frame + 2, m->duration)) {
            Pose p = sample(*bone, old, frame);
            double x = tx, y = ty;
            if (!bone->parent.empty()) {
                cairo_matrix_t parent = worldAt(rig, *m, frame).at(bone->parent);
                if (cairo_matrix_invert(&parent) == CAIRO_STATUS_SUCCESS)
                    cairo_matrix_transform_point(&parent, &x, &y);
            }
            // Turning clockwise by r takes the point's own direction a to a - r.
            double own = std::atan2(plant.y * p.scaleY, plant.x * p.scaleX) * kDeg;
            double turn = own - std::atan2(y - p.y, x - p.x) * kDeg;
            turn += 360 * std::round((p.rotation - turn) / 360);
            Key key{frame, {}, "linear"};
            key.values = {{"x", p.x - bone->rest.x},
                          {"y", p.y - bone->rest.y},
                          {"rot", turn - bone->rest.rotation},
                          {"sx", p.scaleX / bone->rest.scaleX},
                          {"sy", p.scaleY / bone->rest.scaleY},
                          {"skx", p.skewX - bone->rest.skewX},
                          {"sky", p.skewY - bone->rest.skewY},
                          {"alpha", p.opacity},
                          {"show", p.display}};
            keys.push_back(key);
            if (frame == m->duration)
                break;
        }
        if (track == m->bones.end())
            m->bones.emplace_back(bone->name, std::move(keys));
        else
            track->second = std::move(keys);
    }
}

/// A reaching hand holds its point: every frame the arm (the hand's bone and its parent, the upper arm)
/// turns at the shoulder and the elbow so that the hand's point lies on the target's point, the elbow
/// bending to the side it bends to in the movement as written. Out of reach the arm points at the target.
/// Places, scales, shears, opacities, displays and drawing orders are kept.
void applyReaches(const Rig& rig, std::vector<Movement>& movements) {
    constexpr double kDeg = 180 / 3.14159265358979323846;
    for (const auto& reach : rig.reaches) {
        Movement* m = movementNamed(movements, reach.movement, reach.at);
        const BoneSource* fore = findBone(rig, reach.fore);
        if (!fore)
            throw SourceError(reach.at.file, reach.at.line, "no bone '" + reach.fore + "' to reach with");
        const BoneSource* upper = fore->parent.empty() ? nullptr : findBone(rig, fore->parent);
        if (!upper)
            throw SourceError(reach.at.file, reach.at.line, "the hand '" + reach.fore + "' has no upper arm");
        if (!findBone(rig, reach.target))
            throw SourceError(reach.at.file, reach.at.line, "no bone '" + reach.target + "' to reach for");
        auto trackOf = [&](const BoneSource& bone) -> std::vector<Key>* {
            for (auto& [name, keys] : m->bones)
                if (name == bone.name)
                    return &keys;
            return nullptr;
        };
        const std::vector<Key> noKeys;
        const std::vector<Key> upperOld = trackOf(*upper) ? *trackOf(*upper) : noKeys;
        const std::vector<Key> foreOld = trackOf(*fore) ? *trackOf(*fore) : noKeys;
        auto keyOf = [](const BoneSource& bone, const Pose& p, int frame, double rotation) {
            Key key{frame, {}, "linear"};
            key.values = {{"x", p.x - bone.rest.x},
                          {"y", p.y - bone.rest.y},
                          {"rot", rotation - bone.rest.rotation},
                          {"sx", p.scaleX / bone.rest.scaleX},
                          {"sy", p.scaleY / bone.rest.scaleY},
                          {"skx", p.skewX - bone.rest.skewX},
                          {"sky", p.skewY - bone.rest.skewY},
                          {"alpha", p.opacity},
                          {"show", p.display}};
            return key;
        };
        // A drawing order written in the arm's track holds from its keyframe to the next, as it would have.
        auto keepOrder = [](const std::vector<Key>& written, int frame, Key& key) {
            const Key* from = nullptr;
            for (const Key& k : written)
                if (k.frame <= frame)
                    from = &k;
            if (from && from->values.count("z"))
                key.values["z"] = from->values.at("z");
        };
        std::vector<Key> upperKeys, foreKeys;
        for (int frame = 0; frame <= m->duration; ++frame) {
            std::map<std::string, cairo_matrix_t> world = worldAt(rig, *m, frame);
            Pose pu = sample(*upper, upperOld.empty() ? nullptr : &upperOld, frame);
            Pose pf = sample(*fore, foreOld.empty() ? nullptr : &foreOld, frame);
            // The target's point and the elbow as written, in the space of the upper arm's parent.
            double tx = reach.x, ty = reach.y;
            cairo_matrix_transform_point(&world.at(reach.target), &tx, &ty);
            double ex = 0, ey = 0;
            cairo_matrix_transform_point(&world.at(fore->name), &ex, &ey);
            if (!upper->parent.empty()) {
                cairo_matrix_t parent = world.at(upper->parent);
                if (cairo_matrix_invert(&parent) == CAIRO_STATUS_SUCCESS) {
                    cairo_matrix_transform_point(&parent, &tx, &ty);
                    cairo_matrix_transform_point(&parent, &ex, &ey);
                }
            }
            const double l1 = std::hypot(pf.x * pu.scaleX, pf.y * pu.scaleY);
            const double l2 = std::hypot(reach.hx * pf.scaleX * pu.scaleX, reach.hy * pf.scaleY * pu.scaleY);
            double dx = tx - pu.x, dy = ty - pu.y;
            double d = std::hypot(dx, dy);
            const double towards = std::atan2(dy, dx);
            d = std::clamp(d, std::abs(l1 - l2) + 1e-6, l1 + l2 - 1e-6);
            const double bend = std::acos(std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0, 1.0));
            // The elbow bends to the side of the line from shoulder to target where the written one lies.
            const double side = (dx * (ey - pu.y) - dy * (ex - pu.x)) >= 0 ? 1 : -1;
            const double elbow = towards + side * bend;
            const double elbowX = pu.x + l1 * std::cos(elbow), elbowY = pu.y + l1 * std::sin(elbow);
            const double handX = pu.x + d * std::cos(towards), handY = pu.y + d * std::sin(towards);
            // Turning clockwise by r takes a bone's own direction a to a - r.
            double upperTurn = std::atan2(pf.y * pu.scaleY, pf.x * pu.scaleX) * kDeg - elbow * kDeg;
            upperTurn += 360 * std::round((pu.rotation - upperTurn) / 360);
            const double handIn = std::atan2(handY - elbowY, handX - elbowX) * kDeg + upperTurn;
            double foreTurn = std::atan2(reach.hy * pf.scaleY, reach.hx * pf.scaleX) * kDeg - handIn;
            foreTurn += 360 * std::round((pf.rotation - foreTurn) / 360);
            upperKeys.push_back(keyOf(*upper, pu, frame, upperTurn));
            foreKeys.push_back(keyOf(*fore, pf, frame, foreTurn));
            keepOrder(upperOld, frame, upperKeys.back());
            keepOrder(foreOld, frame, foreKeys.back());
        }
        for (auto [bone, keys] : {std::pair{upper, &upperKeys}, std::pair{fore, &foreKeys}}) {
            if (std::vector<Key>* track = trackOf(*bone))
                *track = std::move(*keys);
            else
                m->bones.emplace_back(bone->name, std::move(*keys));
        }
    }
}

void drawPose(cairo_t* cr, const Rig& rig, const Movement& m,
              const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures, double frame) {
    std::map<std::string, cairo_matrix_t> world;
    std::vector<std::tuple<int, size_t, const BoneSource*, Pose>> order;
    for (size_t i = 0; i < rig.bones.size(); ++i) {
        const auto& bone = rig.bones[i];
        const std::vector<Key>* keys = nullptr;
        for (const auto& [name, track] : m.bones)
            if (name == bone.name)
                keys = &track;
        Pose p = sample(bone, keys, frame);
        cairo_matrix_t matrix = local(p);
        if (!bone.parent.empty())
            cairo_matrix_multiply(&matrix, &matrix, &world.at(bone.parent));
        world[bone.name] = matrix;
        order.emplace_back(bone.z, i, &bone, p);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    for (const auto& [z, index, bone, pose] : order) {
        if (pose.display < 0 || pose.display >= static_cast<int>(bone->displays.size()))
            continue;
        auto picture =
            pictures.find(rig.name + "/" + bone->displays[static_cast<size_t>(pose.display)] + ".png");
        if (picture == pictures.end())
            continue;
        // A bone scaled to nothing draws nothing; cairo would refuse the matrix and draw no more.
        cairo_matrix_t inverse = world.at(bone->name);
        if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
            continue;
        cairo_save(cr);
        cairo_transform(cr, &world.at(bone->name));
        cairo_scale(cr, 1 / kDensity, -1 / kDensity);  // pictures are y down, at 2 pixels a point
        double w = cairo_image_surface_get_width(picture->second.get());
        double h = cairo_image_surface_get_height(picture->second.get());
        cairo_set_source_surface(cr, picture->second.get(), -w / 2, -h / 2);
        cairo_paint_with_alpha(cr, pose.opacity / 255.0);
        cairo_restore(cr);
    }
}

/// The poses of one row: evenly over the movement, and for the attacks one more at every event.
std::vector<std::pair<double, bool>> stripPoses(const Movement& m, int poses, bool atEvents) {
    std::vector<std::pair<double, bool>> frames;
    frames.reserve(static_cast<std::size_t>(poses) + (atEvents ? m.events.size() : 0));
    for (int i = 0; i < poses; ++i)
        frames.emplace_back(m.duration * i / double(m.loop ? poses : poses - 1), false);
    if (atEvents) {
        for (const auto& e : m.events) frames.emplace_back(e.frame, true);
        std::stable_sort(frames.begin(), frames.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return frames;
}

constexpr int kStripPoses = 8, kAttackPoses = 16, kCellW = 200, kCellH = 240, kGround = 200;
/// The colours of the strips: paper, ground line, event ticks and frame bars.
constexpr double kPaper[] = {0.93, 0.95, 0.9};
constexpr double kGroundLine[] = {0.6, 0.66, 0.55};
constexpr double kEventRed[] = {0.85, 0.1, 0.1};
constexpr double kBarGrey[] = {0.3, 0.3, 0.3};

void setColour(cairo_t* cr, const double (&rgb)[3]) {
    cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
}

/// Draws the pose at `frame` at half size, y up, standing on the cell's origin.
void drawHalfPose(cairo_t* cr, const Rig& rig, const Movement& m,
                  const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures, double frame) {
    cairo_scale(cr, 0.5, -0.5);
    drawPose(cr, rig, m, pictures, frame);
}

/// A movement's row: its poses evenly over its length on a ground line, with a red tick where each event
/// falls.
void drawMovementRow(cairo_t* cr, const Rig& rig, const Movement& m, double top,
                     const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures) {
    for (int i = 0; i < kStripPoses; ++i) {
        double frame = m.duration * i / double(m.loop ? kStripPoses : kStripPoses - 1);
        cairo_save(cr);
        cairo_translate(cr, i * kCellW + kCellW / 2.0, top + kGround);
        setColour(cr, kGroundLine);
        cairo_rectangle(cr, -kCellW / 2.0 + 4, 0, kCellW - 8, 1);
        cairo_fill(cr);
        drawHalfPose(cr, rig, m, pictures, frame);
        cairo_restore(cr);
    }
    for (const auto& e : m.events) {
        double x = (e.frame / double(std::max(1, m.duration))) * (kStripPoses - (m.loop ? 0 : 1)) * kCellW +
                   kCellW / 2.0;
        setColour(cr, kEventRed);
        cairo_rectangle(cr, x - 1, top + kGround + 6, 3, 20);
        cairo_fill(cr);
    }
}

/// An attack's row, pose by pose: its ground line (red at an event), a tick at the rig's origin and the
/// frame number in bars of tens and units under each pose.
void drawAttackRow(cairo_t* cr, const Rig& rig, const Movement& m, double top,
                   const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures) {
    auto poses = stripPoses(m, kAttackPoses, true);
    for (size_t i = 0; i < poses.size(); ++i) {
        const auto& [frame, event] = poses[i];
        cairo_save(cr);
        cairo_translate(cr, static_cast<double>(i) * kCellW + kCellW / 2.0, top + kGround);
        setColour(cr, event ? kEventRed : kGroundLine);
        cairo_rectangle(cr, -kCellW / 2.0 + 4, 0, kCellW - 8, event ? 3 : 1);
        cairo_rectangle(cr, -0.5, -4, 1, 10);
        cairo_fill(cr);
        int number = static_cast<int>(std::lround(frame));
        setColour(cr, kBarGrey);
        for (int t = 0; t < number / 10; ++t) cairo_rectangle(cr, -kCellW / 2.0 + 8 + t * 5, 12, 3, 8);
        for (int u = 0; u < number % 10; ++u) cairo_rectangle(cr, -kCellW / 2.0 + 8 + u * 5, 24, 3, 4);
        cairo_fill(cr);
        drawHalfPose(cr, rig, m, pictures, frame);
        cairo_restore(cr);
    }
}

/// One row per movement, eight poses evenly over its length at half size on a ground line, with a red tick
/// where each event falls. Below them the attacks pose by pose, to judge joints and feet: sixteen poses
/// over each and one at every event (on a red ground line), a tick at the rig's origin (feet planted on it
/// do not slide) and the frame number in bars of tens and units under each.
void writeStrips(const Rig& rig, const std::vector<Movement>& movements,
                 const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures,
                 const fs::path& path) {
    std::vector<const Movement*> attacks;
    size_t widest = kStripPoses;
    for (const auto& m : movements)
        if (m.name == "normal_attack" || m.name == "skill_attack") {
            attacks.push_back(&m);
            widest = std::max(widest, stripPoses(m, kAttackPoses, true).size());
        }
    Surface strip = makeSurface(static_cast<int>(widest) * kCellW,
                                static_cast<int>(movements.size() + attacks.size()) * kCellH);
    auto cr = makeContext(strip);
    setColour(cr.get(), kPaper);
    cairo_paint(cr.get());
    for (size_t row = 0; row < movements.size(); ++row)
        drawMovementRow(cr.get(), rig, movements[row], static_cast<double>(row) * kCellH, pictures);
    for (size_t a = 0; a < attacks.size(); ++a)
        drawAttackRow(cr.get(), rig, *attacks[a], static_cast<double>(movements.size() + a) * kCellH,
                      pictures);
    // A drawing that went wrong must fail the bake, not leave an empty or half-drawn strip behind.
    cairo_status_t status = cairo_status(cr.get());
    std::string png = status == CAIRO_STATUS_SUCCESS ? encodeImage(strip, path) : "";
    if (png.empty())
        throw std::runtime_error("rig '" + rig.name + "': its movement strip could not be drawn (" +
                                 cairo_status_to_string(status) + ")");
    writeFile(path, png);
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
    for (auto node : doc.select_nodes("//*[@id]")) defined.insert(node.node().attribute("id").value());
    for (const auto& frame : parts.frames)
        if (defined.count(frame.id))
            throw SourceError(parts.file, frame.line,
                              "the part id '" + frame.id +
                                  "', which the shared library defines, draws the library's shape, which is "
                                  "nothing: rename the part");
}

}  // namespace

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
    if (easing == "backIn")
        return (kBack + 1) * t * t * t - kBack * t * t;
    if (easing == "backOut")
        return 1 + (kBack + 1) * std::pow(t - 1, 3) + kBack * std::pow(t - 1, 2);
    return t;
}

std::vector<fs::path> rigInputs(const fs::path& rigFile, const fs::path& rigs) {
    Rig rig = readRig(rigFile);
    return {rig.parts, rigs / rig.motion};
}

std::vector<fs::path> bakeRig(const fs::path& rigFile, const fs::path& rigs, const fs::path& output,
                              const std::string& library, const fs::path& libraryFile, const fs::path& assets,
                              const fs::path& contact) {
    Rig rig = readRig(rigFile);
    rig.name = output.filename().string();
    if (!fs::exists(rig.parts))
        throw SourceError(rigFile, 0, "no parts sheet " + rig.parts.string());
    fs::path motionFile = rigs / rig.motion;
    if (!fs::exists(motionFile))
        throw SourceError(rigFile, 0, "no motion " + motionFile.string());
    auto movements = readMotion(motionFile);
    vary(movements, rig, rigFile);

    fs::path atlas = output.parent_path() / (rig.name + "0");
    SheetSource parts = readSheet(rig.parts, atlas, library, libraryFile);
    checkAgainstLibrary(parts, library);
    checkAgainstRig(rig, movements, parts, rigFile);
    applyPlants(rig, movements);
    applyReaches(rig, movements);
    applyDrawOrder(rig, movements);
    for (auto& f : parts.frames) {
        f.name = rig.name + "/" + f.id + ".png";
        f.centred = !f.hasBox;
    }
    std::vector<fs::path> written = bakeSheet(parts, CaptionTable{}, CaptionFonts{}, assets, contact);
    fs::path json = output;
    json += ".ExportJson";
    writeFile(assets / json, armatureJson(rig, movements, atlas.filename().string()).dump(1) + "\n");
    written.push_back(json);
    fs::path strips = contact / output;
    strips += "_movements.png";
    writeStrips(rig, movements, renderPictures(parts), strips);
    return written;
}

}  // namespace bake
