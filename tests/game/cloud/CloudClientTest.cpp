// The game's cloud requests against the real service, hosted by the driver on its virtual clock: the
// player's record and the arena opponent, the boards, the daily login, the month card and gift codes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CloudRecords.h"
#include "CloudService.h"
#include "CloudStore.h"
#include "Driver.h"
#include "arena/PvPLayer.h"
#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "cloud/Networker.h"
#include "data/Card.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "game/menu/HubLookTest.h"
#include "menu/MissionLayer.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace {

using Json = Networker::Json;
// In seconds, the unit later() takes, so a test moves the clock by whole days with later(n *
// kDay).
constexpr std::int64_t kDay = 86400;

/// What a callback heard.
struct Heard {
    int calls = 0;
    bool ok = false;
    // Stays at -1 until a successful reply brings a payload, so a real count of 0 can be told from
    // no count at all.
    int count = -1;
    Networker::ExchangeResult exchange;
};

// Each test sends requests through the Player singleton, lets frames run until the replies are in,
// and then compares two sides: what the callback and the profile hold, and what the service's own
// store holds. Time passes for the service when a test calls later().
class CloudClientTest : public HubLookTest {
  protected:
    // The "local" argument selects the service hosted by the driver. The settle() that follows
    // lets the launch's own login finish, so a test begins with a registered LoginID and no reply
    // still on its way.
    void SetUp() override {
        start("en", 1136, 640, "local");
        settle();
    }

    // Looks the instance up on each call instead of keeping a reference, because
    // Player::resetInstance() replaces the profile in the middle of the two-player test.
    static Player& me() { return *Player::getInstance(); }
    // The service's own data, read past the client. A check made here shows what a request really
    // wrote, not what the game believes it sent.
    cloud::CloudStore& store() { return driver().localCloud()->store(); }

    /// Runs frames until the replies are in (the driver waits for each transfer before a frame).
    void settle() { run(0.1f); }
    /// Moves the virtual clock, which the service stamps its records with.
    void later(std::int64_t seconds) { eng::wallclock::advance(static_cast<double>(seconds)); }

    // The callback holds a reference to `heard`, so that object must outlive the request; the
    // tests declare it first and call settle() before it goes out of scope. The payload is read as
    // a 32-bit count, and only on success, which is why this listener also serves an exchange
    // request that is bound to fail.
    Networker::Callback listen(Heard& heard) {
        return [&heard](bool ok, void* payload) {
            ++heard.calls;
            heard.ok = ok;
            if (ok && payload)
                heard.count = *static_cast<std::int32_t*>(payload);
        };
    }
    // The same contract as listen(), for the one request whose payload is an ExchangeResult. That
    // struct is copied out, so the test can read it after the callback has returned.
    Networker::Callback listenExchange(Heard& heard) {
        return [&heard](bool ok, void* payload) {
            ++heard.calls;
            heard.ok = ok;
            if (ok && payload)
                heard.exchange = *static_cast<Networker::ExchangeResult*>(payload);
        };
    }

    /// A record made on the service directly, as another player's game would; its id.
    std::string addRecord(const cloud::RecordClass& recordClass, const Json& fields) {
        // readChanges gives either the list of changes or something else in a variant. EXPECT_TRUE
        // does not stop the helper, but std::get<0> below throws if the fields were refused, so a
        // mistyped field cannot pass as a stored record.
        auto changes = cloud::readChanges(recordClass, fields.dump());
        EXPECT_TRUE(std::holds_alternative<std::vector<cloud::Change>>(changes)) << fields.dump();
        // Stamped in whole seconds, as the service stamps what it is sent.
        const std::int64_t now = eng::wallclock::seconds() * 1000;
        return store().create(recordClass, std::get<0>(changes), now).objectId;
    }
    // Gives a null JSON value for a record that is gone; the gift code test relies on this to see
    // a deletion.
    nlohmann::ordered_json record(const cloud::RecordClass& recordClass, const std::string& id) {
        return store().get(recordClass, id);
    }

    /// The result of an endless trial that lasted `clock` seconds with `team`, on show: entering works it
    /// out, records a new best and uploads it.
    GameCompleteLayer* showEndlessResult(int clock, const std::vector<Card*>& team) {
        // The game keeps this sheet loaded from its start: the waiting panel and the notices draw on it.
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
        GameCompleteLayer* layer = GameCompleteLayer::create(GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS);
        EXPECT_NE(layer, nullptr);
        if (!layer)
            return nullptr;
        GameCompleteLayer::BattleFacts facts;
        // This is the time that becomes the endless best; the tests expect it back as SurviveTime
        // and as NoEndTrialBestTime.
        facts.clock = clock;
        facts.fortHp = facts.fortMaxHp = 10000;
        layer->setBattleFacts(facts);
        layer->setChosenCards(team);
        // Showing comes last because entering the scene sets off the calculation and the upload,
        // which need the facts and the team already in place.
        show(layer);
        return layer;
    }
};

/// The endless trial chosen, as the trials screen leaves it, for as long as it lives.
class EndlessTrialChosen {
  public:
    // By the time this body runs, the members below have already copied the old values, so
    // overwriting the statics here loses nothing.
    EndlessTrialChosen() {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
        TheTrialLayer::s_trailDifficulty = 1;
    }
    // These statics outlive a test, so they are put back even when a failed assertion leaves the
    // test early. The team gear score is restored too: the constructor does not touch it, but the
    // tests set it while this object lives.
    ~EndlessTrialChosen() {
        MainGame::s_mainGameType = gameType_;
        MainGame::s_PvEType = mode_;
        TheTrialLayer::s_trailType = trial_;
        TheTrialLayer::s_trailDifficulty = difficulty_;
        BattlePreparingLayer::s_nTeamGS = teamGearScore_;
    }
    // Not copyable, since a copy's destructor would write saved values back a second time, at a
    // moment of its own.
    EndlessTrialChosen(const EndlessTrialChosen&) = delete;
    EndlessTrialChosen& operator=(const EndlessTrialChosen&) = delete;

