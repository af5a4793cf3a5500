/*
 * Launches the whole application through the script driver and checks what a launch, a trip to the
 * background and back, and the host's calls leave behind. A test first sets the process state that
 * the launch has to see, calls launch(), sends script lines through run() and then reads the
 * singletons or the recorded calls. Taking the calls empties the record, so tests that count them
 * drop the launch's own calls first. Most of the state read here is process-wide, which is why the
 * teardown puts statics back by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Driver.h"
#include "battle/MainGame.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "platform/FmodAudioEngine.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using Json = nlohmann::json;

/// The real application, launched by the driver on a fresh data folder, one driver per test. The
/// language and font statics that a Chinese launch changes are put back afterwards.
class LaunchTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // One test points this at a battle on its own stack, which is gone by the time TearDown
        // runs, so the pointer is cleared before the engine is used again.
        MainGame::s_ptrMainGame = nullptr;
        // A test can end with the frames stopped, by a background or by hand.
        eng::Director::getInstance()->startAnimation();
        // The loading screen registers the profile's card widgets; they go while the engine still runs.
        CardView::unregisterAll();
        // The driver goes before the statics are put back, so whatever its shutdown does to them
        // cannot outlast the resets.
        driver_.reset();
        Util::sUseEnglish = true;
        GameConstants::FONT_RESOURCE = GameConstants::DEFAULT_FONT;
        // The whole configuration is assigned first and the font path second; in the other order
        // the assignment would overwrite the path.
        GameConstants::s_ttfConifg = GameConstants::s_ttfConifgSystem;
        GameConstants::s_ttfConifg.fontFilePath = GameConstants::DEFAULT_FONT;
        ShopLayer::s_paymentsDone.clear();
        JniUtil::s_bPaymentOngoing = false;
        unsetenv("MARVOLT_ANALYTICS_KEY");
    }

    // Environment variables and the platform flag must be set before this call, as the launch
    // reads them.
    void launch(const std::string& language = "en") {
        drive::Options options;
        options.language = language;
        driver_ = std::make_unique<drive::Driver>(options);
        ASSERT_TRUE(driver_->start()) << driver_->error();
    }
    /// Runs one script line; the empty text on success.
    std::string run(const std::string& line, std::string* output = nullptr) {
        // The output is copied before the result is returned, so a caller gets it for a failed
        // line too.
        std::ostringstream out;
        std::string problem = driver_->executeLine(line, out);
        if (output)
            *output = out.str();
        return problem;
    }
    /// The calls since the last look, of one kind ("host", "analytics").
    Json calls(const std::string& kind) {
        // One look drains the calls of every kind, and those of other kinds are dropped here:
        // asking for "host" and then "analytics" would find nothing the second time.
        Json picked = Json::array();
        for (const Json& call : Json::parse(driver_->takeCallsJson()))
            if (call.value("kind", "") == kind)
                picked.push_back(call);
        return picked;
    }

    std::unique_ptr<drive::Driver> driver_;
};

TEST_F(LaunchTest, AnEnglishLaunchKeepsTheGameFontAndRunsAtSixtyFrames) {
    launch("en");
    EXPECT_TRUE(Util::sUseEnglish);
    EXPECT_EQ(GameConstants::FONT_RESOURCE, "fonts/ARLRDBD.TTF");
    EXPECT_EQ(GameConstants::s_ttfConifg.fontFilePath, "fonts/ARLRDBD.TTF");
    EXPECT_DOUBLE_EQ(eng::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
}

TEST_F(LaunchTest, AChineseLaunchUsesChineseTextsAndTheSystemFont) {
    launch("zh");
    EXPECT_FALSE(Util::sUseEnglish);
    EXPECT_EQ(GameConstants::FONT_RESOURCE, "");
    EXPECT_EQ(GameConstants::s_ttfConifg, GameConstants::s_ttfConifgSystem);
    EXPECT_EQ(GameConstants::s_ttfConifg.fontSize, 24);
}

TEST_F(LaunchTest, AnalyticsStartOnTheChannelWithoutShowingTheKeyAndTickEveryFrame) {
    const std::string key = "0123456789abcdef01234567";
    setenv("MARVOLT_ANALYTICS_KEY", key.c_str(), 1);
    launch();
    // The raw text is searched before it is parsed, so the key is found in whatever field of
    // whatever call it might turn up.
    std::string all = driver_->takeCallsJson();
    EXPECT_EQ(all.find(key), std::string::npos) << "the key was reported in the clear";
    Json started;
    for (const Json& call : Json::parse(all))
        if (call.value("report", "") == "start")
            started = call;
    ASSERT_FALSE(started.is_null()) << all;
    EXPECT_EQ(started["fields"]["channel"], "google-play");

    // Two seconds of frames run before the background, so the reported time must be about 2.0; the
    // tolerance of 0.1 is six frames of 1/60 s.
    ASSERT_EQ(run("wait 2"), "");
    ASSERT_EQ(run("background"), "");
    Json reports = calls("analytics");
    // The start report was taken above, so exactly one report may remain: the frames in between
    // make none of their own.
    ASSERT_EQ(reports.size(), 1u) << reports.dump();
    EXPECT_EQ(reports[0]["report"], "background");
    EXPECT_NEAR(reports[0]["fields"]["foregroundSeconds"].get<double>(), 2.0, 0.1);
}

TEST_F(LaunchTest, GoingAwayWithStaminaMissingAsksForANoticeAndSaves) {
    launch();
    Player* player = Player::getInstance();
    player->Stamina = player->getFullStamina() - 3;
    // A marker value: the instance is thrown away below, so only the stored profile can bring the
    // 7 back.
    player->LoginCounter = 7;
    (void)driver_->takeCallsJson();
    ASSERT_EQ(run("background"), "");
    Json host = calls("host");
    ASSERT_EQ(host.size(), 1u) << host.dump();
    EXPECT_EQ(host[0]["name"], "broadcastStamina");
    // Three missing points give 900000, that is 300000 for each.
    EXPECT_EQ(host[0]["argument"], "900000");
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());

    ASSERT_EQ(run("foreground"), "");
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
    Json reports = calls("analytics");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back()["report"], "foreground");

    // The background saved the profile: a fresh load reads it back.
    Player::resetInstance();
    Player::getInstance()->Deserialize();
    EXPECT_EQ(Player::getInstance()->LoginCounter, 7);
}

TEST_F(LaunchTest, GoingAwayWithFullStaminaAsksForNothingButStillSaves) {
    launch();
    Player* player = Player::getInstance();
    // Above the full amount, so the missing stamina would count as -2 and must not lead to a
    // notice.
    player->Stamina = player->getFullStamina() + 2;
    player->LoginCounter = 9;
    (void)driver_->takeCallsJson();
    ASSERT_EQ(run("background"), "");
    EXPECT_TRUE(calls("host").empty());
    Player::resetInstance();
    Player::getInstance()->Deserialize();
    EXPECT_EQ(Player::getInstance()->LoginCounter, 9);
    ASSERT_EQ(run("foreground"), "");
}

TEST_F(LaunchTest, InABattleGoingAwayStopsNothingAndComingBackResumesNothing) {
    launch();
    // The static pointer alone tells the application that a battle is running; this one is never
    // put on display.
    MainGame battle;
    MainGame::s_ptrMainGame = &battle;
    Player::getInstance()->LoginCounter = 5;
    ASSERT_EQ(run("background"), "");
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating()) << "the battle pauses itself";
    Player::resetInstance();
    Player::getInstance()->Deserialize();
    EXPECT_EQ(Player::getInstance()->LoginCounter, 5) << "the profile is saved in a battle too";

    // Frames stopped by the battle's own pause stay stopped until the player resumes there.
    eng::Director::getInstance()->stopAnimation();
    ASSERT_EQ(run("foreground"), "");
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
}

TEST_F(LaunchTest, TheDriversHostCommandReachesTheEntryPointsAndHostCallsAreRecorded) {
    launch();
    (void)driver_->takeCallsJson();
    JniUtil::payment(3);
    // Asked while the first payment is still ongoing, so it must not reach the host: one call is
    // recorded, with the argument 3.
    JniUtil::payment(4);
    Json host = calls("host");
    ASSERT_EQ(host.size(), 1u) << host.dump();
    EXPECT_EQ(host[0]["name"], "payment");
    EXPECT_EQ(host[0]["argument"], "3");

    // The host's answer puts 3 among the finished payments and ends the ongoing state that held
    // back the second request.
    EXPECT_EQ(run("host addPayment 3"), "");
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 3);
    EXPECT_FALSE(JniUtil::s_bPaymentOngoing);

    int coins = Player::getInstance()->getCoin();
    EXPECT_EQ(run("host addCoin 500"), "");
    // The coins arrive with a later frame; 0.02 s is just over one frame of 1/60 s (about 0.0167
    // s).
    ASSERT_EQ(run("wait 0.02"), "");
    EXPECT_EQ(Player::getInstance()->getCoin(), coins + 500);

    // An argument that is no number and an unknown entry point must both come back as a problem
    // text.
    EXPECT_NE(run("host addCoin many"), "");
    EXPECT_NE(run("host launchRocket"), "");
}

TEST_F(LaunchTest, WithoutTheHostsReportTheEffectSystemIsNotStarted) {
    // Runs before any test below reports the platform: the effect system is made once per process.
    JniUtil::s_bAndroidLollipop = false;
    launch();
    EXPECT_EQ(FmodAudioEngine::gSystem.load(), nullptr);
}

TEST_F(LaunchTest, TheHostsReportBeforeTheRendererStartsTheEffectSystem) {
    JniUtil::onAndroidLollipop();
    launch();
    EXPECT_NE(FmodAudioEngine::gSystem.load(), nullptr);
    EXPECT_NE(FmodAudioEngine::pChannelGroup, nullptr);
    // TearDown leaves this flag alone, so the test clears it itself for the launches after it.
    JniUtil::s_bAndroidLollipop = false;
}

}  // namespace
