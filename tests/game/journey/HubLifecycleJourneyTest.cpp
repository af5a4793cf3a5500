#include <nlohmann/json.hpp>

#include <string>

#include "data/Player.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "game/journey/JourneyFixture.h"

namespace {

using HubLifecycleJourneyTest = JourneyTest;

/// Level 1, fortress 1: stamina is full at 42. Going to the background from the hub saves and pauses the
/// music, and asks for a notice only while stamina is short: 3 points at five minutes each.
TEST_F(HubLifecycleJourneyTest,
       GoingToTheBackgroundFromTheHubSavesPausesTheMusicAndAsksForANoticeOnlyBelowFull) {
    struct Case {
        int stamina;
        const char* notice;  // the argument of broadcastStamina, or null for none
    };
    ASSERT_EQ(run("set Rank 1"), "");
    ASSERT_EQ(run("set FortLevel 1"), "");
    pastTheTutorial(6);
    ASSERT_EQ(Player::getInstance()->getFullStamina(), 42);
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    ASSERT_TRUE(audio.isBackgroundMusicPlaying()) << "the hub plays its music";
    int login = 0;
    for (const Case c : {Case{39, "900000"}, Case{42, nullptr}}) {
        SCOPED_TRACE("stamina " + std::to_string(c.stamina));
        ASSERT_EQ(run("set Stamina " + std::to_string(c.stamina)), "");
        Player::getInstance()->LoginCounter = ++login;  // changed in memory only
        (void)driver_->takeCallsJson();
        ASSERT_EQ(run("background"), "");
        nlohmann::json notices = nlohmann::json::array();
        for (const auto& call : nlohmann::json::parse(driver_->takeCallsJson()))
            if (call.value("kind", "") == "host" && call.value("name", "") == "broadcastStamina")
                notices.push_back(call);
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1u) << notices.dump();
            EXPECT_EQ(notices[0]["argument"], c.notice);
        } else {
            EXPECT_TRUE(notices.empty()) << notices.dump();
        }
        EXPECT_TRUE(audio.isBackgroundMusicPaused());
        EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
        // Saved: the profile read back from the store has it.
        Player::resetInstance();
        Player::getInstance()->Deserialize();
        EXPECT_EQ(Player::getInstance()->LoginCounter, login);
        ASSERT_EQ(run("foreground"), "");
        EXPECT_FALSE(audio.isBackgroundMusicPaused());
        wait(0.5f);
    }
}

}  // namespace