  private:
    // The initializers do the saving. They run before the constructor's body, and moving them into
    // it after the assignments would save the trial's values instead.
    int gameType_ = MainGame::s_mainGameType, mode_ = MainGame::s_PvEType;
    int trial_ = TheTrialLayer::s_trailType, difficulty_ = TheTrialLayer::s_trailDifficulty;
    int teamGearScore_ = BattlePreparingLayer::s_nTeamGS;
};

/// The cloud code of a card of the kind, as another player's record holds it.
std::string codeOf(int camp, int index, int level, int stars) {
    return Card::createEnemyCard(camp, index, level, stars)->Serialize2Cloud();
}

TEST_F(CloudClientTest, ANewRecordCarriesTheTeamAndAnOpponentWithNoOtherRecordMirrorsIt) {
    eng::Ref<Card> swordsman = Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
    swordsman->arenaSlot = 1;
    swordsman->arenaPosition = 1;
    me().CardInBox.push_back(swordsman);
    me().Name = "Risk Monk";
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    hub->showBattlePreparingLayer(BattlePreparingLayer::ARENA);
    run(0.6f);
    ASSERT_NE(BattlePreparingLayer::openOnHub(), nullptr);

    const std::vector<Card*> team{swordsman.get()};
    // One Heard for each request, so that a count of 1 means this callback ran exactly once.
    Heard created;
    me().createPlayer(team, Networker::getTeamGearScore(team), listen(created), hub);
    settle();
    // These are assertions and not expectations because everything below looks the record up by
    // me().ID, which creation fills in.
    ASSERT_EQ(created.calls, 1);
    ASSERT_TRUE(created.ok);
    ASSERT_TRUE(Networker::isRecordId(me().ID)) << me().ID;
    const auto mine = record(cloud::playerClass(), me().ID);
    EXPECT_EQ(mine["Name"], "UmlzayBNb25rAA==");
    EXPECT_EQ(mine["Team"], "2637833");
    EXPECT_EQ(mine["GearScore"], 664);
    EXPECT_EQ(mine["LV"], 1);
    EXPECT_EQ(mine["OS"], 1);
    EXPECT_EQ(mine["Version"], 1) << "the driver's host has no version text";

    // Only the player's own record exists, above a predicted win's target and below a loss's.
    for (int result : {Networker::PVP_WIN, Networker::PVP_LOSE}) {
        // Emptied before each search, so that the one card found below comes from this request and
        // not from the round before.
        me().opponentCards.clear();
        Heard found;
        me().getPvPEnemyFromCloud(result, 664, listen(found), hub);
        settle();
        ASSERT_TRUE(found.ok) << result;
        ASSERT_EQ(me().opponentCards.size(), 1u) << result;
        const Card& enemy = *me().opponentCards.front();
        EXPECT_EQ(enemy.prototype->getCamp(), Unit::UNIT_CAMP_FOOTMAN);
        EXPECT_EQ(enemy.prototype->getIndex(), 0);
        EXPECT_EQ(enemy.level, 10);
        EXPECT_EQ(enemy.stars, 1);
        EXPECT_EQ(enemy.arenaPosition, 1) << "the mirrored card stands on the player's slot";
        // The mirror's level is not a fixed number: it may be anything from the player's Rank to
        // five above it, both ends included, so a range is checked.
        EXPECT_GE(me().opponentLevel, me().Rank);
        EXPECT_LE(me().opponentLevel, me().Rank + 5);
        EXPECT_FALSE(me().opponentName.empty());
    }
    me().opponentCards.clear();

    // A win adds 10 on the service, and the total board then puts the player first.
    Heard sent;
    // 664 is the gear score the service stored for this same team above.
    me().GearScore = 664;
    me().sendPvPResult(team, Networker::PVP_WIN, listen(sent), hub);
    settle();
    EXPECT_TRUE(sent.ok);
    EXPECT_EQ(record(cloud::playerClass(), me().ID)["Score"], 10);
    // The test itself brings the local score level with the service's, because the rank request
    // compares other records with the local one.
    me().PvPScore = 10;
    Heard rank, rows;
    me().getPvPRank(listen(rank), hub);
    settle();
    ASSERT_TRUE(rank.ok);
    // The raw count goes into PvPRank before the list is asked for, because the list request
    // corrects that field in place; the rank of 1 is checked after both replies.
    me().PvPRank = rank.count;
    me().getTotalRankList(listen(rows), hub);
    settle();
    ASSERT_TRUE(rows.ok);
    EXPECT_EQ(me().PvPRank, 1);
    ASSERT_EQ(me().totalRankList.size(), 1u);
    EXPECT_EQ(me().totalRankList[0].Name, "Risk Monk");
    EXPECT_EQ(me().totalRankList[0].PvPScore, 10);
    // The hub was the parent given to these requests, so a waiting panel left on it would mean
    // that one of them never cleaned up.
    EXPECT_EQ(hub->getChildByTag(Networker::WAITING_PANEL_TAG), nullptr);
}

