#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace scenetest {

/// The events of a test, in the order they happened.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}
inline void note(const std::string& entry) {
    journal().push_back(entry);
}

/// A `Base` (a node, a scene) that notes its lifecycle calls as "<name>.<call>".
template <class Base>
class Noting : public Base {
  public:
    void onEnter() override {
        Base::onEnter();
        note(this->getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Base::onEnterTransitionDidFinish();
        note(this->getName() + ".entered");
    }
    void onExitTransitionDidStart() override {
        note(this->getName() + ".leaving");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        note(this->getName() + ".exit");
        Base::onExit();
    }
    void cleanup() override {
        note(this->getName() + ".cleanup");
        Base::cleanup();
    }

  protected:
    /// Made by `create` of the class below, named.
    template <class Made>
    static Made* named(const std::string& name) {
        auto* made = eng::create<Made>();
        made->setName(name);
        return made;
    }
};

/// A node that notes its lifecycle calls.
class Probe : public Noting<eng::Node> {
  public:
    static Probe* create(const std::string& name) { return named<Probe>(name); }
};

/// A scene that notes its lifecycle calls like `Probe`.
class ProbeScene : public Noting<eng::Scene> {
  public:
    static ProbeScene* create(const std::string& name) { return named<ProbeScene>(name); }
};

/// Every test starts from an idle director with no scene, listener or schedule, and an empty journal.
class SceneTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        eng::Director::getInstance()->end();
        journal().clear();
    }
    static eng::Director& director() { return *eng::Director::getInstance(); }
    /// Runs `count` frames of `dt` (the first frame after a reset is the tiny one).
    static void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) director().mainLoop(dt);
    }
    /// Makes `scene` the running scene and runs the frame that enters it.
    static void show(eng::Scene* scene) {
        director().runWithScene(scene);
        frames(1);
    }
};

}  // namespace scenetest
