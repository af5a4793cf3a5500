#pragma once

#include <cstdint>
#include <memory>

#include <glm/mat4x4.hpp>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TransitionScene;

/// How the design resolution maps onto the window.
enum class ResolutionPolicy {
    /// The design height fills the window; the visible width follows the window's shape.
    FixedHeight,
    /// The whole design size is shown, as large as fits; the rest of the window is left black.
    ShowAll,
};

/// The one director: it owns the scheduler, the action manager and the event dispatcher, holds the running
/// scene, maps the design resolution onto the window and runs frames. It is made on first use and lives
/// until `end`; everything runs on the engine's thread.
///
/// A frame (`mainLoop`): the functions queued for the engine's thread and the completions they carry; then,
/// unless paused, the scheduler (actions and armatures, per-frame updates in the order scheduled, timers);
/// then a running scene transition (also while paused); then a pending scene replacement; then drawing
/// (skipped without a window); then the release pool. The step is capped, and the first after a pause or a
/// stop is tiny. While the animation is stopped nothing at all runs.
class Director {
  public:
    /// The longest step a frame may take, in seconds.
    static constexpr float kMaxFrameStep = 0.1f;
    /// The step of the first frame after a pause, a stop or the first scene.
    static constexpr float kFirstFrameStep = 1.0f / 1000;

    static Director* getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // ----- Scenes -----
    /// The first scene: it enters (and hears `onEnterTransitionDidFinish`) on the next frame.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the end of the current (or next) update: the new scene is built while
    /// the old one lives. A transition scene runs its transition first.
    void replaceScene(Scene* scene);
    /// The running scene, or a transition while one runs; null before the first frame.
    [[nodiscard]] Scene* getRunningScene() const;

    // ----- Time -----
    /// Stops updates and actions; drawing, touches, keys and queued functions go on.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return paused_; }
    /// Stops every frame until `startAnimation`.
    void stopAnimation();
    void startAnimation();
    [[nodiscard]] bool isAnimating() const { return animating_; }
    /// Seconds between frames (the host paces frames by it).
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    [[nodiscard]] double getAnimationInterval() const { return animationInterval_; }
    /// Runs one frame of `dt` real seconds.
    void mainLoop(float dt);
    /// The step of the frame being run, after capping.
    [[nodiscard]] float getDeltaTime() const { return deltaTime_; }
    [[nodiscard]] std::uint64_t getTotalFrames() const { return totalFrames_; }

    // ----- Services -----
    [[nodiscard]] Scheduler* getScheduler() const { return scheduler_.get(); }
    [[nodiscard]] ActionManager* getActionManager() const { return actionManager_.get(); }
    [[nodiscard]] EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }
    /// The renderer, or null while no window is set.
    [[nodiscard]] Renderer* getRenderer() const { return renderer_; }
    /// The window, or null: the director then runs without drawing.
    [[nodiscard]] GLView* getOpenGLView() const { return view_; }
    /// Borrows the window (owned by whoever made it) and a renderer (the window's own when null), and reads
    /// the frame size from the window. A null window detaches both; the director then runs without drawing.
    void setOpenGLView(GLView* view, Renderer* renderer = nullptr);

    // ----- Resolution -----
    /// The drawable size of the window in pixels; the window sets it on every resize. Without a window it
    /// is what was last set (1136 x 640 at first).
    void setFrameSize(Size pixels);
    [[nodiscard]] Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    [[nodiscard]] Size getDesignResolutionSize() const { return designSize_; }
    [[nodiscard]] ResolutionPolicy getResolutionPolicy() const { return policy_; }
    /// The size of the drawing area in points (the design size adjusted by the policy).
    [[nodiscard]] Size getWinSize() const { return winSize_; }
    /// The part of the world that the window shows, in points.
    [[nodiscard]] Size getVisibleSize() const { return winSize_; }
    [[nodiscard]] Vec2 getVisibleOrigin() const { return {}; }
    /// Window pixels per point: text and images are rasterised at this density.
    [[nodiscard]] float getPixelsPerPoint() const { return scale_; }
    /// Where the world is drawn in the window, in pixels from the window's lower-left corner.
    [[nodiscard]] Rect getViewportInPixels() const { return viewport_; }
    /// Maps world points (0..winSize, y up) to clip space, for the renderer.
    [[nodiscard]] glm::mat4 getProjection() const;
    /// A window position in pixels from the top-left corner, as the window's events give it, in world points.
    [[nodiscard]] Vec2 convertToPoints(Vec2 windowPixels) const;

    /// Ends the application: `Application::run` stops after the current frame. Tears down at once: the
    /// running scene exits and is cleaned up, every listener, action and schedule goes, the time scale, pause
    /// and animation are reset and the release pool is drained. Safe from inside a handler. The director
    /// itself, and the services nodes point to, stay, so tests use it to start afresh.
    void end();

  private:
    Director();
    ~Director();
    void scheduleActions();
    void applyNextScene();
    /// A running transition moves on every frame, paused or not.
    void advanceTransition();
    void takeOverFrom(TransitionScene& transition);
    void drawScene();
    void updateResolution();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::unique_ptr<ActionManager> actionManager_;
    Renderer* renderer_ = nullptr;
    GLView* view_ = nullptr;

    Ref<Scene> running_;
    Ref<Scene> next_;
    bool paused_ = false;
    bool animating_ = true;
    bool nextStepTiny_ = true;
    double animationInterval_ = 1.0 / 60;
    float deltaTime_ = 0;
    std::uint64_t totalFrames_ = 0;

    Size frameSize_{1136, 640};
    Size designSize_{1136, 640};
    ResolutionPolicy policy_ = ResolutionPolicy::FixedHeight;
    Size winSize_{1136, 640};
    float scale_ = 1;
    Rect viewport_{0, 0, 1136, 640};
};

}  // namespace eng
