/*
 * Maps the normalised time an interval action receives to one of a list of sprite frames and sets
 * that frame on the target sprite. The frame list, delay and loop count live in the animation
 * object, which the action holds and reads at each update. The duration is taken from it only
 * once, at initialisation, so a frame added later changes which frame is picked but not how long
 * the action runs.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace eng {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    return eng::create<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    delayPerUnit_ = delayPerUnit;
    loops_ = loops;
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame)
        frames_.emplace_back(frame);
}

float Animation::getDuration() const {
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

Animate* Animate::create(Animation* animation) {
    return eng::create<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation)
        return false;
    animation_ = animation;
    return ActionInterval::init(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // Minus one equals no valid index, so the first update after each start sets a frame even when
    // the same action runs again.
    shown_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    // An empty list must stop here, because the modulo below would divide by zero.
    if (!sprite_ || frames.empty() || animation_->getLoops() == 0)
        return;
    const int count = static_cast<int>(frames.size());
    // At the end the formula below would give loops × count, whose remainder is 0, and flash the
    // first frame; the last one is therefore chosen directly.
    int index = count - 1;
    if (t < 1) {
        // Frames elapsed over all loops, then the place within the current loop.
        const float units =
            std::max(0.0f, t) * static_cast<float>(animation_->getLoops()) * static_cast<float>(count);
        // With 4 frames, 2 loops and t = 0.625, units is 5, so 5 % 4 picks index 1, the second
        // frame of the second loop.
        index = static_cast<int>(std::floor(units)) % count;
    }
    if (index == shown_)
        return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[static_cast<std::size_t>(index)].get());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) {
        frames.push_back(it->get());
    }
    return Animate::create(
        Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(), animation_->getLoops()));
}

}  // namespace eng
