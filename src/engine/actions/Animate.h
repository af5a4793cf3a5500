#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

/// A frame animation: sprite frames shown in turn, each for `delayPerUnit` seconds, the whole run
/// `loops` times. It holds its frames, so they outlive a cache that forgets them.
class Sprite;

class Animation : public Object {
  public:
    /// Null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame);
    [[nodiscard]] const std::vector<Ref<SpriteFrame>>& getFrames() const { return frames_; }
    [[nodiscard]] float getDelayPerUnit() const { return delayPerUnit_; }
    [[nodiscard]] unsigned getLoops() const { return loops_; }
    /// Frames × delay × loops.
    [[nodiscard]] float getDuration() const;

  private:
    std::vector<Ref<SpriteFrame>> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
};

/// Plays an animation on a sprite (on any other node it does nothing). Each frame resizes the sprite to
/// the frame's size while anchor and scale stay; the animation ends on its last frame. The first frame
/// shows on the first tick.
class Animate : public ActionInterval {
  public:
    /// Null when `animation` is null.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// The frames in reverse order.
    [[nodiscard]] Animate* reverse() const override;
    [[nodiscard]] Animation* getAnimation() const { return animation_; }

  private:
    Ref<Animation> animation_;
    /// The target, when it is a sprite.
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
};

}  // namespace eng
