// The road from arena team preparation into the arena: Fight makes sure the player has a cloud record,
// asks the service for an opponent, spends an attempt once one has arrived and loads the arena; the fight's
// result leads back to arena team preparation on the hub.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "CloudQuery.h"
#include "CloudRecords.h"
#include "CloudService.h"
#include "CloudStore.h"
#include "Driver.h"
#include "arena/PvPLayer.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Unit.h"
#include "cloud/Networker.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparePvPInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

using Json = Networker::Json;
// Two step sizes: the coarse one for waiting on loading and scene changes, the frame-sized one for
// play inside the arena.
constexpr float kStep = 0.1f;
constexpr float kFrame = 1.0f / 60;
// Both limits are in seconds of game time and keep a wait from running forever: 40 s in steps of
// 0.1 s is about 400 runs, 240 s by frames about 14400.
constexpr float kLoadingLimit = 40;
constexpr float kFightLimit = 240;
// Shared by the player's Rank and the LV of the records from addRecord, so that both sides stand
// at the same level.
constexpr int kArenaRank = 10;

class ArenaRoadTest : public HubLookTest {
  protected:
    // Asks for the instance on each call, so it still gives the current player after resetInstance
    // has replaced the old one.
    static Player& me() { return *Player::getInstance(); }
    cloud::CloudStore& store() { return driver().localCloud()->store(); }

    /// Launches with a cloud (the driver's `--cloud`), gives the player an arena team of `cards` swordsmen
    /// and opens arena team preparation by tapping the hub's arena button.
    BattlePreparingLayer* openArenaPreparation(const std::string& lang, const std::string& cloud, int cards) {
        start(lang, 1136, 640, cloud);
        me().Name = "Risk Monk";
        me().Rank = kArenaRank;
        // Takes the starter cards out of the arena team, so that it consists of exactly the
        // swordsmen added below.
        for (const eng::Ref<Card>& card : me().CardInBox) card->arenaSlot = 0;
        // Slots count from 1 because 0 means not in the team; two cards get slots and positions 1
        // and 2.
        for (int slot = 1; slot <= cards; ++slot) {
            eng::Ref<Card> card = Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
            card->arenaSlot = slot;
            card->arenaPosition = slot;
            me().CardInBox.push_back(card);
        }
        MainMenuScene* hub = enterHub();
        if (!hub)
            return nullptr;
        // The map button is tapped by position, at the middle of its rectangle in world
        // coordinates.
        const eng::Rect button = look::worldRect(hub->getMapButton(MainMenuScene::ARENA));
        EXPECT_EQ(tap(button.getMidX(), button.getMidY()), "");
        run(0.6f);
        BattlePreparingLayer* screen = BattlePreparingLayer::openOnHub();
        if (screen) {
            EXPECT_EQ(screen->getKind(), BattlePreparingLayer::ARENA);
        }
        return screen;
    }

    /// Runs until the arena scene is on display; the arena, or null when it never comes.
    PvPLayer* waitForArena() {
        for (float t = 0; t < kLoadingLimit; t += kStep) {
            run(kStep);
            // The pointer alone is not enough: the layer must also be running, which it is once
            // its scene is on display.
            if (PvPLayer::s_ptrPvPLayer && PvPLayer::s_ptrPvPLayer->isRunning())
                return PvPLayer::s_ptrPvPLayer;
        }
        return nullptr;
    }

    /// Another player's record, made on the service directly.
    void addRecord(const std::string& name, int gearScore) {
        const Json fields = {
            {"Name", Networker::nameText(name)},
            {"LV", kArenaRank},
            {"Score", 40},
            {"GearScore", gearScore},
            {"Team", Card::createEnemyCard(Unit::UNIT_CAMP_RIDER, 1, 12, 2)->Serialize2Cloud()}};
        // The fields pass through the service's own reader, as JSON text. The result is a variant,
        // so the assert comes before std::get, which throws when another alternative is held. A
        // failed assert leaves this helper but not the calling test.
        auto changes = cloud::readChanges(cloud::playerClass(), fields.dump());
        ASSERT_TRUE(std::holds_alternative<std::vector<cloud::Change>>(changes)) << fields.dump();
        // The store is given the time in milliseconds, hence the factor on the clock's seconds.
        store().create(cloud::playerClass(), std::get<0>(changes), eng::wallclock::seconds() * 1000);
    }
};

