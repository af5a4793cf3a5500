#pragma once

#include <string>
#include <vector>

#include "engine/armature/Pose.h"
#include "engine/core/Ref.h"
#include "engine/render/Types.h"
#include "engine/scene/Node.h"

namespace eng {

class Armature;
class Bone;
class SpriteFrame;

/// One display of a bone: a sprite frame of the rig's atlas. Its armature draws it with the bone's
/// transform; it is never added to a scene tree, so its own position and turn mean nothing: ask the bone
/// where it is. Its content size is the frame's full size, centred on the bone's origin.
class Skin : public Node {
  public:
    static Skin* create(SpriteFrame* frame);
    bool init(SpriteFrame* frame);

    /// Null when the frame was missing from the atlas: the display then draws nothing.
    [[nodiscard]] SpriteFrame* getSpriteFrame() const { return frame_; }
    /// The drawn part of the frame in the bone's space (centred on the origin, moved by the frame's offset).
    [[nodiscard]] Rect getLocalRect() const;
    /// The frame's quad taken by `toNode` from the bone's space into the armature's, with a vertex colour
    /// (already premultiplied). False without a frame.
    bool makeQuad(const Affine2& toNode, Color4B color, Quad& out) const;

  private:
    Ref<SpriteFrame> frame_;
};

/// Which of a bone's displays shows, and whether any does. Hiding is the caller's and outlasts every
/// movement; the movements only choose the display index.
class DisplayManager {
  public:
    void setVisible(bool visible) { visible_ = visible; }
    [[nodiscard]] bool isVisible() const { return visible_; }
    /// The display the pose chose, -1 for none.
    [[nodiscard]] int getCurrentDisplayIndex() const { return current_; }
    /// The skin shown now, or null (no display chosen, or the index has none).
    [[nodiscard]] Skin* getDisplayRenderNode() const;
    [[nodiscard]] std::size_t getDisplayCount() const { return skins_.size(); }

  private:
    friend class Armature;
    std::vector<Ref<Skin>> skins_;
    int current_ = 0;
    bool visible_ = true;
};

/// A joint of an armature. The armature owns its bones and they borrow it; a bone lives as long as its
/// armature. Positions are in the rig's space: points from the rig's origin (the armature's anchor at
/// creation), before the armature's own scale, turn and mirroring.
class Bone : public Object {
  public:
    [[nodiscard]] const std::string& getName() const { return name_; }
    [[nodiscard]] Bone* getParentBone() const { return parent_; }
    [[nodiscard]] Armature* getArmature() const { return armature_; }

    [[nodiscard]] DisplayManager* getDisplayManager() { return &display_; }
    [[nodiscard]] const DisplayManager* getDisplayManager() const { return &display_; }
    /// The skin shown now, or null.
    [[nodiscard]] Skin* getDisplayRenderNode() const { return display_.getDisplayRenderNode(); }

    /// The pose now: transform relative to the parent bone, tint and display.
    [[nodiscard]] const BonePose& getPose() const { return pose_; }
    /// The bone's origin in the rig's space.
    [[nodiscard]] Vec2 getPosition() const { return {toRig_.tx, toRig_.ty}; }
    /// From the bone's own space to the rig's space.
    [[nodiscard]] const Affine2& getBoneToRigTransform() const { return toRig_; }
    /// A point of the bone's own space in the armature's node space (the space of its plain children).
    [[nodiscard]] Vec2 convertToArmatureSpace(Vec2 pointInBone) const;
    /// A point of the bone's own space in world space, through the armature and its ancestors.
    [[nodiscard]] Vec2 convertToWorldSpace(Vec2 pointInBone) const;
    /// The bone's origin in world space.
    [[nodiscard]] Vec2 getWorldPosition() const { return convertToWorldSpace({}); }
    /// The rig's drawing order of this bone.
    [[nodiscard]] int getLocalZOrder() const { return z_; }

    bool init() { return true; }

  private:
    friend class Armature;
    std::string name_;
    Bone* parent_ = nullptr;
    Armature* armature_ = nullptr;
    int index_ = 0;
    int z_ = 0;
    BonePose pose_;
    Affine2 toRig_;
    DisplayManager display_;
};

}  // namespace eng
