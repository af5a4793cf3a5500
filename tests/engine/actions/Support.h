#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace actiontest {

/// Each test starts from an idle director, with a running root to which nodes are added (so they run
/// their actions at once), and ticks the director's action manager by hand in steps that floats hold
/// exactly, so that positions can be compared exactly.
class ActionTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.25f;

    void SetUp() override {
        reset();
        root_ = eng::Node::create();
        root_->onEnter();
    }
    void TearDown() override {
        root_->onExit();
        root_->cleanup();
        root_ = nullptr;
        reset();
    }
    static void reset() {
        eng::Director::getInstance()->end();
        eng::ReleasePool::current().drain();
    }

    static eng::ActionManager& manager() { return *eng::Director::getInstance()->getActionManager(); }
    /// A running node, held by the root.
    eng::Node* add(eng::Vec2 position = {}) {
        eng::Node* node = eng::Node::create();
        node->setPosition(position);
        root_->addChild(node);
        return node;
    }
    static void tick(int count = 1, float dt = kStep) {
        for (int i = 0; i < count; ++i) manager().update(dt);
    }
    /// Ticks until the node has no action left; returns the number of ticks (at most `limit`).
    static int runOut(eng::Node* node, float dt = kStep, int limit = 10000) {
        int ticks = 0;
        while (node->getNumberOfRunningActions() > 0 && ticks < limit) {
            manager().update(dt);
            ++ticks;
        }
        return ticks;
    }

    eng::Ref<eng::Node> root_;
    std::vector<std::string> log_;

    /// A function action that writes `entry` into the log.
    eng::CallFunc* logs(std::string entry) {
        return eng::CallFunc::create([this, entry] { log_.push_back(entry); });
    }
};

}  // namespace actiontest
