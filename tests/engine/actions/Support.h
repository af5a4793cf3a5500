#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "support/RunningRoot.h"

namespace actiontest {

/// A running root (see `RunningRootTest`) ticked in steps that floats hold exactly, so that positions can
/// be compared exactly.
class ActionTest : public eng::test::RunningRootTest {
  protected:
    static constexpr float kStep = 0.25f;

    /// A running node, held by the root.
    eng::Node* add(eng::Vec2 position = {}) {
        eng::Node* node = eng::Node::create();
        node->setPosition(position);
        root_->addChild(node);
        return node;
    }
    static void tick(int count = 1, float dt = kStep) { tickBy(dt, count); }
    /// Ticks until the node has no action left; returns the number of ticks (at most `limit`).
    static int runOut(eng::Node* node, float dt = kStep, int limit = 10000) {
        int ticks = 0;
        while (node->getNumberOfRunningActions() > 0 && ticks < limit) {
            manager().update(dt);
            ++ticks;
        }
        return ticks;
    }

    std::vector<std::string> log_;

    /// A function action that writes `entry` into the log.
    eng::CallFunc* logs(std::string entry) {
        return eng::CallFunc::create([this, entry] { log_.push_back(entry); });
    }
};

}  // namespace actiontest