TEST_F(ArenaRoadTest, WithoutAttemptsFightShowsTheNoticeAndAsksTheCloudNothing) {
    BattlePreparingLayer* screen = openArenaPreparation("en", "local", 1);
    ASSERT_NE(screen, nullptr);
    // Set after the screen has opened, so that the tap on Fight finds no attempt left.
    screen->getPvPInfoLayer()->setPvPChanceNum(0);
    ASSERT_EQ(tap("Button_fight"), "");
    run(kStep);
    auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), screen);
    run(1);
    // Fight creates the player's record before it searches, so an ID here would show that it had
    // gone past the check for attempts.
    EXPECT_TRUE(me().ID.empty()) << "no record was created";
    EXPECT_TRUE(store().findPlayers({}).results.empty()) << "nothing reached the service";
    EXPECT_EQ(BattlePreparingLayer::openOnHub(), screen);
}

TEST_F(ArenaRoadTest, WithoutTheServiceFightShowsTheNetworkNoticeKeepsTheAttemptsAndTheBackKeyWorks) {
    BattlePreparingLayer* screen = openArenaPreparation("en", "off", 1);
    ASSERT_NE(screen, nullptr);
    const int attempts = screen->getPvPInfoLayer()->getPvPChanceNum();
    ASSERT_GT(attempts, 0);
    ASSERT_EQ(tap("Button_fight"), "");
    run(1);
    auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
    ASSERT_NE(notice, nullptr) << "the network notice";
    EXPECT_EQ(notice->getParent(), screen);
    EXPECT_EQ(notice->getLocalZOrder(), 201);
    EXPECT_NEAR(screen->convertToWorldSpace(notice->getPosition()).x, 1136 / 2, 1)
        << "centred on the window, not on team preparation, which is narrower and stands centred on the hub";
    // The count is kept both in the info layer and in the player, and a failed request may change
    // neither.
    EXPECT_EQ(screen->getPvPInfoLayer()->getPvPChanceNum(), attempts);
    EXPECT_EQ(me().PvPChanceNum, attempts);
    EXPECT_EQ(PvPLayer::s_ptrPvPLayer, nullptr);
    // The panel shown while a request is pending must be gone from the hub once the request has
    // failed.
    EXPECT_EQ(MainMenuScene::s_ptrMainMenu->getChildByTag(Networker::WAITING_PANEL_TAG), nullptr);
    run(3);
    EXPECT_EQ(backKey(), "");
    run(1);
    EXPECT_EQ(BattlePreparingLayer::openOnHub(), nullptr) << "the back key closes team preparation";
}