TEST_F(CloudClientTest, TwoProfilesOnOneServiceMeetInTheArenaAndShareTheBoard) {
    // Two players' games, one after the other on the same service.
    const auto join = [](const std::string& name, int camp, int level, int score) {
        // A fresh profile stands for the next player's game. The service is not reset, so the
        // record made by the player before remains there to be found.
        Player::resetInstance();
        me().Name = name;
        me().Rank = 10;
        me().PvPScore = me().PvPWeeklyScore = score;
        eng::Ref<Card> card = Card::createMyCard(camp, 1, level, 3);
        card->arenaSlot = 1;
        // The box keeps its own reference to the card, which lets the caller use CardInBox.back()
        // after the local one is gone.
        me().CardInBox.push_back(card);
        me().GearScore = Networker::getTeamGearScore({card.get()});
        return me().GearScore;
    };
    // Alpha starts from an arena score of 0, below both scores Bravo can end on, which fixes the
    // order of the board whoever wins.
    const int strong = join("Alpha", Unit::UNIT_CAMP_RIDER, 30, 0);
    Heard created;
    me().createPlayer({me().CardInBox.back().get()}, strong, listen(created), nullptr);
    settle();
    ASSERT_TRUE(created.ok);
    // From here on Alpha exists only as a record on the service; the local profile is Bravo's.
    const int weak = join("Bravo", Unit::UNIT_CAMP_SHOOTER, 12, 30);
    // This is strong > 1.3 * weak in whole numbers: with a weak of 1000, strong must be more than
    // 1300. It puts Alpha above the top of the normal search window.
    ASSERT_GT(strong * 10, weak * 13) << "a search reaches 10 to 30 per cent above the player's team";

    // Bravo fights from arena team preparation: its record is created, and with one card from an arena
    // score of 30 it is expected to lose, so it meets the weakest record above its team: Alpha's.
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    const eng::Rect arenaButton = look::worldRect(hub->getMapButton(MainMenuScene::ARENA));
    ASSERT_EQ(tap(arenaButton.getMidX(), arenaButton.getMidY()), "");
    run(0.6f);
    ASSERT_NE(BattlePreparingLayer::openOnHub(), nullptr);
    ASSERT_EQ(tap("Button_fight"), "");
    // Waits for the arena to be running, for at most 40 seconds of game time in steps of 0.1, so a
    // load that never ends reaches the assertion below instead of hanging. The pointer is tested
    // before isRunning() because it is null until the arena exists.
    for (float t = 0; t < 40 && !(PvPLayer::s_ptrPvPLayer && PvPLayer::s_ptrPvPLayer->isRunning()); t += 0.1f)
        run(0.1f);
    ASSERT_NE(PvPLayer::s_ptrPvPLayer, nullptr) << "the arena is loaded";
    ASSERT_TRUE(Networker::isRecordId(me().ID));
    EXPECT_EQ(record(cloud::playerClass(), me().ID)["GearScore"], weak);
    ASSERT_EQ(me().opponentCards.size(), 1u);
    EXPECT_EQ(me().opponentName, "Alpha");
    EXPECT_EQ(me().opponentLevel, 10);
    EXPECT_EQ(me().opponentCards[0]->prototype->getCamp(), Unit::UNIT_CAMP_RIDER);
    EXPECT_EQ(me().opponentCards[0]->level, 30);
    EXPECT_EQ(me().opponentCards[0]->stars, 3);

    // Bravo fights; the result screen uploads the outcome, and the board lists Bravo first, then Alpha.
    PvPLayer* arena = PvPLayer::s_ptrPvPLayer;
    // Steps of one sixtieth of a second here and in the battle below, so the game advances frame
    // by frame; the limits are about 2400 frames for the button and 14400 for the fight.
    for (float t = 0; t < 40 && !arena->getFightButton()->isVisible(); t += 1.0f / 60) run(1.0f / 60);
    run(1);
    ASSERT_EQ(tap("Button_fight"), "");
    for (float t = 0; t < 240 && !arena->getGameCompleteLayer(); t += 1.0f / 60) run(1.0f / 60);
    ASSERT_NE(arena->getGameCompleteLayer(), nullptr);
    // The test does not fix who wins. It reads the outcome from the result screen and derives the
    // expected score from it, so a change in battle balance does not break it.
    const bool won = arena->getGameCompleteLayer()->getType() == GameCompleteLayer::GAME_COMPLETE_PVP_SUCCESS;
    // Time for the result screen to send the outcome; the record read below would otherwise still
    // hold the score it was created with.
    run(6);
    // 30 + 10 = 40 after a win and 30 - 5 = 25 after a loss. Both are above Alpha's 0, so Bravo
    // comes first either way.
    const int score = won ? 40 : 25;
    EXPECT_EQ(record(cloud::playerClass(), me().ID)["Score"], score) << "created with its 30, then +10 or -5";
    Heard listed;
    me().getTotalRankList(listen(listed), nullptr);
    settle();
    ASSERT_TRUE(listed.ok);
    ASSERT_EQ(me().totalRankList.size(), 2u);
    EXPECT_EQ(me().totalRankList[0].Name, "Bravo");
    EXPECT_EQ(me().totalRankList[0].PvPScore, score);
    EXPECT_EQ(me().totalRankList[1].Name, "Alpha");
    EXPECT_EQ(me().totalRankList[1].leaderCamp, Unit::UNIT_CAMP_RIDER);
}

