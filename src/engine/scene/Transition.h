#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"

namespace eng {

/// A scene that shows the change from the running scene to a new one; given to `Director::replaceScene`.
/// Both scenes are live for the length of the transition and neither takes input. When the transition
/// starts, the old scene hears `onExitTransitionDidStart` through its tree and the new one enters; at the
/// end the old scene exits (last), the new one hears `onEnterTransitionDidFinish` and becomes the running
/// scene. The old scene is the one running when the transition takes over.
///
/// The director advances the transition every frame, by the scaled step, also while it is paused: with
/// input off for its length, a slide frozen by a pause could never be resumed.
class TransitionScene : public Scene {
  public:
    bool init(float duration, Scene* incoming);

    [[nodiscard]] Scene* getInScene() const { return in_; }
    [[nodiscard]] Scene* getOutScene() const { return out_; }
    [[nodiscard]] float getDuration() const { return duration_; }
    [[nodiscard]] bool isFinished() const { return finished_; }
    /// Ends the transition at once, leaving the new scene in its final place.
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const glm::mat4& parentTransform, std::uint32_t parentFlags) override;

  protected:
    /// Places the scenes for progress `t` in 0..1.
    virtual void place(float t) = 0;

  private:
    friend class Director;
    /// Moves the transition on by `dt` seconds; it finishes once its duration has passed.
    void advance(float dt);

    float duration_ = 0;
    float elapsed_ = 0;
    bool finished_ = false;
    Ref<Scene> in_;
    Ref<Scene> out_;
};

/// The new scene slides in from the right over the old one, which stays still; it decelerates towards the
/// end.
class TransitionSlideInR : public TransitionScene {
  public:
    static TransitionSlideInR* create(float duration, Scene* incoming);

  protected:
    void place(float t) override;
};

}  // namespace eng
