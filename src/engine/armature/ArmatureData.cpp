/*
 * Turns the JSON text of a rig into an ArmatureData and rejects malformed input with a message
 * that names the place. parseArmatureData parses the text, then readRig fills the data in order of
 * dependency: atlases, bones, movements. Later steps look names up in what earlier steps stored,
 * so bones resolve their parents and movements resolve their bones to indices. The readers pass a
 * `where` path down and report trouble by throwing FormatError, which parseArmatureData turns into
 * a null result with `error` set.
 */
#include "engine/armature/ArmatureData.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

/// The longest movement, and the longest blend into one, in frames.
constexpr int kMaxFrames = 1 << 20;
/// The highest value of a colour channel or of the opacity.
constexpr int kMaxChannel = 255;
/// The frame rate of a rig that names none.
constexpr float kDefaultFrameRate = 60;
/// The display of a bone that has none to show.
constexpr int kNoDisplay = -1;

/// A malformed file; `what` names the place ("bones[2].parent: ...").
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw FormatError(where + ": " + what);
}

const Json& member(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        fail(where, std::string("missing \"") + key + "\"");
    return *it;
}

std::string text(const Json& value, const std::string& where) {
    if (!value.is_string())
        fail(where, "expected a string");
    return value.get<std::string>();
}

/// The member `key` of `object` as a `T`, or none when it is absent; a member that fails `isKind` is
/// malformed, which `expected` describes.
template <class T>
std::optional<T> present(const Json& object, const char* key, const std::string& where,
                         bool (Json::*isKind)() const noexcept, const char* expected) {
    // Absent and null differ here: a missing key gives none, while an explicit null is present,
    // fails `isKind` and is reported.
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (!((*it).*isKind)())
        fail(where + "." + key, expected);
    return it->get<T>();
}

float number(const Json& object, const char* key, float fallback, const std::string& where) {
    auto v = present<float>(object, key, where, &Json::is_number, "expected a number");
    if (!v)
        return fallback;
    // A value such as 1e39 fits the double that JSON holds but becomes infinite as a float;
    // without this check it would spread through the transforms.
    if (!std::isfinite(*v))
        fail(where + "." + key, "not a finite number");
    return *v;
}

int integer(const Json& object, const char* key, int fallback, int lowest, int highest,
            const std::string& where) {
    // Reads as long long so that the range test comes before the narrowing: 4294967297 is refused
    // here, where a direct conversion to int could give 1. A number written 3.0 counts as a float
    // and is refused too.
    auto v = present<long long>(object, key, where, &Json::is_number_integer, "expected a whole number");
    if (!v)
        return fallback;
    if (*v < lowest || *v > highest)
        fail(where + "." + key,
             std::to_string(*v) + " is outside " + std::to_string(lowest) + ".." + std::to_string(highest));
    return int(*v);
}

bool flag(const Json& object, const char* key, bool fallback, const std::string& where) {
    return present<bool>(object, key, where, &Json::is_boolean, "expected true or false").value_or(fallback);
}

const Json& array(const Json& object, const char* key, const std::string& where) {
    const Json& value = member(object, key, where);
    if (!value.is_array())
        fail(where + "." + key, "expected a list");
    return value;
}

void requireObject(const Json& value, const std::string& where) {
    if (!value.is_object())
        fail(where, "expected an object");
}

/// Reads the pose fields present in `object` over `pose` (absent fields keep their value).
BonePose readPose(const Json& object, BonePose pose, int displayCount, const std::string& where) {
    // `pose` is a copy and serves as its own set of defaults: for a bone it starts as the plain
    // rest pose, for a keyframe as the bone's rest pose.
    BoneTransform& t = pose.transform;
    t.x = number(object, "x", t.x, where);
    t.y = number(object, "y", t.y, where);
    t.rotation = number(object, "rotation", t.rotation, where);
    t.scaleX = number(object, "scaleX", t.scaleX, where);
    t.scaleY = number(object, "scaleY", t.scaleY, where);
    t.skewX = number(object, "skewX", t.skewX, where);
    t.skewY = number(object, "skewY", t.skewY, where);
    pose.opacity = std::uint8_t(integer(object, "opacity", pose.opacity, 0, kMaxChannel, where));
    if (auto it = object.find("color"); it != object.end()) {
        if (!it->is_array() || it->size() != 3 ||
            !std::all_of(it->begin(), it->end(), [](const Json& c) { return c.is_number_integer(); }))
            fail(where + ".color", "expected [r, g, b]");
        auto channel = [&](int i) {
            auto v = (*it)[i].get<long long>();
            // Tested before the cast, since 256 as a uint8_t would wrap to 0.
            if (v < 0 || v > kMaxChannel)
                fail(where + ".color", "channels are 0..255");
            return std::uint8_t(v);
        };
        pose.color = {channel(0), channel(1), channel(2)};
    }
    // Keeps the index within the bone's displays: with 3 displays the range is -1..2, and with
    // none it is -1..-1, so nothing but kNoDisplay passes.
    pose.display = integer(object, "display", pose.display, kNoDisplay, displayCount - 1, where);
    return pose;
}

