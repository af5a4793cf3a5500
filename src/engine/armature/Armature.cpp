/*
 * Builds a tree of bones from loaded rig data, derives the node's size and anchor from their rest
 * pose, and draws the bones as batches of quads. On each tick the scheduler calls the animation,
 * which hands a full set of poses back through `setPoses`; that recomputes every bone's transform
 * to rig space, and `draw` later reads these transforms. Bones are stored parents first, and both
 * building and transforming rely on that order.
 */
#include "engine/armature/Armature.h"

#include <algorithm>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Diagnostics.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {

// Multiplies two channels as fractions of 255, rounding to nearest: 150 and 100 give 58.8, stored
// as 59. A factor of 255 leaves the other value unchanged.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) {
    return std::uint8_t((int(a) * int(b) + 127) / 255);
}

}  // namespace

Armature* Armature::create(const std::string& name) {
    return eng::create<Armature>(name);
}

bool Armature::init(const std::string& name) {
    if (!Node::init())
        return false;
    armatureName_ = name;
    // Made before the lookup, so an armature whose rig is missing still has an animation to hand
    // out; playing on it finds no data and reports that.
    animation_ = std::make_unique<ArmatureAnimation>(*this);
    data_ = ArmatureDataManager::getInstance().getArmatureData(name);
    if (!data_) {
        reportMissing(AssetKind::Armature, name);
        return true;
    }
    // The order matters: transforms need the bones, and the rest box needs the transforms.
    buildBones();
    updateBoneTransforms();
    computeRestBox();
    sortDrawOrder();
    scheduleAnimation();
    return true;
}

Armature::~Armature() {
    // The scheduled callback captures raw pointers to this armature and its animation, so it must
    // be gone before the members are destroyed.
    if (Scheduler* scheduler = getScheduler())
        scheduler->unscheduleAllForTarget(animation_.get());
}

void Armature::buildBones() {
    auto& frames = SpriteFrameCache::getInstance();
    for (std::size_t i = 0; i < data_->bones.size(); ++i) {
        const BoneData& boneData = data_->bones[i];
        Ref<Bone> bone(eng::create<Bone>());
        bone->name_ = boneData.name;
        // The parent is looked up among the bones already built, so the data must list it before
        // its children. A negative index marks a root.
        bone->parent_ = boneData.parent >= 0 ? bones_[boneData.parent].get() : nullptr;
        bone->armature_ = this;
        bone->index_ = int(i);
        bone->z_ = boneData.z;
        bone->pose_ = boneData.rest;
        bone->display_.current_ = boneData.rest.display;
        for (const std::string& frame : boneData.displays)
            bone->display_.skins_.emplace_back(Skin::create(frames.getSpriteFrameByName(frame)));
        bones_.push_back(std::move(bone));
    }
}

void Armature::updateBoneTransforms() {
    for (const auto& bone : bones_) {
        Affine2 local = toAffine(bone->pose_.transform);
        // The local transform applies first, then the parent's, which this same pass has already
        // brought up to date.
        bone->toRig_ = bone->parent_ ? bone->parent_->toRig_ * local : local;
    }
}

void Armature::computeRestBox() {
    // The first corner seeds the box. Starting from zeros would always include the rig's origin:
    // corners from 10 to 20 would give a box from 0 to 20.
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& bone : bones_) {
        Skin* skin = bone->getDisplayRenderNode();
        if (!skin || !skin->getSpriteFrame())
            continue;
        Rect r = skin->getLocalRect();
        for (Vec2 corner : {r.origin, Vec2{r.getMaxX(), r.getMinY()}, Vec2{r.getMinX(), r.getMaxY()},
                            Vec2{r.getMaxX(), r.getMaxY()}}) {
            Vec2 p = bone->toRig_.apply(corner);
            x0 = any ? std::min(x0, p.x) : p.x, y0 = any ? std::min(y0, p.y) : p.y;
            x1 = any ? std::max(x1, p.x) : p.x, y1 = any ? std::max(y1, p.y) : p.y;
            any = true;
        }
    }
    // A box from x = -30 to 70 gives a width of 100 and an origin at 30, hence an anchor of 0.3.
    // With nothing to show, the size is zero and the checks below avoid dividing by it.
    origin_ = {-x0, -y0};
    Size size{x1 - x0, y1 - y0};
    setContentSize(size);
    setAnchorPoint(
        {size.width > 0 ? origin_.x / size.width : 0, size.height > 0 ? origin_.y / size.height : 0});
}

