#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Driver.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "menu/CoverScene.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

/// The real game from its launch on a fresh data folder: the start scene, the loading screen, the hub.
class StartJourneyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Player::resetInstance();
        TessaruneLoading::s_LoadedArmatureFiles.clear();
        drive::Options options;
        driver_ = std::make_unique<drive::Driver>(options);
        ASSERT_TRUE(driver_->start()) << driver_->error();
    }
    void TearDown() override {
        CardView::unregisterAll();
        driver_.reset();
        TessaruneLoading::s_LoadedArmatureFiles.clear();
        Util::sUseEnglish = true;
        GameConstants::FONT_RESOURCE = GameConstants::DEFAULT_FONT;
        GameConstants::s_ttfConifg = GameConstants::s_ttfConifgSystem;
        GameConstants::s_ttfConifg.fontFilePath = GameConstants::DEFAULT_FONT;
    }
    /// Runs one script line; the empty text on success.
    std::string run(const std::string& line) {
        std::istringstream text(line);
        drive::Script script = drive::parseScript(text);
        if (!script.errors.empty())
            return script.errors.front().message;
        std::ostringstream out;
        return driver_->execute(script.commands.front(), out);
    }
    std::unique_ptr<drive::Driver> driver_;
};

TEST_F(StartJourneyTest, AFirstLaunchLoadsIntoTheHubWhereTheKnightIsGrantedAndTheNameAsked) {
    ASSERT_EQ(run("wait 0.05"), "");
    EXPECT_NE(CoverScene::s_ptrCoverScene, nullptr);
    EXPECT_NE(TessaruneLoading::s_ptrLoading, nullptr);
    const std::size_t starterCards = Player::getInstance()->CardInBox.size();
    ASSERT_EQ(run("until PickName_OKButton 5"), "");
    // The slide into the hub ends, and with it the start scene and its loading screen.
    ASSERT_EQ(run("wait 0.5"), "");
    EXPECT_NE(MainMenuScene::s_ptrMainMenu, nullptr);
    EXPECT_EQ(CoverScene::s_ptrCoverScene, nullptr);
    EXPECT_EQ(TessaruneLoading::s_ptrLoading, nullptr);
    EXPECT_EQ(Player::getInstance()->CardInBox.size(), starterCards + 1);
    EXPECT_EQ(Tutorial::s_tutorialStep, 1);
    // The back key cannot skip naming.
    ASSERT_EQ(run("key back"), "");
    ASSERT_EQ(run("wait 0.5"), "");
    ASSERT_EQ(run("until PickName_OKButton 1"), "");
}

}  // namespace