TEST_F(CloudClientTest, TheRecordGuardAndTheLossRuleSendNothingAndNeverCallBack) {
    struct Case {
        int rank, gearScore;
        bool sent;
    };
    // The limit depends on the rank. At rank 10 a gear score of 200000 still goes out and 200001
    // does not; at rank 220, 4240000 goes out and 4400000 does not; at rank 221 even 100 is held
    // back.
    const Case cases[] = {
        {220, 4400000, false}, {10, 200001, false},  {10, 200000, true},
        {221, 100, false},     {220, 4240000, true},
    };
    for (const Case& c : cases) {
        me().Rank = c.rank;
        // Emptied each time, so that an ID present afterwards proves that this very case created a
        // record.
        me().ID.clear();
        Heard heard;
        me().createPlayer({}, c.gearScore, listen(heard), nullptr);
        settle();
        // A request that is held back is silent: the callback does not even hear a failure, so a
        // caller that waits for it would wait for good.
        EXPECT_EQ(heard.calls, c.sent ? 1 : 0) << c.rank << " " << c.gearScore;
        EXPECT_EQ(!me().ID.empty(), c.sent) << c.rank << " " << c.gearScore;
    }

    // A loss is sent only while both arena scores are at least 5; it takes 5 off on the service.
    me().Rank = 10;
    // With rank 10 this lies far inside what the cases above let through, so the arena scores
    // alone decide. The losses go to the record created by the last of those cases.
    me().GearScore = 1000;
    struct Loss {
        int score, weekly;
        bool sent;
    };
    // The first pair sits exactly on the limit. The other two each lower one score to 4, to show
    // that either score alone is enough to hold the loss back.
    const Loss losses[] = {{5, 5, true}, {5, 4, false}, {4, 5, false}};
    // The score expected on the service, followed apart from the local one. It goes from 0 to -5
    // with the first loss and stays there, so the stored score may be negative.
    int stored = 0;
    for (const Loss& loss : losses) {
        me().PvPScore = loss.score;
        me().PvPWeeklyScore = loss.weekly;
        Heard heard;
        me().sendPvPResult({}, Networker::PVP_LOSE, listen(heard), nullptr);
        settle();
        stored -= loss.sent ? 5 : 0;
        EXPECT_EQ(heard.calls, loss.sent ? 1 : 0) << loss.score << " " << loss.weekly;
        EXPECT_EQ(record(cloud::playerClass(), me().ID)["Score"], stored) << loss.score << " " << loss.weekly;
    }
    EXPECT_EQ(record(cloud::playerClass(), me().ID)["Team"], "") << "no cards: an empty team";
}

TEST_F(CloudClientTest, AnOpponentKeepsAtMostSixReadableCardsOfKnownCamps) {
    // Camp 5 is past the tables, "x" and "" are unreadable, and the stars and level bits are out of range.
    const std::string campFive = std::to_string((5u << 6) | (1u << 14) | (3u << 18));
    // Camp 1 with 15 stars and no level bits: 64 + 245760 = 245824. It is readable, so the card is
    // kept with its numbers brought into range.
    const std::string wildBits = std::to_string((1u << 6) | (15u << 14));
    std::string team = campFive + ",x,," + wildBits;
    // Seven good codes of levels 20 to 26, each level different, so that the level of the last
    // card kept tells where the list was cut.
    for (int n = 0; n < 7; ++n) team += "," + codeOf(Unit::UNIT_CAMP_SHOOTER, 0, 20 + n, 2);
    addRecord(cloud::playerClass(), {{"Name", Networker::nameText("Far Away")},
                                     {"LV", 33},
                                     {"GearScore", 5000},
                                     {"Team", team},
                                     {"Score", 0}});
    Heard found;
    me().PvPScore = 50;
    // The record's 5000 is far more than 30 per cent above the 100 asked with, yet an expected
    // loss still finds it.
    me().getPvPEnemyFromCloud(Networker::PVP_LOSE, 100, listen(found), nullptr);
    settle();
    ASSERT_TRUE(found.ok);
    // Three of the eleven entries give no card: camp 5, "x" and the empty one. Of the eight left,
    // the first six are kept: the wild code and the shooters of levels 20 to 24.
    ASSERT_EQ(me().opponentCards.size(), 6u);
    for (const eng::Ref<Card>& card : me().opponentCards) {
        EXPECT_LT(card->prototype->getCamp(), Unit::kCampCount);
        EXPECT_GE(card->stars, 1);
        EXPECT_LE(card->stars, 5);
        EXPECT_GE(card->level, 1);
    }
    EXPECT_EQ(me().opponentCards.front()->prototype->getCamp(), 1) << "the wild code, its stars held";
    // The code had no level bits, and a level of 0 is raised to 1.
    EXPECT_EQ(me().opponentCards.front()->level, 1);
    EXPECT_EQ(me().opponentCards.back()->level, 24) << "the fifth shooter is the sixth card";
    EXPECT_EQ(me().opponentLevel, 33);
    EXPECT_EQ(me().opponentName, "Far Away");
    // Emptied so that the last check of this test speaks of the second search alone.
    me().opponentCards.clear();

    // A record whose team gives no card is no opponent.
    addRecord(cloud::playerClass(), {{"GearScore", 4}, {"Team", campFive}});
    Heard none;
    me().getPvPEnemyFromCloud(Networker::PVP_WIN, 5, listen(none), nullptr);
    settle();
    // Unlike a request held back by the guard, a search that ends without an opponent does call
    // back, once, with a failure.
    EXPECT_EQ(none.calls, 1);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(me().opponentCards.empty());
}

