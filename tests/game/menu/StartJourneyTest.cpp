#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "Driver.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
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
        std::ostringstream out;
        return driver_->executeLine(line, out);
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

TEST_F(StartJourneyTest, TheHubTakesInputBeforeTheFiguresItKeepsHaveLoadedAndHoldsEveryKindSoonAfter) {
    auto& armatures = eng::ArmatureDataManager::getInstance();
    const auto loadedKinds = [&armatures] {
        int loaded = 0;
        for (int camp = 0; camp < Unit::kCampCount; ++camp)
            for (int kind = 0; kind < Unit::camp_unit_num[camp]; ++kind)
                loaded += armatures.isFileLoaded(std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, kind)]) +
                                                 ".ExportJson");
        return loaded;
    };
    // The hub takes input once its slide has ended and the loading screen has gone.
    for (int frame = 0; frame < 600 && !(MainMenuScene::s_ptrMainMenu && !TessaruneLoading::s_ptrLoading);
         ++frame)
        driver_->runFor(1.0f / 60);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    ASSERT_NE(hub, nullptr);
    ASSERT_EQ(TessaruneLoading::s_ptrLoading, nullptr);
    const int kinds = hub->getCacheArmatureCount() + hub->getPendingArmatureCount();
    EXPECT_EQ(kinds, 27);
    EXPECT_LT(loadedKinds(), kinds);
    EXPECT_GT(hub->getPendingArmatureCount(), 1);
    // A screen that asks for a kind still waiting gets its figure at once.
    const int pending = hub->getPendingArmatureCount();
    const int last = Unit::kCampCount - 1;
    const int lastKind = Unit::camp_unit_num[last] - 1;
    ASSERT_NE(hub->getCacheArmature(last, lastKind), nullptr);
    EXPECT_EQ(hub->getPendingArmatureCount(), pending - 1);
    // The rest arrive in the background while the hub goes on.
    for (int frame = 0; frame < 1200 && hub->getPendingArmatureCount() > 0; ++frame)
        driver_->runFor(1.0f / 60);
    EXPECT_EQ(hub->getPendingArmatureCount(), 0);
    EXPECT_EQ(hub->getCacheArmatureCount(), 27);
    EXPECT_EQ(loadedKinds(), 27);
    for (int camp = 0; camp < Unit::kCampCount; ++camp)
        for (int kind = 0; kind < Unit::camp_unit_num[camp]; ++kind)
            EXPECT_TRUE(TessaruneLoading::s_LoadedArmatureFiles.contains(
                std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, kind)]) + ".ExportJson"));
}

}  // namespace
