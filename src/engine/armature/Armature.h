#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Node.h"

namespace eng {

/// A skeletal figure: the bones of a rig loaded by the `ArmatureDataManager`, each showing a sprite frame
/// of the rig's atlas, posed by the movements its `ArmatureAnimation` plays.
///
/// Geometry: the content size is the box around the rest pose and never changes; the anchor starts at the
/// rig's origin, so the position places the origin. Bone positions are valid right after creation. Plain
/// children live in the armature's node space and follow its scale, turn and mirroring. The armature's
/// colour and opacity tint every bone.
///
/// Drawing: every visible display is drawn with its bone's transform, bones in their z order, straight
/// into the renderer; a rig whose frames share one atlas is one draw call. The armature holds its rig's
/// data and frames, so removing them from their caches does not disturb it.
///
/// Time: it animates while it is in a running tree, visible or not, ticked by the director's scheduler
/// right after actions; out of the tree it rests, and it resumes when it enters again.
class Armature : public Node {
  public:
    /// An armature of the loaded rig of that name. A name no loaded file holds is reported and gives an
    /// empty armature (no bones, size zero), so that game code goes on.
    static Armature* create(const std::string& name);
    bool init(const std::string& name);
    ~Armature() override;

    [[nodiscard]] ArmatureAnimation* getAnimation() { return animation_.get(); }
    /// The bone of that name, or null.
    [[nodiscard]] Bone* getBone(std::string_view name) const;
    /// Bones in the order of the file.
    [[nodiscard]] const std::vector<Ref<Bone>>& getBones() const { return bones_; }
    /// The rig's name (the node's name is the caller's).
    [[nodiscard]] const std::string& getArmatureName() const { return armatureName_; }
    /// Null for an empty armature.
    [[nodiscard]] ArmatureData* getArmatureData() const { return data_; }
    /// Where the rig's origin lies in the node space.
    [[nodiscard]] Vec2 getRigOrigin() const { return origin_; }

    /// Also pause and resume the movement's clock (entering and leaving a running tree do this).
    void pause() override;
    void resume() override;
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) override;

    /// Sets every bone's pose (one per bone, file order) and recomputes their transforms. Used by the
    /// animation.
    void setPoses(const std::vector<BonePose>& poses);
    /// The current pose of every bone.
    [[nodiscard]] std::vector<BonePose> currentPoses() const;

  private:
    void buildBones();
    void computeRestBox();
    void updateBoneTransforms();
    void sortDrawOrder();
    void scheduleAnimation();

    Ref<ArmatureData> data_;
    std::string armatureName_;
    std::vector<Ref<Bone>> bones_;
    std::vector<Bone*> drawOrder_;
    std::vector<Quad> quads_;  // scratch of `draw`
    Vec2 origin_;
    std::unique_ptr<ArmatureAnimation> animation_;
};

}  // namespace eng