TEST_F(CloudClientTest, BoardsListTheTopRowsAndCorrectTheRankWithinThem) {
    std::vector<std::string> ids;
    // Scores run 80, 70, 60 and so on down to 10, so row n of the board is ids[n]. The first
    // record gets a team code that cannot be read, to test the leader shown for it.
    for (int n = 0; n < 8; ++n)
        ids.push_back(addRecord(cloud::playerClass(), {{"Name", Networker::nameText("P" + std::to_string(n))},
                                                       {"Score", 80 - 10 * n},
                                                       {"GearScore", 100},
                                                       {"Team", n == 0 ? "999999999" : codeOf(2, 1, 5, 1)}}));
    me().PvPScore = 45;
    Heard counted;
    me().getPvPRank(listen(counted), nullptr);
    settle();
    ASSERT_TRUE(counted.ok);
    // 45 falls between two records: 80, 70, 60 and 50 are above it, which makes 4. The count is of
    // the players ahead, not yet a place on the board.
    EXPECT_EQ(counted.count, 4);

    struct Case {
        int rank;
        int ownRow;  // from 0; -1: not listed
        int corrected;
    };
    // Row 6 is the seventh place, so a rank of 5 becomes 7, while 1 and 7 stay. A player not among
    // the 8 rows cannot rank inside them, so 3 becomes 9 and 9 stays. A rank of 101 is left alone
    // even with a row of its own.
    const Case cases[] = {{5, 6, 7}, {1, 6, 1}, {7, 6, 7}, {3, -1, 9}, {9, -1, 9}, {101, 3, 101}};
    for (const Case& c : cases) {
        me().ID = c.ownRow < 0 ? "NotListed1" : ids[static_cast<std::size_t>(c.ownRow)];
        // Set anew for each case, because the list request writes its correction into this field.
        me().PvPRank = c.rank;
        Heard listed;
        me().getTotalRankList(listen(listed), nullptr);
        settle();
        ASSERT_TRUE(listed.ok);
        EXPECT_EQ(me().PvPRank, c.corrected) << c.rank << " " << c.ownRow;
    }
    ASSERT_EQ(me().totalRankList.size(), 8u);
    EXPECT_EQ(me().totalRankList[0].Name, "P0");
    EXPECT_EQ(me().totalRankList[0].leaderCamp, 0) << "an unreadable first code gives the default leader";
    EXPECT_EQ(me().totalRankList[0].leaderKind, 4);
    EXPECT_EQ(me().totalRankList[1].leaderCamp, 2);
    // Kind 1 and camp 2 come from the readable code stored for P1, in contrast to the default
    // leader 0 and 4 of the row above it.
    EXPECT_EQ(me().totalRankList[1].leaderKind, 1);
}

TEST_F(CloudClientTest, TheWeeklyWindowEndsWhenTheRankIsAskedAndTheListReadsTheSameWindow) {
    const std::string early = addRecord(cloud::playerClass(), {{"Score", 50}, {"SurviveTime", 300}});
    Heard first;
    // Below the record's 50, so exactly one player is ahead.
    me().PvPWeeklyScore = 40;
    me().getWeeklyRank(listen(first), nullptr);
    settle();
    EXPECT_EQ(first.count, 1);

    // A record changed after the first request counts in the next one: the window moved with the time.
    later(3600);
    const std::string late = addRecord(cloud::playerClass(), {{"Score", 60}, {"SurviveTime", 900}});
    // Both requests have the same signature, so one loop can call them through member pointers.
    // The weekly one compares 40 with 50 and 60, the endless one 200 with 300 and 900, and both
    // must count 2.
    for (auto ask : {&Networker::getWeeklyRank, &Networker::getSurviveRank}) {
        Heard again;
        me().NoEndTrialBestTime = 200;
        (me().*ask)(listen(again), nullptr);
        settle();
        EXPECT_EQ(again.count, 2);
    }
    Heard weekly, endless;
    // Two lists are asked for before any frame runs, so both replies arrive within one settle()
    // and each has to fill its own list.
    me().getWeeklyRankList(listen(weekly), nullptr);
    me().getSurviveRankList(listen(endless), nullptr);
    settle();
    ASSERT_EQ(me().weeklyRankList.size(), 2u);
    EXPECT_EQ(me().weeklyRankList[0].PvPScore, 60);
    ASSERT_EQ(me().surviveRankList.size(), 2u);
    EXPECT_EQ(me().surviveRankList[0].SurviveTime, 900);

    // Eight days on, neither record is in the week; an empty list keeps the rows shown before.
    later(8 * kDay);
    Heard stale, emptyList;
    me().getWeeklyRank(listen(stale), nullptr);
    settle();
    // A 0 here is a count that was really received; a reply without one would have left -1.
    EXPECT_EQ(stale.count, 0);
    me().getWeeklyRankList(listen(emptyList), nullptr);
    settle();
    // An empty list is a success and not an error, which is why the two old rows remaining below
    // cannot be put down to a failed request.
    EXPECT_TRUE(emptyList.ok);
    EXPECT_EQ(me().weeklyRankList.size(), 2u);
    (void)early;
    (void)late;
}

TEST_F(CloudClientTest, TheLoginCountsOneDayPerLocalCalendarDayAndWrapsAfterFifteen) {
    // The first launch registered the profile.
    EXPECT_EQ(me().LoginCounter, 1);
    ASSERT_TRUE(Networker::isRecordId(me().LoginID));
    // Registering sets the counter to 1 but does not mark a new login day, so the first cloudLogin
    // of the loop below still counts, on the same day.
    EXPECT_FALSE(me().isNewLoginDay);
    const std::string firstId = me().LoginID;

    // Day by day over a month of the driver's clock: each calendar day counts once, 15 wraps to 1.
    int expected = 1;
    // The first login of day 0 takes the counter from 1 to 2, day 13 reaches 15 and day 14 wraps
    // to 1. Day 28 reaches 15 again, so 31 days pass the wrap twice.
    for (int day = 0; day < 31; ++day) {
        // The second login of a day must succeed, leave the counter alone and clear isNewLoginDay;
        // otherwise the day would be counted twice.
        for (int login = 0; login < 2; ++login) {
            Heard heard;
            me().cloudLogin(listen(heard), nullptr);
            settle();
            ASSERT_EQ(heard.calls, 1) << day;
            EXPECT_TRUE(heard.ok);
            const bool counted = login == 0;
            if (counted)
                expected = expected == Networker::kLoginCycleDays ? 1 : expected + 1;
            EXPECT_EQ(me().LoginCounter, expected) << "day " << day << " login " << login;
            EXPECT_EQ(me().isNewLoginDay, counted) << "day " << day << " login " << login;
        }
        later(kDay);
    }
    // A month of logins has kept to one record: counting a day updates it and does not create
    // another.
    EXPECT_EQ(me().LoginID, firstId);

    // A profile whose record is gone starts a new one, which counts the day; 15 wraps there too.
    me().LoginID.clear();
    // At the top of the cycle, so the new record has to apply the wrap by itself: 15 goes to 1,
    // not to 16.
    me().LoginCounter = 15;
    Heard heard;
    me().cloudLogin(listen(heard), nullptr);
    settle();
    EXPECT_TRUE(heard.ok);
    EXPECT_EQ(me().LoginCounter, 1);
    EXPECT_TRUE(me().isNewLoginDay);
    EXPECT_TRUE(Networker::isRecordId(me().LoginID));
    EXPECT_NE(me().LoginID, firstId);
}

