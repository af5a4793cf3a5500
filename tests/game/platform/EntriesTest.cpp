/*
 * Calls the host's entries in JniUtil directly and checks where each report lands. Coins and
 * diamonds wait in the main thread queue and reach the Player when drain() runs, while the video
 * flags and payment reports can be read from their statics before any drain. The Player, the queue
 * and those statics are shared by the whole process, so the fixture resets them around each test.
 * Balances are compared with the value read at the test's start, not with fixed amounts.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "data/Player.h"
#include "engine/core/Ref.h"
#include "engine/system/MainThreadQueue.h"
#include "menu/MainMenuScene.h"
#include "platform/FmodAudioEngine.h"
#include "platform/JniUtil.h"
#include "rewards/VideoLayer.h"
#include "shop/ShopLayer.h"

namespace {

class EntriesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Player::resetInstance();
        eng::ReleasePool::current().drain();
        // Drained before the statics below are cleared: a coin entry still waiting raises
        // s_bGotOfferwallReward as it runs, which would undo a reset made earlier.
        eng::MainThreadQueue::instance().drain();
        MainMenuScene::s_bGotOfferwallReward = false;
        ShopLayer::s_paymentsDone.clear();
        VideoLayer::s_bVideoReady = false;
        VideoLayer::s_bVideoWatched = false;
    }
    // The same reset again, so that tests of other fixtures in this process find nothing left over
    // either.
    void TearDown() override { SetUp(); }
};

TEST_F(EntriesTest, OfferWallCurrencyReachesTheProfileOnTheEngineThread) {
    Player* player = Player::getInstance();
    int coins = player->getCoin();
    int diamonds = player->getDiamond();
    JniUtil::onAddCoin(500);
    JniUtil::onAddCrystal(30);
    EXPECT_EQ(player->getCoin(), coins) << "applied on the host's thread";
    EXPECT_FALSE(MainMenuScene::s_bGotOfferwallReward);

    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(player->getCoin(), coins + 500);
    EXPECT_EQ(player->getDiamond(), diamonds + 30);
    EXPECT_TRUE(MainMenuScene::s_bGotOfferwallReward);

    // Nothing pending: a later drain raises nothing again.
    MainMenuScene::s_bGotOfferwallReward = false;
    eng::MainThreadQueue::instance().drain();
    EXPECT_FALSE(MainMenuScene::s_bGotOfferwallReward);
}

// Four threads send 100 single coins each, so the balance must rise by exactly 400; the payment
// ids 0 to 99 each arrive four times, and duplicates count as separate reports.
TEST_F(EntriesTest, EntriesFromManyHostThreadsAddUpExactly) {
    Player* player = Player::getInstance();
    int coins = player->getCoin();
    std::vector<std::thread> hosts;
    for (int t = 0; t < 4; ++t) {
        hosts.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                JniUtil::onAddCoin(1);
                JniUtil::onSetVideoState(i % 2 == 0);
                JniUtil::onAddPayment(i);
            }
        });
    }
    // The engine's thread drains and takes reports while the host threads report.
    std::size_t taken = 0;
    for (int i = 0; i < 50; ++i) {
        eng::MainThreadQueue::instance().drain();
        // The range covers each id the threads send. At most 50 reports are counted here, so at
        // least 350 must still be waiting at the end.
        if (ShopLayer::s_paymentsDone.take(0, 99) != PaymentReports::kNone)
            ++taken;
        (void)VideoLayer::s_bVideoReady.load();
    }
    // Joined before the last drain, or coins queued after it would be missing from the sum.
    for (auto& host : hosts) host.join();
    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(player->getCoin(), coins + 400);
    // Each of the 400 reports is either taken or still waiting: none is lost, none overwritten.
    EXPECT_EQ(taken + ShopLayer::s_paymentsDone.size(), 400u);
}

TEST_F(EntriesTest, FlagEntriesWriteTheirStatics) {
    JniUtil::onAddVideoReward();
    EXPECT_TRUE(VideoLayer::s_bVideoWatched);
    JniUtil::onSetVideoState(true);
    EXPECT_TRUE(VideoLayer::s_bVideoReady);
    JniUtil::onSetVideoState(false);
    EXPECT_FALSE(VideoLayer::s_bVideoReady);
    // Mixer calls before the effect system exists do nothing.
    if (!FmodAudioEngine::gSystem.load()) {
        JniUtil::onSetStateStop();
        JniUtil::onSetStateStart();
    }
    Player* player = Player::getInstance();
    int coins = player->getCoin();
    JniUtil::onSetMusic();
    // Drained first, so that anything setMusic had queued would show in the checks below.
    eng::MainThreadQueue::instance().drain();
    EXPECT_EQ(player->getCoin(), coins);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u);
    EXPECT_FALSE(MainMenuScene::s_bGotOfferwallReward);
}

TEST_F(EntriesTest, TheDriversHostCommandNamesAnEntryAndItsArgument) {
    EXPECT_EQ(JniUtil::runEntry("addPayment", "3"), "");
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 3);
    EXPECT_EQ(eng::MainThreadQueue::instance().drain(), 1u) << "the profile is saved with it";
    EXPECT_EQ(JniUtil::runEntry("setVideoState", "true"), "");
    EXPECT_TRUE(VideoLayer::s_bVideoReady);
    EXPECT_EQ(JniUtil::runEntry("addVideoReward", ""), "");
    EXPECT_TRUE(VideoLayer::s_bVideoWatched);
    EXPECT_EQ(JniUtil::runEntry("setMusic", "on"), "");

    struct Bad {
        std::string name, argument;
    };
    // An argument may be missing, malformed or unwanted: "3x" must not pass as 3, and
    // addVideoReward takes none.
    for (const Bad& bad : {Bad{"addPayment", ""}, Bad{"addCoin", "lots"}, Bad{"addCrystal", "3x"},
                           Bad{"setVideoState", "maybe"}, Bad{"addVideoReward", "1"}, Bad{"nativeRun", ""}})
        EXPECT_NE(JniUtil::runEntry(bad.name, bad.argument), "") << bad.name << " " << bad.argument;
    // The queue was last emptied after addPayment, so 0 here covers the accepted flag and music
    // entries as well as the refused calls.
    EXPECT_EQ(eng::MainThreadQueue::instance().pending(), 0u);
}

}  // namespace
