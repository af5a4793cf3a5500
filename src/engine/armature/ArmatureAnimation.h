#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/armature/Pose.h"

namespace eng {

class Armature;
class Bone;

/// What a movement callback reports; the numbers are the ones game code has always compared with.
enum class MovementEventType {
    Start = 0,
    Complete = 1,
    LoopComplete = 2,
};

/// Plays an armature's movements. Owned by its armature and lives as long as it; the armature's frame
/// update drives it (so it follows the director's time scale and pause, and stops while the armature is
/// out of a running tree), and the speed scale multiplies on top.
///
/// Events: playing raises `Start`; a looping movement raises `LoopComplete` at the end of every pass,
/// another raises `Complete` once when it reaches its last frame and holds there. Frame events fire once
/// each per pass, in order, however long the frame; within one update every frame event comes before the
/// movement events. A callback may play another movement (the old one's pending events are dropped) or
/// remove the armature.
class ArmatureAnimation {
  public:
    using MovementCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& movementID)>;
    using FrameEventCallback = std::function<void(Bone* bone, const std::string& event, int originFrameIndex,
                                                  int currentFrameIndex)>;

    explicit ArmatureAnimation(Armature& armature);
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    /// Plays a movement from its start, also the one already playing. `durationTo`: frames of blending
    /// from the current pose (-1: the movement's own). `loop`: 0 once, 1 looping, -1 the movement's own. A
    /// name the rig lacks is reported and changes nothing.
    void play(const std::string& name, int durationTo = -1, int loop = -1);
    /// The same by the movement's position in the file.
    void playWithIndex(int index, int durationTo = -1, int loop = -1);

    /// Stops the movement alone; the armature's actions and schedules go on.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return paused_; }

    /// Multiplies the playback rate; kept when the movement changes.
    void setSpeedScale(float scale) { speedScale_ = scale; }
    [[nodiscard]] float getSpeedScale() const { return speedScale_; }

    /// The name of the movement last played, empty before any.
    [[nodiscard]] const std::string& getCurrentMovementID() const;
    /// A movement is running: played, not paused and not complete.
    [[nodiscard]] bool isPlaying() const;
    /// The movement last played ran once to its end (never for a looping one).
    [[nodiscard]] bool isComplete() const { return complete_; }
    /// The frame the movement is on, counted from 0.
    [[nodiscard]] int getCurrentFrameIndex() const;
    [[nodiscard]] int getMovementCount() const;

    void setMovementEventCallFunc(MovementCallback callback) { onMovement_ = std::move(callback); }
    void setFrameEventCallFunc(FrameEventCallback callback) { onFrame_ = std::move(callback); }

    /// Advances by `dt` seconds (already scaled by the director's time scale).
    void update(float dt);

  private:
    struct PendingFrameEvent {
        int bone;
        std::string name;
        int originFrame;
        int currentFrame;
    };
    struct PendingMovementEvent {
        MovementEventType type;
        std::string movement;
    };

    void start(const MovementData& movement, int durationTo, int loop);
    void advance(float frames);
    void queueEventsUpTo(float frame);
    void applyPose();
    void dispatch();

    Armature& armature_;
    const MovementData* movement_ = nullptr;
    std::string movementID_;
    bool loop_ = false;
    bool paused_ = false;
    bool complete_ = false;
    float speedScale_ = 1;
    float time_ = 0;             // frames into the current pass
    std::size_t nextEvent_ = 0;  // first event of the pass not yet raised
    float blendFrames_ = 0;      // length of the blend in from the previous pose; 0: none
    float blendTime_ = 0;
    std::vector<BonePose> blendFrom_;
    std::vector<BonePose> poses_;  // scratch, reused every update
    unsigned generation_ = 0;      // changes with every play; dispatch stops when it does
    std::vector<PendingFrameEvent> pendingFrames_;
    std::vector<PendingMovementEvent> pendingMovements_;
    MovementCallback onMovement_;
    FrameEventCallback onFrame_;
};

}  // namespace eng