TEST_F(CloudClientTest, AMonthCardPaysOnItsDayZeroOncePerDayUntilItsThirtiethDay) {
    // With `true` as its last argument monthPay starts a card, and with `false` it claims the
    // current day; buying sets the counter back to 0.
    const auto buy = [this] {
        me().FirstDayMonthReward = false;  // what buying a card does
        Heard bought;
        me().monthPay(listen(bought), nullptr, true);
        settle();
        EXPECT_TRUE(bought.ok);
        EXPECT_TRUE(me().MonthPay);
        EXPECT_EQ(me().MonthPayCounter, 0);
    };
    // A refused claim arrives as ok == false in a callback that still runs once, so the return
    // value means "paid today" and not "the request got through".
    const auto claim = [this] {
        Heard heard;
        me().monthPay(listen(heard), nullptr, false);
        settle();
        EXPECT_EQ(heard.calls, 1);
        return heard.ok;
    };
    later(10 * 3600);  // 22:00: the next day begins two hours later
    buy();
    EXPECT_TRUE(claim()) << "day 0";
    EXPECT_FALSE(claim()) << "day 0 again";
    // 01:00 on the next date. Only three hours have passed since the last claim, so the days are
    // calendar days and not spans of 24 hours.
    later(3 * 3600);
    EXPECT_TRUE(claim()) << "day 1, three hours on";
    EXPECT_EQ(me().MonthPayCounter, 1);
    // From day 1 to day 29 with no claim in between. The counter then jumps from 1 to 29: it holds
    // the number of the card's day, not how many times it paid.
    later(28 * kDay);
    EXPECT_TRUE(claim()) << "day 29";
    EXPECT_EQ(me().MonthPayCounter, 29);
    EXPECT_FALSE(claim()) << "day 29 again";
    later(kDay);
    EXPECT_TRUE(claim()) << "day 30: counted, and the missions screen ends the card there";
    EXPECT_EQ(me().MonthPayCounter, 30);

    // Bought on the same date as the claim for day 30. The new card's day 0 pays all the same, so
    // a claim on the old card does not use up the day for the new one.
    buy();
    EXPECT_TRUE(claim()) << "a second card's day 0";
    EXPECT_FALSE(claim());
}

TEST_F(CloudClientTest, AMonthCardClaimWithoutALoginRecordTakesTheNewRecordsDateAndId) {
    me().LoginID.clear();
    me().MonthPay = true;
    me().MonthPayTime = 0;
    me().MonthPayCounter = 0;
    me().FirstDayMonthReward = true;
    // Moves the clock away from the launch, so the date taken over below is that of the new login
    // record and not the one the launch registered.
    later(2 * kDay);
    Heard heard;
    me().monthPay(listen(heard), nullptr, false);
    settle();
    EXPECT_FALSE(heard.ok) << "day 0 of a card whose first day was paid";
    EXPECT_EQ(me().MonthPayTime, static_cast<std::int32_t>(eng::wallclock::seconds()));
    ASSERT_TRUE(Networker::isRecordId(me().LoginID));
    // One day after the date just taken over makes this day 1. Had the card kept its starting time
    // of 0, the counter would be far higher.
    later(kDay);
    Heard next;
    me().monthPay(listen(next), nullptr, false);
    settle();
    EXPECT_TRUE(next.ok);
    EXPECT_EQ(me().MonthPayCounter, 1);
}

