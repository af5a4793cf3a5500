// The rewarded videos: the cool-down's rules, the coin videos' daily number, and a video that pays once
// however its two signals (the delay and the host's report) arrive.

#include <string>

#include "data/Player.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "game/look/LookFixture.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "rewards/VideoLayer.h"

namespace {

using Screen = MainMenuScene::Screen;

Player& player() {
    return *Player::getInstance();
}

TEST(VideoCoolDown, RemainingTimeFromTheStoredStart) {
    constexpr int kStart = 1'000'000;
    struct Case {
        std::int64_t now;
        int cd;
        int remaining;
        int cdAfter;
    };
    const Case cases[] = {
        {kStart + 10, 0, 7200, 0},    // idle: the whole cool-down shows
        {kStart + 3600, 2, 3600, 2},  // an hour after a coin video
        {kStart + 7199, 3, 1, 3},     // one second left
        {kStart + 7200, 1, 7200, 0},  // run out: the bits clear
        {kStart - 50, 1, 7200, 1},    // the clock set back: unchanged bits
    };
    for (const Case& c : cases) {
        int cd = c.cd;
        EXPECT_EQ(VideoLayer::remainingCoolDown(c.now, kStart, cd), c.remaining) << c.now - kStart;
        EXPECT_EQ(cd, c.cdAfter) << c.now - kStart;
    }
    EXPECT_EQ(VideoLayer::formatTime(7200), "02:00:00");
    EXPECT_EQ(VideoLayer::formatTime(3599), "00:59:59");
}

TEST(VideoCoolDown, CoinVideosADayGrowWithTheRank) {
    const std::pair<int, int> cases[] = {{1, 12}, {10, 30}};
    Player& me = player();
    const int rank = me.Rank;
    const int watched = me.VideoWatchTimes;
    for (const auto& [level, daily] : cases) {
        me.Rank = level;
        me.VideoWatchTimes = daily - 1;
        EXPECT_FALSE(me.videoCoinRestrict()) << level;
        me.VideoWatchTimes = daily;
        EXPECT_TRUE(me.videoCoinRestrict()) << level;
    }
    me.Rank = rank;
    me.VideoWatchTimes = watched;
}

class VideoLayerTest : public HubLookTest {
  protected:
    VideoLayer* openVideos() {
        hub = enterHub();
        if (!hub)
            return nullptr;
        VideoLayer::s_bVideoReady = true;
        VideoLayer::s_bVideoWatched = false;
        hub->showVideoLayer();
        run(1);
        return hub->isOpen(Screen::Video) ? dynamic_cast<VideoLayer*>(*hub->getScreenSlot(Screen::Video))
                                          : nullptr;
    }
    /// How often the game asked the host for something since the last call.
    int hostCalls(const std::string& name) {
        int n = 0;
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            n += call.value("kind", "") == "host" && call.value("name", "") == name ? 1 : 0;
        return n;
    }
    void TearDown() override {
        VideoLayer::s_bVideoReady = false;
        VideoLayer::s_bVideoWatched = false;
        HubLookTest::TearDown();
    }

    MainMenuScene* hub = nullptr;
};

TEST_F(VideoLayerTest, ADiamondVideoWithTheHostsReportPaysExactlyTwentyOnce) {
    start("en");
    VideoLayer* videos = openVideos();
    ASSERT_NE(videos, nullptr);
    const int diamonds = player().getDiamond();
    (void)driver().takeCallsJson();
    ASSERT_EQ(tap("Button_diamond"), "");
    EXPECT_EQ(hostCalls("playVideo"), 1);
    EXPECT_FALSE(VideoLayer::s_bVideoReady);
    // A second press while the first waits starts nothing.
    videos->videoButtonCallBack(videos->getDiamondButton(), eng::ui::TouchEventType::Ended);
    EXPECT_EQ(hostCalls("playVideo"), 0);
    // The host reports at once; the delay's signal follows a second later.
    JniUtil::onAddVideoReward();
    run(0.1f);
    EXPECT_EQ(player().getDiamond(), diamonds + 20);
    run(2);
    EXPECT_EQ(player().getDiamond(), diamonds + 20);
    EXPECT_EQ(player().VideoCD, 1);
    EXPECT_FALSE(videos->isVideoPending());
    EXPECT_FALSE(videos->getDiamondButton()->isTouchEnabled());
    // The host's readiness after the video enables the coin video on the next tick, not the diamond one.
    JniUtil::onSetVideoState(true);
    run(1.1f);
    EXPECT_TRUE(videos->getCoinButton()->isTouchEnabled());
    EXPECT_FALSE(videos->getDiamondButton()->isTouchEnabled());
    EXPECT_EQ(hostCalls("checkVideo"), 0);
}

TEST_F(VideoLayerTest, ACoinVideoPaysAfterTheDelayWithoutAReportAndStartsTheCoolDown) {
    start("zh");
    player().VideoCD = 0;
    player().VideoWatchTimes = 0;
    VideoLayer* videos = openVideos();
    ASSERT_NE(videos, nullptr);
    const int coins = player().getCoin();
    ASSERT_EQ(tap("Button_coin"), "");
    run(0.9f);
    EXPECT_EQ(player().getCoin(), coins);
    run(0.2f);
    EXPECT_EQ(player().getCoin(), coins + 200);
    EXPECT_EQ(player().VideoWatchTimes, 1);
    EXPECT_EQ(player().VideoCD, 2);
    EXPECT_NEAR(player().VideoCDTime, static_cast<double>(eng::wallclock::seconds()), 1);
    // A report that comes late finds nothing pending and pays nothing.
    JniUtil::onAddVideoReward();
    run(0.5f);
    EXPECT_EQ(player().getCoin(), coins + 200);
    EXPECT_FALSE(VideoLayer::s_bVideoWatched);
    // Inside the coin video's cool-down the diamond video still pays, and the cool-down keeps its start.
    const int start = player().VideoCDTime;
    VideoLayer::s_bVideoReady = true;
    run(1.1f);
    const int diamonds = player().getDiamond();
    ASSERT_TRUE(videos->getDiamondButton()->isTouchEnabled());
    ASSERT_EQ(tap("Button_diamond"), "");
    run(1.1f);
    EXPECT_EQ(player().getDiamond(), diamonds + 20);
    EXPECT_EQ(player().VideoCD, 3);
    EXPECT_EQ(player().VideoCDTime, start);
    EXPECT_LT(videos->getRemaining(), 7200);
}

}  // namespace
