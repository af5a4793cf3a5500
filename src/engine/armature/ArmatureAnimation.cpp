/*
 * Keeps a movement's time in frames and turns it into bone poses and events. `update` converts
 * seconds to frames, `advance` first uses up the blend from the previous pose and then runs
 * through the passes, queueing events as it goes, and `applyPose` samples the tracks and hands the
 * result to the armature. Callbacks run last, from `dispatch`, because a handler may start another
 * movement and so replace the state the earlier steps work on.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/core/Diagnostics.h"

namespace eng {

namespace {

// Expects at least one key, in ascending frame order. Outside the keyed range the nearest end key
// holds.
BonePose sample(const BoneTrack& track, float frame) {
    const auto& keys = track.keys;
    if (frame <= float(keys.front().frame))
        return keys.front().pose;
    // Finds the last key at or before the frame, so the next key lies strictly after it and the
    // division below is never by zero. With keys at 0, 10 and 20, frame 15 gives k = 1 and t =
    // 0.5.
    std::size_t k = 0;
    while (k + 1 < keys.size() && float(keys[k + 1].frame) <= frame) ++k;
    if (k + 1 == keys.size())
        return keys.back().pose;
    const Keyframe &from = keys[k], &to = keys[k + 1];
    float t = (frame - float(from.frame)) / float(to.frame - from.frame);
    return interpolate(from.pose, to.pose, easeTween(from.easing, t));
}

}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature& armature) : armature_(armature) {}

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    const ArmatureData* data = armature_.getArmatureData();
    const MovementData* movement = data ? data->findMovement(name) : nullptr;
    if (!movement) {
        reportMissing(AssetKind::Movement, armature_.getArmatureName() + ": " + name);
        return;
    }
    start(*movement, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    const ArmatureData* data = armature_.getArmatureData();
    if (!data || index < 0 || index >= int(data->movements.size())) {
        reportMissing(AssetKind::Movement, armature_.getArmatureName() + ": #" + std::to_string(index));
        return;
    }
    start(data->movements[index], durationTo, loop);
}

void ArmatureAnimation::start(const MovementData& movement, int durationTo, int loop) {
    // Tells a `dispatch` that may be further up the call stack to drop the rest of its events.
    ++generation_;
    pendingFrames_.clear();
    pendingMovements_.clear();
    movement_ = &movement;
    movementID_ = movement.name;
    loop_ = loop < 0 ? movement.loop : loop > 0;
    paused_ = false;
    complete_ = false;
    time_ = 0;
    nextEvent_ = 0;
    blendFrames_ = float(durationTo < 0 ? movement.blendFrames : durationTo);
    blendTime_ = 0;
    // With a blend, the bones stay as they are until the next update moves them; without one, the
    // first pose shows at once.
    if (blendFrames_ > 0)
        blendFrom_ = armature_.currentPoses();
    else
        applyPose();
    // Queued, not raised, so the callback never runs inside the call to play; it comes with the
    // next update.
    pendingMovements_.push_back({MovementEventType::Start, movementID_});
}

void ArmatureAnimation::pause() {
    paused_ = true;
}
void ArmatureAnimation::resume() {
    paused_ = false;
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    return movementID_;
}

bool ArmatureAnimation::isPlaying() const {
    return movement_ && !paused_ && !complete_;
}

int ArmatureAnimation::getCurrentFrameIndex() const {
    return int(std::floor(time_));
}

int ArmatureAnimation::getMovementCount() const {
    const ArmatureData* data = armature_.getArmatureData();
    return data ? int(data->movements.size()) : 0;
}

void ArmatureAnimation::update(float dt) {
    if (movement_ && !paused_ && !complete_ && dt > 0) {
        const ArmatureData* data = armature_.getArmatureData();
        // At 24 frames per second and a speed scale of 2, a dt of 0.05 advances 2.4 frames.
        advance(dt * data->frameRate * speedScale_);
    }
    // Outside the condition, so events already queued are delivered even if the movement has been
    // paused since.
    dispatch();
}

void ArmatureAnimation::advance(float frames) {
    // The movement stands at time 0 during the blend, and its frame events wait. A step past the
    // end passes on the remainder: 4 of 5 blend frames done plus a step of 3 leaves 2 for the
    // movement.
    if (blendFrames_ > 0) {
        blendTime_ += frames;
        if (blendTime_ < blendFrames_) {
            applyPose();
            return;
        }
        frames = blendTime_ - blendFrames_;
        blendFrames_ = 0;
    }
    time_ += frames;
    const float duration = float(movement_->duration);
    // A long step may cross several passes. With a duration of 10, a time of 23 raises the events
    // of two full passes, each with its loop event, and goes on at 3.
    while (time_ >= duration) {
        queueEventsUpTo(duration);
        if (!loop_) {
            time_ = duration;
            complete_ = true;
            pendingMovements_.push_back({MovementEventType::Complete, movementID_});
            break;
        }
        pendingMovements_.push_back({MovementEventType::LoopComplete, movementID_});
        nextEvent_ = 0;
        if (duration <= 0) {  // a one-frame loop completes once an update
            time_ = 0;
            break;
        }
        time_ -= duration;
    }
    // A loop of zero length has already queued its events above and reset `nextEvent_`; queueing
    // again would raise them twice.
    if (!complete_ && duration > 0)
        queueEventsUpTo(time_);
    applyPose();
}

void ArmatureAnimation::queueEventsUpTo(float frame) {
    const auto& events = movement_->events;
    // Relies on the events being sorted by frame; the first later one ends the scan.
    while (nextEvent_ < events.size() && float(events[nextEvent_].frame) <= frame) {
        const FrameEventData& event = events[nextEvent_++];
        pendingFrames_.push_back({event.bone, event.name, event.frame, int(std::floor(frame))});
    }
}

void ArmatureAnimation::applyPose() {
    std::vector<BonePose>& poses = poses_;
    poses.clear();
    // Starting from the rest pose returns bones that this movement has no track for to rest,
    // instead of leaving them where the last movement put them.
    for (const BoneData& bone : armature_.getArmatureData()->bones) poses.push_back(bone.rest);
    for (const BoneTrack& track : movement_->tracks) poses[track.bone] = sample(track, time_);
    if (blendFrames_ > 0) {
        float t = blendTime_ / blendFrames_;
        for (std::size_t i = 0; i < poses.size() && i < blendFrom_.size(); ++i) {
            // The display index is a choice, not a quantity to mix, so the new movement's display
            // shows from the first blended frame.
            int display = poses[i].display;
            poses[i] = interpolate(blendFrom_[i], poses[i], t);
            poses[i].display = display;
        }
    }
    armature_.setPoses(poses);
}

void ArmatureAnimation::dispatch() {
    if (pendingFrames_.empty() && pendingMovements_.empty())
        return;
    // A handler may play another movement, which drops what is left of these.
    const unsigned generation = generation_;
    // Taken into locals, so a handler that plays a movement fills the member lists, not the ones
    // being walked; its start event waits for the next update.
    auto frames = std::move(pendingFrames_);
    auto movements = std::move(pendingMovements_);
    pendingFrames_.clear();
    pendingMovements_.clear();
    for (const auto& event : frames) {
        if (generation_ != generation)
            return;
        // The copy keeps the function alive while it runs, even if the handler sets a new
        // callback.
        if (auto callback = onFrame_)
            callback(armature_.getBones()[event.bone].get(), event.name, event.originFrame,
                     event.currentFrame);
    }
    for (const auto& event : movements) {
        if (generation_ != generation)
            return;
        if (auto callback = onMovement_)
            callback(&armature_, event.type, event.movement);
    }
}

}  // namespace eng
