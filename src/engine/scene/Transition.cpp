#include "engine/scene/Transition.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace eng {

bool TransitionScene::init(float duration, Scene* incoming) {
    if (!Scene::init() || !incoming || incoming == this)
        return false;
    duration_ = std::max(0.0f, duration);
    in_ = incoming;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    getEventDispatcher()->setInputEnabled(false);
    place(0);
    // The old scene hears that it is leaving before the new one enters, so that what it stops on leaving
    // (its music) is not what the new one starts.
    if (out_)
        out_->onExitTransitionDidStart();
    in_->onEnter();
}

void TransitionScene::advance(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    float t = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
    place(t);
    if (t >= 1.0f)
        finish();
}

void TransitionScene::finish() {
    if (finished_)
        return;
    finished_ = true;
    place(1);
    // Taken over at the end of this update: the old scene exits, the new one becomes the running scene.
    Director::getInstance()->replaceScene(in_);
}

void TransitionScene::onExit() {
    Scene::onExit();
    getEventDispatcher()->setInputEnabled(true);
    if (out_)
        out_->onExit();
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_)
        out_->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) {
    if (!isVisible())
        return;
    if (out_)
        out_->visit(renderer, parentTransform, parentFlags);
    in_->visit(renderer, parentTransform, parentFlags);
    // Whatever was added to the transition itself (it is the running scene meanwhile) shows on top.
    Scene::visit(renderer, parentTransform, parentFlags);
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* incoming) {
    return eng::create<TransitionSlideInR>(duration, incoming);
}

void TransitionSlideInR::place(float t) {
    // Eases out: fast at first, settling into place (the square root of the progress).
    float width = Director::getInstance()->getWinSize().width;
    getInScene()->setPosition(t >= 1.0f ? 0.0f : width * (1.0f - std::sqrt(t)), 0);
}

}  // namespace eng
