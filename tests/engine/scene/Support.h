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

/// A node that notes its lifecycle calls as "<name>.<call>".
class Probe : public eng::Node {
  public:
    static Probe* create(const std::string& name) {
        auto* probe = eng::create<Probe>();
        probe->setName(name);
        return probe;
    }
    void onEnter() override {
        eng::Node::onEnter();
        note(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        eng::Node::onEnterTransitionDidFinish();
        note(getName() + ".entered");
    }
    void onExitTransitionDidStart() override {
        note(getName() + ".leaving");
        eng::Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note(getName() + ".exit");
        eng::Node::onExit();
    }
    void cleanup() override {
        note(getName() + ".cleanup");
        eng::Node::cleanup();
    }
};

/// A scene that notes its lifecycle calls like `Probe`.
class ProbeScene : public eng::Scene {
  public:
    static ProbeScene* create(const std::string& name) {
        auto* scene = eng::create<ProbeScene>();
        scene->setName(name);
        return scene;
    }
    void onEnter() override {
        eng::Scene::onEnter();
        note(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        eng::Scene::onEnterTransitionDidFinish();
        note(getName() + ".entered");
    }
    void onExitTransitionDidStart() override {
        note(getName() + ".leaving");
        eng::Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note(getName() + ".exit");
        eng::Scene::onExit();
    }
    void cleanup() override {
        note(getName() + ".cleanup");
        eng::Scene::cleanup();
    }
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