/// The member "name" of `json`, which must not be empty nor already `taken` by another `kind` of thing.
template <class Taken>
std::string uniqueName(const Json& json, const std::string& where, const char* kind, Taken taken) {
    // `taken` searches what has been stored so far, and the caller stores the new item after this
    // returns, so an item never collides with itself.
    std::string name = text(member(json, "name", where), where + ".name");
    if (name.empty())
        fail(where + ".name", "empty name");
    if (taken(name))
        fail(where + ".name", std::string("duplicate ") + kind + " '" + name + "'");
    return name;
}

std::string folderOf(const std::string& file) {
    auto slash = file.find_last_of('/');
    // Keeps the slash so that a path can be appended directly: "rigs/hero.json" gives "rigs/", and
    // "hero.json" gives an empty folder.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::string resolveBeside(const std::string& folder, const std::string& path) {
    // A path starting with a slash stays as it is; "hero.plist" beside "rigs/" becomes
    // "rigs/hero.plist". The parts are simply joined, so ".." segments stay in the result.
    return !path.empty() && path.front() == '/' ? path : folder + path;
}

void readAtlases(const Json& root, ArmatureData& data) {
    const Json& atlases = array(root, "atlases", "file");
    std::string folder = folderOf(data.file);
    for (std::size_t i = 0; i < atlases.size(); ++i) {
        std::string where = "atlases[" + std::to_string(i) + "]";
        requireObject(atlases[i], where);
        AtlasRef atlas{text(member(atlases[i], "plist", where), where + ".plist"),
                       text(member(atlases[i], "image", where), where + ".image")};
        // Checked before resolving, because the folder put in front of an empty path would make it
        // look filled.
        if (atlas.plist.empty() || atlas.image.empty())
            fail(where, "empty path");
        data.atlases.push_back({resolveBeside(folder, atlas.plist), resolveBeside(folder, atlas.image)});
    }
}

// `data.bones` holds just the bones before this one. A parent found there has a smaller index than
// its child, so the hierarchy can't contain a cycle and a pass in index order meets parents first.
BoneData readBone(const Json& json, const ArmatureData& data, const std::string& where) {
    requireObject(json, where);
    BoneData bone;
    bone.name =
        uniqueName(json, where, "bone", [&](const std::string& name) { return data.findBone(name) >= 0; });
    // A missing, null or empty parent leaves the index at -1, which makes a root bone.
    if (auto it = json.find("parent"); it != json.end() && !it->is_null()) {
        std::string parent = text(*it, where + ".parent");
        if (!parent.empty()) {
            bone.parent = data.findBone(parent);
            if (bone.parent < 0)
                fail(where + ".parent", "unknown parent '" + parent + "' (parents come first)");
        }
    }
    // Read before the pose, whose display index is checked against the number of names.
    if (auto it = json.find("displays"); it != json.end()) {
        if (!it->is_array())
            fail(where + ".displays", "expected a list of frame names");
        for (const Json& frame : *it) bone.displays.push_back(text(frame, where + ".displays"));
    }
    bone.z = integer(json, "z", 0, INT32_MIN, INT32_MAX, where);
    BonePose rest;
    // A bone with displays shows the first unless the file says otherwise; one without must start
    // at kNoDisplay, as index 0 would not exist.
    rest.display = bone.displays.empty() ? kNoDisplay : 0;
    bone.rest = readPose(json, rest, int(bone.displays.size()), where);
    return bone;
}

TweenEasing readEasing(const Json& key, const std::string& where) {
    auto it = key.find("easing");
    if (it == key.end())
        return TweenEasing::Linear;
    TweenEasing easing{};
    if (!tweenEasingFromName(text(*it, where + ".easing"), easing))
        fail(where + ".easing", "unknown easing '" + it->get<std::string>() + "'");
    return easing;
}

// Frames lie in 0..duration, both ends included, so a movement of duration 0 can hold one keyframe
// per bone. The first key need not be at frame 0.
BoneTrack readTrack(const Json& keys, int boneIndex, const ArmatureData& data, int duration,
                    const std::string& where) {
    if (!keys.is_array() || keys.empty())
        fail(where, "expected a non-empty list of keyframes");
    const BoneData& bone = data.bones[boneIndex];
    BoneTrack track{boneIndex, {}};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string at = where + "[" + std::to_string(i) + "]";
        requireObject(keys[i], at);
        // Makes the frame compulsory: integer() alone would quietly take 0 for a missing one.
        member(keys[i], "frame", at);
        Keyframe key;
        key.frame = integer(keys[i], "frame", 0, 0, duration, at);
        // Equal frames are refused too: two keys at frame 10 would leave a span of length 0
        // between them.
        if (!track.keys.empty() && key.frame <= track.keys.back().frame)
            fail(at + ".frame", "keyframes must be in increasing frame order");
        // A keyframe's absent fields keep the bone's rest values.
        key.pose = readPose(keys[i], bone.rest, int(bone.displays.size()), at);
        key.easing = readEasing(keys[i], at);
        track.keys.push_back(key);
    }
    return track;
}

