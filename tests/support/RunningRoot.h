#pragma once

#include <gtest/gtest.h>

#include "engine/actions/ActionManager.h"
#include "engine/core/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace eng::test {

/// Each test starts from an idle director, with a running root that the nodes under test join (so that
/// they run their actions at once), and ticks the director's action manager by hand.
class RunningRootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        root_ = Node::create();
        root_->onEnter();
    }
    void TearDown() override {
        root_->onExit();
        root_->cleanup();
        root_ = nullptr;
        reset();
    }
    static void reset() {
        Director::getInstance()->end();
        ReleasePool::current().drain();
    }

    static ActionManager& manager() { return *Director::getInstance()->getActionManager(); }
    /// Ticks the action manager `count` times by `dt` seconds.
    static void tickBy(float dt, int count) {
        for (int i = 0; i < count; ++i) manager().update(dt);
    }

    Ref<Node> root_;
};

}  // namespace eng::test
