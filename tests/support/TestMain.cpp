// The main of every test program. SDL draws offscreen and plays into a dummy device unless the environment
// already says otherwise, and each test ends as a frame does: what it handed to the release pool and did not
// hold is released, so that the leak checker sees only real leaks.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Ref.h"

namespace {

class DrainPoolAfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { eng::ReleasePool::current().drain(); }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    return RUN_ALL_TESTS();
}