TEST_F(CloudClientTest, AGiftCodePaysOnceAndEachSequenceOnlyFiveTimes) {
    const std::string gift =
        addRecord(cloud::giftCodeClass(), {{"Code", "MARVOLT500"}, {"Sequence", 3}, {"Type", "500,20,0"}});
    Heard first;
    me().exchangeGiftCode("MARVOLT500", listenExchange(first), nullptr);
    settle();
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.exchange.accepted);
    EXPECT_EQ(first.exchange.Type, "500,20,0");
    // The profile remembers the sequence numbers of accepted codes, separated by commas; the limit
    // for one sequence is counted from this text.
    EXPECT_EQ(me().ExchangedGiftCodeType, "3");
    EXPECT_TRUE(record(cloud::giftCodeClass(), gift).is_null()) << "an accepted code is deleted";
    Heard again;
    me().exchangeGiftCode("MARVOLT500", listenExchange(again), nullptr);
    settle();
    // `ok` says that the request went through and `accepted` says whether the code pays, so a
    // spent code is a success with accepted == false.
    ASSERT_TRUE(again.ok);
    EXPECT_FALSE(again.exchange.accepted);
    EXPECT_EQ(again.exchange.Type, "");

    // A typed code is one JSON text however it is written.
    const std::string odd =
        addRecord(cloud::giftCodeClass(), {{"Code", "a\"}&where=x 1"}, {"Sequence", 0}, {"Type", "0,5,0"}});
    // The quote, the brace, & and = in this code would end the JSON text or start another query
    // field if they were sent unescaped. Finding the record proves that the code arrives as one
    // value.
    Heard quoted;
    me().exchangeGiftCode("a\"}&where=x 1", listenExchange(quoted), nullptr);
    settle();
    EXPECT_TRUE(quoted.exchange.accepted);
    EXPECT_EQ(me().ExchangedGiftCodeType, "3,0");

    // The sixth code of one sequence is refused and stays for another player.
    me().ExchangedGiftCodeType = "7,3,7,7,7";
    // The profile now holds four 7s and one 3, so only codes of the same sequence may be counted:
    // SEVEN5 is the fifth 7 and passes, SEVEN6 would be the sixth.
    const std::string fifth =
        addRecord(cloud::giftCodeClass(), {{"Code", "SEVEN5"}, {"Sequence", 7}, {"Type", "1,1,0"}});
    const std::string sixth =
        addRecord(cloud::giftCodeClass(), {{"Code", "SEVEN6"}, {"Sequence", 7}, {"Type", "1,1,0"}});
    for (const char* code : {"SEVEN5", "SEVEN6"}) {
        Heard heard;
        me().exchangeGiftCode(code, listenExchange(heard), nullptr);
        settle();
        EXPECT_EQ(heard.exchange.accepted, std::string(code) == "SEVEN5") << code;
    }
    EXPECT_EQ(me().ExchangedGiftCodeType, "7,3,7,7,7,7");
    EXPECT_TRUE(record(cloud::giftCodeClass(), fifth).is_null());
    // A refused code must not be deleted, and the profile's list above must not grow by it either.
    EXPECT_FALSE(record(cloud::giftCodeClass(), sixth).is_null());
    (void)odd;
}

TEST_F(CloudClientTest, TheMissionsScreenPaysTheMonthCardByTheServicesDays) {
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    me().FirstDayMonthReward = false;  // what buying a card does
    me().MonthPay = true;
    Heard bought;
    me().monthPay(listen(bought), nullptr, true);
    settle();
    ASSERT_TRUE(bought.ok);

    // One claim on the missions screen, after the day's reset: the diamonds it paid.
    const auto claim = [&] {
        // Makes the daily missions claimable again each time. When the second claim of day 0 then
        // pays nothing, it is the service's day that refuses it and not the local daily state.
        Util::refreshDaily();
        hub->showMissionLayer(false);
        run(1);
        auto* screen = dynamic_cast<MissionLayer*>(*hub->getScreenSlot(MainMenuScene::Screen::Mission));
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return -1;
        // The payment is measured as a difference in diamonds, so whatever the player owned before
        // does not matter.
        const int before = me().getDiamond();
        const auto& listed = screen->getListedDailyMissions();
        // The list of missions and the list of claim buttons share their indices, so the month
        // card's place in one finds its button in the other.
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i]->type == DailyMission::MONTH_CARD)
                screen->missionButtonCallBack(screen->getDailyClaimButtons()[i],
                                              eng::ui::TouchEventType::Ended);
        run(1);
        const int paid = me().getDiamond() - before;
        while (hub->isOpen(MainMenuScene::Screen::Mission) && backKey().empty()) run(0.5f);
        // The screen has been closed with the back key by now, so the next claim opens it again
        // and builds its list from the current state.
        return paid;
    };
    EXPECT_EQ(claim(), 100) << "day 0";
    EXPECT_EQ(claim(), 0) << "day 0 again";
    // Straight from day 0 to day 29, the last day that pays on this screen; the days between are
    // neither claimed nor made up for.
    later(29 * kDay);
    EXPECT_EQ(claim(), 100) << "day 29";
    later(kDay);
    // The service still counts day 30 as a claim, but the screen ends the card instead of paying,
    // so the diamonds stay the same.
    EXPECT_EQ(claim(), 0) << "day 30";
    EXPECT_FALSE(me().MonthPay) << "the card ends on its thirtieth day";
}

TEST_F(CloudClientTest, ANewEndlessBestReachesTheRecordWhichAPlayerWithoutOneGetsFirst) {
    // Declared before s_nTeamGS is set below, so its destructor puts that value back as well.
    const EndlessTrialChosen endless;
    eng::Ref<Card> swordsman = Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
    const std::vector<Card*> team{swordsman.get()};
    // No preparation screen is opened here, so the test supplies the team's gear score itself; the
    // new record is expected to carry it.
    BattlePreparingLayer::s_nTeamGS = Networker::getTeamGearScore(team);
    ASSERT_TRUE(me().ID.empty());

    GameCompleteLayer* first = showEndlessResult(120, team);
    settle();
    ASSERT_TRUE(Networker::isRecordId(me().ID)) << "the record is created first";
    const std::string id = me().ID;
    auto mine = record(cloud::playerClass(), id);
    EXPECT_EQ(mine["SurviveTime"], 120);
    EXPECT_EQ(mine["Team"], Networker::getTeamFieldString(team)) << "with the battle's team";
    EXPECT_EQ(mine["GearScore"], 664);
    EXPECT_TRUE(mine.contains("VipLV")) << "then the time is sent to it";
    EXPECT_EQ(find("ToastLayer"), nullptr);
    EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
    // Taken off before the next result is shown, so that two result layers never stand in the
    // scene together.
    scene()->removeChild(first);

    // With a record, a better time goes straight to it, and a slower one sends nothing.
    GameCompleteLayer* better = showEndlessResult(150, team);
    settle();
    EXPECT_EQ(me().ID, id);
    EXPECT_EQ(record(cloud::playerClass(), id)["SurviveTime"], 150);
    scene()->removeChild(better);
    // The service's stamp of the last write. Comparing it later shows that nothing was sent, which
    // an unchanged SurviveTime alone would not prove.
    const auto stamped = record(cloud::playerClass(), id)["updatedAt"];
    // Stamps are in whole seconds, so the clock is moved on; without this, a needless write could
    // carry the same stamp and go unseen.
    later(60);
    GameCompleteLayer* slower = showEndlessResult(140, team);
    settle();
    EXPECT_EQ(me().NoEndTrialBestTime, 150);
    mine = record(cloud::playerClass(), id);
    EXPECT_EQ(mine["SurviveTime"], 150);
    EXPECT_EQ(mine["updatedAt"], stamped);
    scene()->removeChild(slower);
}