void readEvents(const Json& movement, MovementData& out, const ArmatureData& data, const std::string& where) {
    auto it = movement.find("events");
    if (it == movement.end())
        return;
    if (!it->is_array())
        fail(where + ".events", "expected a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
        std::string at = where + ".events[" + std::to_string(i) + "]";
        const Json& json = (*it)[i];
        requireObject(json, at);
        member(json, "frame", at);
        FrameEventData event;
        event.frame = integer(json, "frame", 0, 0, out.duration, at);
        event.name = text(member(json, "name", at), at + ".name");
        // An event that names no bone goes to bone 0, so there must be one for that index to be
        // valid.
        if (data.bones.empty())
            fail(at, "a rig without bones has no events");
        event.bone = 0;
        if (auto bone = json.find("bone"); bone != json.end()) {
            std::string name = text(*bone, at + ".bone");
            event.bone = data.findBone(name);
            if (event.bone < 0)
                fail(at + ".bone", "unknown bone '" + name + "'");
        }
        out.events.push_back(std::move(event));
    }
    // Unlike keyframes, events may come in any order in the file. With a stable sort, events at
    // frames 5 (a), 2 and 5 (b) become 2, 5 (a), 5 (b).
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
}

MovementData readMovement(const Json& json, const ArmatureData& data, const std::string& where) {
    requireObject(json, where);
    MovementData movement;
    movement.name = uniqueName(json, where, "movement",
                               [&](const std::string& name) { return data.findMovement(name) != nullptr; });
    member(json, "duration", where);
    // Set before the tracks and events are read, since both check their frames against it.
    movement.duration = integer(json, "duration", 0, 0, kMaxFrames, where);
    movement.loop = flag(json, "loop", false, where);
    movement.blendFrames = integer(json, "blend", 0, 0, kMaxFrames, where);
    if (auto it = json.find("bones"); it != json.end()) {
        requireObject(*it, where + ".bones");
        for (const auto& [boneName, keys] : it->items()) {
            int bone = data.findBone(boneName);
            if (bone < 0)
                fail(where + ".bones", "unknown bone '" + boneName + "'");
            movement.tracks.push_back(
                readTrack(keys, bone, data, movement.duration, where + ".bones." + boneName));
        }
    }
    readEvents(json, movement, data, where);
    return movement;
}

void readRig(const Json& root, ArmatureData& data) {
    requireObject(root, "file");
    data.name = text(member(root, "armature", "file"), "armature");
    if (data.name.empty())
        fail("armature", "empty name");
    data.frameRate = number(root, "frameRate", kDefaultFrameRate, "file");
    if (data.frameRate <= 0)
        fail("frameRate", "must be above 0");
    readAtlases(root, data);
    const Json& bones = array(root, "bones", "file");
    // Stored one at a time, so that readBone sees the bones before it for its parent and duplicate
    // checks. The movements come after, when the bone indices are final.
    for (std::size_t i = 0; i < bones.size(); ++i)
        data.bones.push_back(readBone(bones[i], data, "bones[" + std::to_string(i) + "]"));
    const Json& movements = array(root, "movements", "file");
    for (std::size_t i = 0; i < movements.size(); ++i)
        data.movements.push_back(readMovement(movements[i], data, "movements[" + std::to_string(i) + "]"));
}

}  // namespace

int ArmatureData::findBone(std::string_view boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == boneName)
            return int(i);
    }
    return -1;
}

// The pointer refers into `movements` and holds as long as that vector is unchanged. While the
// parser is still adding movements, it just compares the result with null.
const MovementData* ArmatureData::findMovement(std::string_view movementName) const {
    for (const auto& movement : movements) {
        if (movement.name == movementName)
            return &movement;
    }
    return nullptr;
}

// Text that isn't JSON stops at the first try block; JSON that isn't a proper rig stops at the
// second. On success `error` is left untouched, so callers tell the outcome by the returned
// reference.
Ref<ArmatureData> parseArmatureData(std::string_view source, const std::string& file, std::string& error) {
    Json root;
    try {
        root = Json::parse(source);
    } catch (const Json::exception& e) {
        error = e.what();
        return nullptr;
    }
    // Parsing may run on a loader thread, so the data is not handed to the release pool.
    Ref<ArmatureData> data(new ArmatureData);
    data->release();
    data->file = file;
    try {
        readRig(root, *data);
    } catch (const FormatError& e) {
        error = e.what();
        return nullptr;
    } catch (const Json::exception& e) {
        error = e.what();
        return nullptr;
    }
    return data;
}

}  // namespace eng
