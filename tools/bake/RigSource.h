#pragma once

// The rig's source as the baker reads it, shared by the reading and armature code (Rig.cpp) and the posing
// and contact-strip code (RigPoses.cpp).

#include <cairo.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Common.h"
#include "Rig.h"

namespace bake::rig {

/// A line of a source file split into words, with where it stands for error reports.
struct Words {
    fs::path file;
    int line = 0;
    std::vector<std::string> words;
};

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

[[nodiscard]] const BoneSource* findBone(const Rig& rig, const std::string& name);

/// The movement that a line of the rig (a plant, a reach) names; a source error at that line when none has
/// that name.
[[nodiscard]] Movement* movementNamed(std::vector<Movement>& movements, const std::string& name,
                                      const Words& at);

/// The bone's pose at a keyframe: its rest pose moved by the keyframe's offsets and factors.
[[nodiscard]] Pose poseAt(const BoneSource& bone, const Key& key);

/// The bone's pose at `frame` along its keyframes (`keys` null or empty: its rest pose).
[[nodiscard]] Pose sample(const BoneSource& bone, const std::vector<Key>* keys, double frame);

/// Every bone's transform in the rig's space at `frame` of the movement.
[[nodiscard]] std::map<std::string, cairo_matrix_t> worldAt(const Rig& rig, const Movement& m, double frame);

/// Writes the keyframes that hold the rig's planted points in place.
void applyPlants(const Rig& rig, std::vector<Movement>& movements);

/// Writes the keyframes that bend the rig's reaching arms onto their points.
void applyReaches(const Rig& rig, std::vector<Movement>& movements);

/// Writes the contact strip of the rig's movements to `path`.
void writeStrips(const Rig& rig, const std::vector<Movement>& movements,
                 const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures,
                 const fs::path& path);

}  // namespace bake::rig