/// The game without a service (`--cloud off`): every request fails at once.
class CloudAbsentTest : public CloudClientTest {
  protected:
    // Replaces the base SetUp without calling it, so the game starts once and with no service to
    // talk to.
    void SetUp() override {
        start("en", 1136, 640, "off");
        settle();
    }
};

TEST_F(CloudAbsentTest, EveryRequestReportsAFailureOnceAndLeavesTheProfileAlone) {
    me().ID = "Own0000001";
    me().LoginID = "Login00001";
    me().LoginCounter = 4;
    me().PvPRank = 3;
    me().ExchangedGiftCodeType = "7";
    me().GearScore = 100;
    // At least 5 in both scores, so the loss rule cannot hold sendPvPResult back in silence; every
    // request in the table has to report.
    me().PvPScore = me().PvPWeeklyScore = 20;
    eng::Ref<Card> card = Card::createMyCard(Unit::UNIT_CAMP_RIDER, 1, 5, 2);
    const std::vector<Card*> team{card.get()};
    // The whole saved profile as one text, compared after each request, so a change to any saved
    // field is noticed.
    const std::string before = me().Serialize();

    using Send = std::function<void(Networker::Callback)>;
    Player& p = me();
    // The name in each pair appears in the failure messages. The callback is handed on with
    // std::move, since each request takes it over and it is not needed again.
    const std::pair<const char*, Send> requests[] = {
        {"createPlayer", [&](Networker::Callback c) { p.createPlayer(team, 100, std::move(c), nullptr); }},
        {"sendSurviveTime", [&](Networker::Callback c) { p.sendSurviveTime(60, std::move(c), nullptr); }},
        {"getPvPEnemyFromCloud",
         [&](Networker::Callback c) { p.getPvPEnemyFromCloud(0, 100, std::move(c), nullptr); }},
        {"sendPvPResult", [&](Networker::Callback c) { p.sendPvPResult(team, 1, std::move(c), nullptr); }},
        {"getPvPRank", [&](Networker::Callback c) { p.getPvPRank(std::move(c), nullptr); }},
        {"getWeeklyRankList", [&](Networker::Callback c) { p.getWeeklyRankList(std::move(c), nullptr); }},
        {"cloudLogin", [&](Networker::Callback c) { p.cloudLogin(std::move(c), nullptr); }},
        {"monthPay", [&](Networker::Callback c) { p.monthPay(std::move(c), nullptr, true); }},
        {"exchangeGiftCode",
         [&](Networker::Callback c) { p.exchangeGiftCode("ANY", std::move(c), nullptr); }},
        {"deleteGiftCode", [&](Networker::Callback c) { p.deleteGiftCode("Gift000001", std::move(c)); }},
    };
    for (const auto& [name, send] : requests) {
        Heard heard;
        send(listen(heard));
        settle();
        EXPECT_EQ(heard.calls, 1) << name;
        EXPECT_FALSE(heard.ok) << name;
        EXPECT_EQ(me().Serialize(), before) << name;
        // The opponent and the rank are checked by themselves, so the test does not depend on
        // whether Serialize() covers them.
        EXPECT_TRUE(me().opponentCards.empty()) << name;
        EXPECT_EQ(me().PvPRank, 3) << name;
    }
}

TEST_F(CloudAbsentTest, AnEndlessBestThatCannotBeUploadedStandsAndShowsTheNetworkNotice) {
    const EndlessTrialChosen endless;
    eng::Ref<Card> swordsman = Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
    const std::vector<Card*> team{swordsman.get()};
    // Set after the guard object above was made, which restores the old value at the end.
    BattlePreparingLayer::s_nTeamGS = Networker::getTeamGearScore(team);
    // Without a record the creation fails and its notice stands over everything on the result; with one
    // the upload fails and its notice stands just above the layout.
    const struct {
        std::string id;
        int clock;
        int noticeZ;
    } cases[] = {{"", 120, 201}, {"Own0000001", 130, 1}};
    // The second time, 130, beats the 120 that stands from the first round, so it is again a new
    // best and again tries to upload.
    for (const auto& c : cases) {
        me().ID = c.id;
        GameCompleteLayer* result = showEndlessResult(c.clock, team);
        settle();
        EXPECT_EQ(me().NoEndTrialBestTime, c.clock) << "the local record stands";
        // A failed creation leaves the ID empty, so a later best starts again by creating the
        // record.
        EXPECT_EQ(me().ID, c.id);
        auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        ASSERT_NE(notice, nullptr) << c.clock;
        EXPECT_EQ(notice->getText(), TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED));
        EXPECT_EQ(notice->getParent(), result);
        EXPECT_EQ(notice->getLocalZOrder(), c.noticeZ);
        EXPECT_EQ(result->getChildByTag(Networker::WAITING_PANEL_TAG), nullptr);
        // Cleared even though the request failed; otherwise the back key would stay blocked after
        // the notice.
        EXPECT_FALSE(BackkeyInterface::s_bBackkeyHandled);
        // Lets the notice run its course before the result is removed, so that the next round's
        // find() meets its own notice.
        run(3.5f);
        scene()->removeChild(result);
    }
}

}  // namespace