void Armature::sortDrawOrder() {
    drawOrder_.clear();
    for (const auto& bone : bones_) drawOrder_.push_back(bone.get());
    // Lower z is drawn first and so lies behind; the stable sort keeps file order among bones of
    // equal z.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](Bone* a, Bone* b) { return a->z_ < b->z_; });
}

void Armature::scheduleAnimation() {
    // Scheduled once for the armature's life and paused while it is out of a running tree: entering and
    // leaving resume and pause it along with the node's own schedules.
    Scheduler* scheduler = getScheduler();
    if (!scheduler)
        return;
    scheduler->scheduleUpdate(
        [this, animation = animation_.get()](float dt) {
            Ref<Armature> hold(this);  // an event handler may drop the last other reference
            animation->update(dt);
        },
        animation_.get(), Scheduler::kPriorityArmatures, !isRunning() || scheduler->isTargetPaused(this));
}

// The movement's clock is scheduled under the animation's address, not the node's, so it has to be
// paused separately.
void Armature::pause() {
    Node::pause();
    if (Scheduler* scheduler = getScheduler())
        scheduler->pauseTarget(animation_.get());
}

void Armature::resume() {
    Node::resume();
    if (Scheduler* scheduler = getScheduler())
        scheduler->resumeTarget(animation_.get());
}

Bone* Armature::getBone(std::string_view name) const {
    for (const auto& bone : bones_) {
        if (bone->name_ == name)
            return bone.get();
    }
    return nullptr;
}

void Armature::setPoses(const std::vector<BonePose>& poses) {
    // Surplus poses are ignored, and bones beyond the end of the list keep the pose they have.
    std::size_t count = std::min(poses.size(), bones_.size());
    for (std::size_t i = 0; i < count; ++i) {
        bones_[i]->pose_ = poses[i];
        bones_[i]->display_.current_ = poses[i].display;
    }
    updateBoneTransforms();
}

std::vector<BonePose> Armature::currentPoses() const {
    std::vector<BonePose> poses;
    for (const auto& bone : bones_) poses.push_back(bone->pose_);
    return poses;
}

void Armature::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    Color3B tint = getDisplayedColor();
    std::uint8_t opacity = getDisplayedOpacity();
    // Moves rig coordinates so that the lower left corner of the rest box falls on the node's (0,
    // 0).
    Affine2 toNode = Affine2::translation(origin_.x, origin_.y);
    std::vector<Quad>& quads = quads_;
    quads.clear();
    Texture2D* runTexture = nullptr;
    // Emits the quads gathered so far in one call. Only neighbours in draw order are joined, so
    // textures in the order A, B, A take three calls.
    auto flush = [&] {
        if (!quads.empty())
            renderer.addQuads(quads.data(), quads.size(), transform, runTexture, nullptr,
                              BlendFunc::ALPHA_PREMULTIPLIED);
        quads.clear();
    };
    for (Bone* bone : drawOrder_) {
        Skin* skin = bone->display_.visible_ ? bone->getDisplayRenderNode() : nullptr;
        if (!skin || !skin->getSpriteFrame())
            continue;
        const BonePose& pose = bone->pose_;
        std::uint8_t alpha = multiply(pose.opacity, opacity);
        // Skipped before the texture check, so a fully transparent bone does not break a run.
        if (alpha == 0)
            continue;
        // Textures are premultiplied, so the vertex colour is too.
        Color4B color{multiply(multiply(pose.color.r, tint.r), alpha),
                      multiply(multiply(pose.color.g, tint.g), alpha),
                      multiply(multiply(pose.color.b, tint.b), alpha), alpha};
        Texture2D* texture = skin->getSpriteFrame()->getTexture();
        if (texture != runTexture) {
            // Must come before the assignment: the lambda reads `runTexture` by reference, and the
            // waiting quads belong to the old texture.
            flush();
            runTexture = texture;
        }
        Quad quad;
        skin->makeQuad(toNode * bone->toRig_, color, quad);
        quads.push_back(quad);
    }
    // The last run has no texture change after it to send it.
    flush();
}

}  // namespace eng
