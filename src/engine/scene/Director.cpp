/*
 * Owns the frame: each `mainLoop` call runs queued work, updates the scheduler (which also drives
 * the actions), advances a transition, swaps scenes, draws and then releases what was let go.
 * Scene changes are only recorded in `next_` and applied at one point between update and draw. A
 * running transition occupies `running_` itself until its incoming scene takes over. The
 * resolution part derives scale, viewport and visible size from the frame and design sizes, and
 * `end` returns the director to a state from which it can run again.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/actions/ActionManager.h"
#include "engine/render/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UnusedAssets.h"
#include "engine/scene/Application.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"
#include "engine/system/MainThreadQueue.h"

namespace eng {

namespace {
/// Depth range of the projection: enough for nodes turned about their vertical axis.
constexpr float kProjectionDepth = 10000;
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes may outlive everything else at exit.
    static Director* instance = new Director;
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      dispatcher_(std::make_unique<EventDispatcher>()),
      actionManager_(std::make_unique<ActionManager>()) {
    scheduleActions();
    updateResolution();
}

Director::~Director() = default;

void Director::scheduleActions() {
    // The raw pointer serves as both the capture and the scheduler's key for this update; the
    // director owns the manager.
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions,
                               Scheduler::kPriorityActions, false);
}

// ----- Scenes -----

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    // A null scene is ignored, and of several requests in one frame the last wins.
    if (scene)
        next_ = scene;
}

Scene* Director::getRunningScene() const {
    return running_.get();
}

// Needs a non-null `next_`, which `mainLoop` checks. Three cases follow: a finished transition
// gives way to its incoming scene, a new transition goes on top of the running scene, or one scene
// directly replaces another.
void Director::applyNextScene() {
    Ref<Scene> next = std::move(next_);
    next_.reset();
    auto* transition = dynamic_cast<TransitionScene*>(running_.get());
    if (transition && next.get() == transition->getInScene()) {
        // The transition is over: the new scene is already running.
        takeOverFrom(*transition);
        return;
    }
    if (transition) {
        // Replaced while still sliding: finish the slide at once, then replace its new scene.
        transition->finished_ = true;
        transition->place(1);
        takeOverFrom(*transition);
    }
    if (auto* incoming = dynamic_cast<TransitionScene*>(next.get())) {
        // The transition keeps the old scene, which gets no exit calls here because it is still
        // part of the slide.
        incoming->out_ = running_;
        running_ = next;
        dispatcher_->setSceneGraphRoot(running_);
        running_->onEnter();
        return;
    }
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        releaseUnusedAssetsSoon();  // what only the old scene drew
    }
    // Holds the old scene until the function returns, so it outlives the change of root and the
    // new scene's entry.
    Ref<Scene> old = std::move(running_);
    running_ = next;
    dispatcher_->setSceneGraphRoot(running_);
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::takeOverFrom(TransitionScene& transition) {
    // `running_` may hold the last reference to the transition, and reassigning it below would
    // destroy the object still in use.
    Ref<Scene> keep(&transition);
    transition.onExit();
    transition.cleanup();
    releaseUnusedAssetsSoon();  // what only the scene that slid out drew
    running_ = transition.getInScene();
    dispatcher_->setSceneGraphRoot(running_);
}

// ----- Time -----

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    if (!paused_)
        return;
    paused_ = false;
    nextStepTiny_ = true;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    if (animating_)
        return;
    animating_ = true;
    nextStepTiny_ = true;
}

void Director::mainLoop(float dt) {
    if (!animating_)
        return;
    if (nextStepTiny_) {
        dt = kFirstFrameStep;
        nextStepTiny_ = false;
    }
    // A negative step becomes 0 and a long stall is cut to the maximum, so nothing jumps far in
    // one frame.
    deltaTime_ = std::clamp(dt, 0.0f, kMaxFrameStep);
    MainThreadQueue::instance().drain();
    // Pausing stops only the scheduler; transitions, scene changes and drawing go on.
    if (!paused_)
        scheduler_->update(deltaTime_);
    advanceTransition();
    if (next_)
        applyNextScene();
    drawScene();
    // The pool is drained before unused assets are looked for, as objects waiting in it may still
    // hold textures.
    ReleasePool::current().drain();
    releaseUnusedAssetsIfAsked();
    ++totalFrames_;
}

void Director::advanceTransition() {
    auto* transition = dynamic_cast<TransitionScene*>(running_.get());
    // With a scene already pending the slide is left alone, because `applyNextScene` settles it in
    // this same frame.
    if (transition && !next_)
        transition->advance(deltaTime_ * scheduler_->getTimeScale());
}

void Director::drawScene() {
    if (!view_)
        return;
    view_->prepareFrame();
    renderer_->beginFrame();
    if (running_)
        running_->visit(*renderer_, glm::mat4(1.0f), kNodeFlagNone);
    renderer_->endFrame();
    view_->swapBuffers();
}

void Director::setOpenGLView(GLView* view, Renderer* renderer) {
    view_ = view;
    renderer_ = view ? (renderer ? renderer : &view->getRenderer()) : nullptr;
    if (view)
        setFrameSize(view->getFrameSize());
}

// ----- Resolution -----

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    updateResolution();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = {width, height};
    policy_ = policy;
    updateResolution();
}

void Director::updateResolution() {
    float fw = frameSize_.width, fh = frameSize_.height;
    float dw = designSize_.width, dh = designSize_.height;
    // Until both sizes are positive the earlier values stay, which also avoids dividing by zero.
    if (fw <= 0 || fh <= 0 || dw <= 0 || dh <= 0)
        return;
    if (policy_ == ResolutionPolicy::FixedHeight) {
        // Fits the height and lets the width follow: a 1920x1080 frame with a 960x640 design gives
        // scale 1.6875 and a visible size of about 1138x640.
        scale_ = fh / dh;
        winSize_ = {fw / scale_, dh};
        viewport_ = {0, 0, fw, fh};
    } else {
        // Fits the whole design and centres it: the same sizes give a 1620x1080 viewport with bars
        // of 150 pixels left and right.
        scale_ = std::min(fw / dw, fh / dh);
        winSize_ = designSize_;
        float vw = dw * scale_, vh = dh * scale_;
        viewport_ = {(fw - vw) / 2, (fh - vh) / 2, vw, vh};
    }
    Texture2D::setPixelsPerPoint(scale_);
}

glm::mat4 Director::getProjection() const {
    return glm::ortho(0.0f, winSize_.width, 0.0f, winSize_.height, -kProjectionDepth, kProjectionDepth);
}

Vec2 Director::convertToPoints(Vec2 windowPixels) const {
    // Window pixels count from the top, points from the bottom. With those bars, pixel (960, 540)
    // becomes (810 / 1.6875, 540 / 1.6875) = (480, 320); a pixel in the left bar gives a negative
    // x.
    float fromBottom = frameSize_.height - windowPixels.y;
    return {(windowPixels.x - viewport_.origin.x) / scale_, (fromBottom - viewport_.origin.y) / scale_};
}

void Director::end() {
    if (Application* app = Application::getInstance())
        app->quit();
    if (auto* transition = dynamic_cast<TransitionScene*>(running_.get())) {
        transition->finished_ = true;
        takeOverFrom(*transition);
    }
    if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
    }
    running_.reset();
    next_.reset();
    dispatcher_->setSceneGraphRoot(nullptr);
    dispatcher_->removeAllEventListeners();
    dispatcher_->dispatchTouchCancelled({});
    dispatcher_->setInputEnabled(true);
    dispatcher_->setTextInputFocus(nullptr);
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);
    // `unscheduleAll` also removed the action manager's update, so without this no action would
    // advance in a later run.
    scheduleActions();
    paused_ = false;
    animating_ = true;
    nextStepTiny_ = true;
    totalFrames_ = 0;
    ReleasePool::current().drain();
}

}  // namespace eng