TEST_F(ArenaRoadTest, ASeasonedPairIsMatchedAtOneAndAHalfTimesItsGearScoreAndTheAttemptIsSpentAndSaved) {
    // A search asks below the gear score after a predicted win and above it after a predicted loss; these
    // records make the opponent tell which gear score was asked, whichever outcome was predicted.
    struct Case {
        int arenaScore;
        const char* opponent;
    };
    // Both runs use the same two cards and the same gear score. Only the arena score differs, 31
    // against 30, one on each side of the limit above which the gear score is raised.
    for (const Case& c : {Case{31, "Raised"}, Case{30, "Plain"}}) {
        BattlePreparingLayer* screen = openArenaPreparation("en", "local", 2);
        ASSERT_NE(screen, nullptr);
        // 1001 asks for 851..1000 after a win and 1101..1301 after a loss; 1501 for 1276..1500 and
        // 1651..1951.
        addRecord("Plain", 800);
        // None of the four scores lies inside a window, so the search has to go on beyond it, away
        // from the score asked. Asking with 1001 then gives 800 below 851 or 1600 above 1301, both
        // Plain. Asking with 1501 gives 1050 below 1276 or 1960 above 1951, both Raised.
        addRecord("Raised", 1050);
        addRecord("Plain", 1600);
        addRecord("Raised", 1960);
        me().PvPScore = c.arenaScore;
        // Replaces the gear score of the two swordsmen before the tap, so that the windows above
        // apply. Raised by half, 1001 becomes 1501.5, which is asked as 1501.
        BattlePreparingLayer::s_nTeamGS = 1001;
        const int attempts = screen->getPvPInfoLayer()->getPvPChanceNum();
        ASSERT_EQ(tap("Button_fight"), "");
        PvPLayer* arena = waitForArena();
        ASSERT_NE(arena, nullptr) << c.arenaScore;
        EXPECT_EQ(me().opponentName, c.opponent) << c.arenaScore;
        EXPECT_EQ(me().PvPChanceNum, attempts - 1) << c.arenaScore;
        EXPECT_TRUE(Networker::isRecordId(me().ID)) << "the record was created first";
        // The record holds the plain 1001 in both cases: the raised score serves the search and is
        // not stored.
        EXPECT_EQ(store().get(cloud::playerClass(), me().ID)["GearScore"], 1001);
        // The spent attempt is in the saved profile.
        const int spent = me().PvPChanceNum;
        // Dropping the player in memory makes Deserialize the source of the count. The expected
        // value is copied first because me() is a different object from here on.
        Player::resetInstance();
        Player::getInstance()->Deserialize();
        EXPECT_EQ(me().PvPChanceNum, spent) << c.arenaScore;
    }
}

TEST_F(ArenaRoadTest, FightPlaysTheArenaToItsResultAndComesBackToArenaTeamPreparation) {
    for (const char* lang : {"en", "zh"}) {
        BattlePreparingLayer* screen = openArenaPreparation(lang, "local", 2);
        ASSERT_NE(screen, nullptr) << lang;
        const int attempts = screen->getPvPInfoLayer()->getPvPChanceNum();
        shot("arena_road_preparation");
        ASSERT_EQ(tap("Button_fight"), "") << lang;
        PvPLayer* arena = waitForArena();
        ASSERT_NE(arena, nullptr) << lang;
        EXPECT_EQ(me().opponentCards.size(), 2u) << "the empty service mirrors the player's team";
        // The arena's Fight button becomes visible when the cards can be placed, so the test waits
        // for it before the next tap.
        for (float t = 0; t < kLoadingLimit && !arena->getFightButton()->isVisible(); t += kFrame)
            run(kFrame);
        run(1);
        shot("arena_road_placing");
        // The same button name as in team preparation, but now it is the arena's own button, which
        // starts the fight.
        ASSERT_EQ(tap("Button_fight"), "") << lang;
        for (float t = 0; t < kFightLimit && !arena->getGameCompleteLayer(); t += kFrame) run(kFrame);
        ASSERT_NE(arena->getGameCompleteLayer(), nullptr) << lang;
        run(6);
        shot("arena_road_result");
        EXPECT_EQ(tap("Button_continue"), "") << lang;
        // The way back loads the hub anew, so team preparation is looked up again instead of using
        // the earlier pointer, and openOnHub gives null until it is there.
        for (float t = 0; t < kLoadingLimit && !BattlePreparingLayer::openOnHub(); t += kStep) run(kStep);
        BattlePreparingLayer* back = BattlePreparingLayer::openOnHub();
        ASSERT_NE(back, nullptr) << lang;
        EXPECT_EQ(back->getKind(), BattlePreparingLayer::ARENA);
        // The whole round costs one attempt: neither the result nor the way back takes another or
        // returns it.
        EXPECT_EQ(back->getPvPInfoLayer()->getPvPChanceNum(), attempts - 1) << lang;
        run(1);
        shot("arena_road_back");
    }
}

}  // namespace
