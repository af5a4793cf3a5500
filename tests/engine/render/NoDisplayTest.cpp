#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/GLView.h"

namespace eng::test {
namespace {

// Runs in a fresh copy of the test program, where the video layer has not started yet.
[[noreturn]] void openWindowWithoutADisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
    auto view = GLView::createWindow("no display", 320, 200);
    std::exit(view ? 1 : 0);
}

TEST(NoDisplayTest, AWindowWithoutADisplayIsRefusedWithTheFix) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openWindowWithoutADisplay(), ::testing::ExitedWithCode(0), "Set DISPLAY.*Xvfb");
}

}  // namespace
}  // namespace eng::test
