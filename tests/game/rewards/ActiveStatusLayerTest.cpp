// The online-time rewards: the bar's quarters, which rewards can be claimed, and claims that pay once and
// stay.

#include <string>

#include "data/Card.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "rewards/ActiveStatusLayer.h"

namespace {

using Screen = MainMenuScene::Screen;

// Asks for the singleton at each call, so no test holds on to an older player.
Player& player() {
    return *Player::getInstance();
}

// The bands end at 300, 900, 1800 and 3600 seconds and are filled evenly inside. At 450 seconds,
// 150 of the second band's 600 have passed: 25 + 25 * 150 / 600 = 31.25.
TEST(ActiveStatusBar, EachRewardsBandFillsAQuarter) {
    const std::pair<float, float> cases[] = {{0, 0},        {150, 12.5f},  {300, 25},
                                             {450, 31.25f}, {900, 50},     {1350, 62.5f},
                                             {1800, 75},    {2700, 87.5f}, {3600, 100}};
    for (const auto& [seconds, percent] : cases)
        EXPECT_FLOAT_EQ(ActiveStatusLayer::progressPercent(seconds), percent) << seconds;
}

class ActiveStatusLayerTest : public HubLookTest {
  protected:
    ActiveStatusLayer* openRewards(float online) {
        hub = enterHub();
        if (!hub)
            return nullptr;
        // Written after the hub is up and just before the layer opens, because the hub advances
        // this clock as well.
        player().ActiveTime = online;
        hub->showActiveStatusLayer();
        run(0.5f);
        // The slot is read only if the hub reports the screen open; otherwise the caller gets null
        // and its ASSERT stops the test.
        return hub->isOpen(Screen::ActiveStatus)
                   ? dynamic_cast<ActiveStatusLayer*>(*hub->getScreenSlot(Screen::ActiveStatus))
                   : nullptr;
    }
    // Counts sound calls whose file name begins with the given text. Reading takes the calls out
    // of the driver's log, so a second count sees only what came later.
    int sounds(const std::string& file) {
        int n = 0;
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            n += call.value("kind", "") == "sound" && call.value("file", "").find(file) == 0 ? 1 : 0;
        return n;
    }

    // Looks for a node whose whole text equals the given one; a part of a longer text does not
    // count.
    [[nodiscard]] bool shows(const std::string& text) const {
        for (const auto& node : tree())
            if (node.value("text", "") == text)
                return true;
        return false;
    }

    MainMenuScene* hub = nullptr;
};

TEST_F(ActiveStatusLayerTest, AtSevenAndAHalfMinutesOnlyTheCoinsCanBeClaimedAndOnlyOnce) {
    start("en");
    ActiveStatusLayer* rewards = openRewards(450);
    ASSERT_NE(rewards, nullptr);
    // The hub and the layer both advance the clock: the bar stands a little past 31.25 %.
    EXPECT_NEAR(rewards->getBar()->getPercent(), 31.25f, 0.1f);
    EXPECT_TRUE(rewards->getRewardButton(0)->isTouchEnabled());
    for (std::size_t i = 1; i < ActiveStatusLayer::kRows.size(); ++i)
        EXPECT_FALSE(rewards->getRewardButton(i)->isTouchEnabled()) << i;
    const int coins = player().getCoin();
    (void)driver().takeCallsJson();
    // Both taps are delivered with no run between them, yet the coins go up by 500 once and a
    // single sound is played.
    ASSERT_EQ(tap("Button_coin"), "");
    EXPECT_EQ(tap("Button_coin"), "");
    run(0.2f);
    EXPECT_EQ(player().getCoin(), coins + 500);
    EXPECT_TRUE(player().ActiveCoinGet);
    EXPECT_FALSE(rewards->getRewardButton(0)->isTouchEnabled());
    EXPECT_NE(find("Image_claimed1"), nullptr);
    EXPECT_TRUE(shows("Got 500 coins!"));
    EXPECT_EQ(sounds(ActiveStatusLayer::kClaimSound), 1);
    // The claim was saved.
    player().CardInBox.clear();
    // Reads the stored profile over the live one, so the flag and the coins below come from the
    // save.
    player().Deserialize();
    EXPECT_TRUE(player().ActiveCoinGet);
    EXPECT_EQ(player().getCoin(), coins + 500);
}

TEST_F(ActiveStatusLayerTest, AfterAnHourThePumpkinJoinsTheBoxAndTheLastRewardIsSilent) {
    start("zh");
    ActiveStatusLayer* rewards = openRewards(3600);
    ASSERT_NE(rewards, nullptr);
    EXPECT_FLOAT_EQ(rewards->getBar()->getPercent(), 100);
    const std::size_t cards = player().CardInBox.size();
    const int diamonds = player().getDiamond();
    (void)driver().takeCallsJson();
    // Index 3 is claimed before index 1: rewards need not be taken in order.
    rewards->buttonCallBack(rewards->getRewardButton(3), eng::ui::TouchEventType::Ended);
    EXPECT_EQ(player().getDiamond(), diamonds + 30);
    // This count also empties the log, so the one below hears the card's claim alone.
    EXPECT_EQ(sounds(ActiveStatusLayer::kClaimSound), 0);
    EXPECT_TRUE(shows("获得30钻石!"));
    rewards->buttonCallBack(rewards->getRewardButton(1), eng::ui::TouchEventType::Ended);
    ASSERT_EQ(player().CardInBox.size(), cards + 1);
    // The new card is expected at the end of the box.
    const Card& pumpkin = *player().CardInBox.back();
    EXPECT_EQ(pumpkin.stars, 2);
    EXPECT_EQ(pumpkin.level, 1);
    EXPECT_EQ(sounds(ActiveStatusLayer::kClaimSound), 1);
}

}  // namespace
