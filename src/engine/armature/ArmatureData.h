#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/armature/Pose.h"
#include "engine/core/Ref.h"

namespace eng {

/// One bone of a rig as the file gives it. Bones are listed parents first.
struct BoneData {
    std::string name;
    /// Index of the parent bone in `ArmatureData::bones`, -1 for a root bone.
    int parent = -1;
    /// The rest pose: transform, tint and display shown when no movement moves the bone.
    BonePose rest;
    /// Drawing order among the rig's bones; equal z keeps the order of the file.
    int z = 0;
    /// Sprite-frame names, one per display.
    std::vector<std::string> displays;
};

/// A keyframe of one bone: its pose from `frame` on, moving towards the next keyframe by `easing`.
struct Keyframe {
    int frame = 0;
    BonePose pose;
    TweenEasing easing = TweenEasing::Linear;
};

/// The keyframes of one bone in one movement, in increasing frame order.
struct BoneTrack {
    int bone = 0;
    std::vector<Keyframe> keys;
};

/// A named moment of a movement, raised to the frame-event callback when playback reaches it.
struct FrameEventData {
    int frame = 0;
    std::string name;
    /// The bone the event belongs to.
    int bone = 0;
};

/// One animation of a rig. Time runs in frames from 0 to `duration`; a looping movement then starts again
/// at 0, another holds its last pose.
struct MovementData {
    std::string name;
    int duration = 0;
    bool loop = false;
    /// Frames over which playing this movement blends from the previous pose (unless `play` says otherwise).
    int blendFrames = 0;
    std::vector<BoneTrack> tracks;
    /// Sorted by frame; equal frames keep the order of the file.
    std::vector<FrameEventData> events;
};

/// An atlas the rig's displays come from: a property list of frames and its image, as paths.
struct AtlasRef {
    std::string plist;
    std::string image;
};

/// A parsed armature file: one rig, its bones, its movements and the atlases its displays come from.
/// Shared by the data manager and every armature made from it; it stays valid for whoever holds it after
/// the manager forgets it. Never changed after parsing.
class ArmatureData : public Object {
  public:
    bool init() { return true; }

    std::string name;
    /// The file it was read from, as the loader was given it.
    std::string file;
    /// Frames per second of every movement.
    float frameRate = 60;
    /// Paths resolved against the armature file's folder.
    std::vector<AtlasRef> atlases;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    /// Index in `bones`, or -1.
    [[nodiscard]] int findBone(std::string_view boneName) const;
    /// The movement, or null.
    [[nodiscard]] const MovementData* findMovement(std::string_view movementName) const;
};

/// Parses the text of an armature file (`docs/formats/armature.md`). `file` names it and locates the
/// atlases. Returns null with `error` set ("bones[2]: unknown parent 'hip'") when the text is malformed.
[[nodiscard]] Ref<ArmatureData> parseArmatureData(std::string_view text, const std::string& file,
                                                  std::string& error);

}  // namespace eng
