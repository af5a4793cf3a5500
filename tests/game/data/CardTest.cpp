/*
 * Pins down how a card gains experience, evolves, sits in teams, leaves the collection and travels
 * through its two number codes. A card pairs its own counters (level, stars, exp, slots) with a
 * prototype unit that supplies the derived values such as hit points and gear score, so many tests
 * change the card and then read the prototype. Evolution, removal and the achievement count also
 * work on the player singleton, and the trial slots work on two statics of TheTrialLayer. The
 * fixture therefore resets all of this before each test. Save codes are read back as the player's
 * own cards, cloud codes as enemies.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>

#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/armature/Armature.h"
#include "menu/TheTrialLayer.h"

namespace {

// The player singleton and the trial statics outlive a single test, so SetUp puts them back to a
// known state. Without it, a collection or a selected trial left by one test would change the
// results of the next one.
class CardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Player::resetInstance();
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        TheTrialLayer::s_lastTrailType = TheTrialLayer::kNoTrial;
    }
    void TearDown() override { Player::resetInstance(); }

    static Player& player() { return *Player::getInstance(); }
};

TEST_F(CardTest, ExperienceCurve) {
    // The pairs sit on the bends of the curve: 50 per level up to level 10 (10 × 50 = 500), then
    // steps of 100 (600 at 11, 700 at 12), and a flat 40000 from level 122 on.
    const std::pair<int, int> cases[] = {{1, 50},   {2, 100},     {10, 500},    {11, 600},
                                         {12, 700}, {121, 39650}, {122, 40000}, {300, 40000}};
    for (const auto& [level, need] : cases)
        EXPECT_EQ(Card::getNextLevelExp(level), need) << "level " << level;
    // The member overload takes the level from the card itself; a newbie card has level 10, hence
    // 500.
    EXPECT_EQ(Card::createCard4Newbie(0, 0)->getNextLevelExp(), 500);
}

TEST_F(CardTest, NewbieCardsAndTheFirstRunGearScore) {
    // Camp and index of each starter, in the same order as the scores below, since both arrays are
    // read with one loop index.
    const std::pair<int, int> starters[] = {{0, 0}, {2, 1}, {2, 0}, {0, 1}};
    const int scores[] = {664, 865, 697, 712};
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        const auto card = Card::createCard4Newbie(starters[i].first, starters[i].second);
        // Must be an ASSERT: the lines below dereference the card, and its prototype, at once.
        ASSERT_TRUE(card);
        EXPECT_EQ(card->level, 10);
        EXPECT_EQ(card->stars, 1);
        EXPECT_EQ(card->normalSlot, 0);
        EXPECT_FALSE(card->prototype->isEnemy());
        EXPECT_EQ(card->prototype->getGearScore(), scores[i]);
        total += card->prototype->getGearScore();
    }
    // 664 + 865 + 697 + 712 = 2938. The sum is checked separately as it is the gear score a new
    // player begins with when all four are counted.
    EXPECT_EQ(total, 2938);
}

TEST_F(CardTest, FeedingAFootmanToASwordsman) {
    const auto card = Card::createMyCard(0, 0, 10, 1);
    const Card::CardList food = {Card::createMyCard(0, 1, 10, 2)};
    // Level 10 × 2 stars × 100 = 2000, and × 1.2 for the shared camp gives 2400.
    EXPECT_EQ(card->getExpAsFeed(food[0]), 2400);
    EXPECT_TRUE(card->canCardUpgrade(food));
    // The previews must leave the card as it is: the upgrade below still starts from level 10 and
    // lands on the same level 13 and 767 hit points.
    EXPECT_EQ(card->previewUpgradeEffectLv(food), 13);
    EXPECT_EQ(card->previewUpgradeEffect(food, Unit::UNIT_PROPERTY_HP), 767);

    // Traced from level 10: 2400 - 500 - 600 - 700 leaves 600, too little for the next step, so
    // the card gains 3 levels and keeps 600 as exp. The result pair is levels gained first,
    // experience applied second.
    const auto [levels, applied] = card->upgradeCard(food, false);
    EXPECT_EQ(levels, 3);
    EXPECT_EQ(applied, 2400);
    EXPECT_EQ(card->level, 13);
    EXPECT_EQ(card->exp, 600);
    // The prototype has to follow the card's new level, otherwise its hit points would stay those
    // of level 10.
    EXPECT_EQ(card->prototype->getLevel(), 13);
    EXPECT_EQ(card->prototype->getMaxHp(), 767);

    const auto bonus = Card::createMyCard(0, 0, 10, 1);
    // The flag multiplies the experience by 1.2: 2400 becomes 2880. After the 1800 for levels 10
    // to 12, 1080 remain; level 13 takes 800 and 280 are left at level 14. The same food list
    // serves again, so upgrading does not use up the material cards by itself.
    const auto [bonusLevels, bonusApplied] = bonus->upgradeCard(food, true);
    EXPECT_EQ(bonusApplied, 2880);
    EXPECT_EQ(bonusLevels, 4);
    EXPECT_EQ(bonus->level, 14);
    EXPECT_EQ(bonus->exp, 280);
}

TEST_F(CardTest, FeedingStopsAtTheCapOfTheStars) {
    const auto card = Card::createMyCard(0, 0, 10, 1);
    // The sum of the needs of levels 10 to 29, because a 1-star card ends at level 30.
    EXPECT_EQ(card->getMaxExpNeed2MaxLv(), 31250);
    // Two pumpkins give far more than the 31250 that fit, which forces the cut at the cap.
    const Card::CardList food = {Card::createMyCard(3, 4, 1, 4), Card::createMyCard(3, 4, 1, 4)};
    EXPECT_EQ(card->previewUpgradeEffectLv(food), 30);
    const auto [levels, applied] = card->upgradeCard(food, true);
    // The applied amount is what the card took in, not what the food was worth; the surplus is
    // lost and does not stay behind as exp.
    EXPECT_EQ(applied, 31250);
    EXPECT_EQ(levels, 20);
    EXPECT_EQ(card->level, 30);
    EXPECT_EQ(card->exp, 0);
    EXPECT_TRUE(card->isMaxLevel());
    EXPECT_EQ(card->getMaxExpNeed2MaxLv(), 0);
    EXPECT_EQ(card->prototype->getMaxHp(), 1533);

    const auto almost = Card::createMyCard(0, 0, 29, 1);
    // Experience already held counts toward the cap, so the remaining need is that of level 29
    // less these 100.
    almost->exp = 100;
    EXPECT_EQ(almost->getMaxExpNeed2MaxLv(), Card::getNextLevelExp(29) - 100);
    almost->upgradeCard(food, false);
    EXPECT_EQ(almost->level, 30);
    EXPECT_EQ(almost->exp, 0);
    // Nothing more goes in at the cap.
    EXPECT_EQ(almost->upgradeCard(food, false), std::make_pair(0, 0));
    // With no food and no room left there is nothing to upgrade.
    EXPECT_FALSE(almost->canCardUpgrade({}));
}

TEST_F(CardTest, ExperienceOfMaterials) {
    struct Case {
        int camp, index, level, stars;  // the material
        int fedTo;                      // camp of the card fed
        int experience;
    };
    // The ordinary rows follow level × stars × 100, times 1.2 for the same camp, with a ceiling of
    // 20000. The militia row reads 10 × 1 × 100 = 1000, doubled to 2000, then × 1.2 = 2400. The
    // pumpkin rows give 24000 at level 1 and at level 20, and also to their own camp, so neither
    // level, camp factor nor ceiling touches them.
    const Case cases[] = {
        {0, 1, 10, 2, 0, 2400},                           // same camp: × 1.2
        {0, 1, 10, 2, 2, 2000},                           // another camp
        {0, 4, 50, 5, 0, 20000},                          // capped (30000)
        {0, 6, 10, 1, 0, 2400},                           // the militia counts twice
        {0, 6, 10, 1, 1, 2000},  {3, 4, 1, 3, 0, 24000},  // a pumpkin gives its own amount to anyone
        {3, 4, 20, 3, 3, 24000}, {1, 0, 7, 3, 1, 2520},   // 2100 × 1.2
    };
    for (const Case& c : cases) {
        const auto card = Card::createMyCard(c.fedTo, 0, 1, 1);
        const auto material = Card::createMyCard(c.camp, c.index, c.level, c.stars);
        EXPECT_EQ(card->getExpAsFeed(material), c.experience)
            << c.camp << "/" << c.index << " L" << c.level << " " << c.stars << "* to camp " << c.fedTo;
    }
}

TEST_F(CardTest, UpdateExpHasNoCapAndLevelsAndStarsRecompute) {
    const auto card = Card::createMyCard(0, 0, 29, 1);
    // The sum pays exactly for levels 29 and 30. A 1-star card would stop at 30 in upgradeCard,
    // but updateExp carries it on to 31, so a caller that needs the cap has to limit the amount
    // first.
    EXPECT_EQ(card->updateExp(Card::getNextLevelExp(29) + Card::getNextLevelExp(30)), 2);
    EXPECT_EQ(card->level, 31);
    // Sets both values and recomputes the prototype in one step, downward as well as upward.
    card->setLvAndStars(10, 2);
    EXPECT_EQ(card->prototype->getMaxHp(), 1000);
    EXPECT_EQ(card->prototype->getStars(), 2);
}

TEST_F(CardTest, EvolutionNeedsLevelAndThreeMatchingCards) {
    auto& box = player().CardInBox;
    const auto card = Card::createMyCard(0, 0, 9, 1);
    // Box order matters from here on: 0 is the card itself, 1 to 3 are the matching materials, 4
    // and 5 the two that must not qualify.
    box.push_back(card);
    for (int i = 0; i < 3; ++i) box.push_back(Card::createMyCard(0, 0, 1, 1));
    box.push_back(Card::createMyCard(0, 0, 1, 2));  // wrong stars
    box.push_back(Card::createMyCard(0, 1, 1, 1));  // wrong kind
    EXPECT_FALSE(card->canCardEvovle());            // level 9
    // A 1-star card may evolve from level 10. The materials were complete before, so the level
    // alone held it back.
    card->setLvAndStars(10, 1);
    EXPECT_TRUE(card->canCardEvovle());
    EXPECT_FALSE(card->isCardQualify(box[4]));
    EXPECT_FALSE(card->isCardQualify(box[5]));
    EXPECT_TRUE(card->isCardQualify(box[1]));

    // The card itself never counts as its own material.
    box.erase(box.begin() + 1);
    // Two matching materials remain besides the card, one short of three.
    EXPECT_FALSE(card->canCardEvovle());
    // Puts the same object into the box a second time. It matches in kind and stars, yet the check
    // goes by identity, so the count stays at two.
    box.push_back(card);
    EXPECT_FALSE(card->canCardEvovle());

    // A kind at its highest star count does not evolve.
    const auto cavalry = Card::createMyCard(2, 0, 100, 3);
    for (int i = 0; i < 3; ++i) box.push_back(Card::createMyCard(2, 0, 1, 3));
    EXPECT_FALSE(cavalry->canCardEvovle());
}

TEST_F(CardTest, EvolvingRaisesStarsAndCountsTheAchievement) {
    // The achievement lines are looked up by position, so the list is rebuilt with one line per
    // type in type order; index 2 is the line that counts evolved cards.
    player().PrimeMission.clear();
    for (int type = 0; type < PrimeMission::kTypeCount; ++type) {
        player().PrimeMission.push_back(std::make_shared<PrimeMission>(type));
    }
    const auto card = Card::createMyCard(0, 0, 30, 1);
    // evolveCard raises the stars without asking canCardEvovle: the test supplies no materials,
    // and the second call works at the same level 30. Callers have to check first.
    card->evolveCard();
    EXPECT_EQ(card->stars, 2);
    // Level 30 is kept while the stars rise, which lifts the hit points from 1533 at 1 star to
    // 2300 at 2.
    EXPECT_EQ(card->prototype->getMaxHp(), 2300);
    EXPECT_EQ(player().PrimeMission[2]->progress, 0);  // 2 stars: not the target class
    card->evolveCard();
    EXPECT_EQ(card->stars, 3);
    EXPECT_EQ(player().PrimeMission[2]->progress, 1);  // line level 0: 3-star cards count

    // The line's level selects which star count it accepts: 3 stars at level 0, 4 at level 3, 5 at
    // level 7. Of the two calls that follow, just the one with 4 stars counts, so progress goes
    // from 1 to 2.
    player().PrimeMission[2]->level = 3;  // now 4-star cards count
    Card::checkCardMission(3);
    Card::checkCardMission(4);
    EXPECT_EQ(player().PrimeMission[2]->progress, 2);
    player().PrimeMission[2]->level = 7;
    Card::checkCardMission(4);
    Card::checkCardMission(5);
    EXPECT_EQ(player().PrimeMission[2]->progress, 3);

    // Five stars is the ceiling; a further call leaves the card unchanged.
    const auto top = Card::createMyCard(0, 3, 50, 5);
    top->evolveCard();
    EXPECT_EQ(top->stars, 5);
}

TEST_F(CardTest, TeamSlotsByKind) {
    const auto card = Card::createMyCard(1, 0, 1, 1);
    // Type 0 and type 1 have slots of their own, and other numbers share the trial slot: 5 writes
    // it, 2 and 7 read it back.
    card->setSlotIndexByType(0, 2);
    card->setSlotIndexByType(1, 4);
    // Setting the first two kinds must not touch the last trial. Writing the trial slot does,
    // copying the currently selected trial into s_lastTrailType.
    EXPECT_EQ(TheTrialLayer::s_lastTrailType, TheTrialLayer::kNoTrial);
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_SHOOTER;
    card->setSlotIndexByType(5, 3);
    EXPECT_EQ(TheTrialLayer::s_lastTrailType, TheTrialLayer::TRIAL_SHOOTER);
    EXPECT_EQ(card->getSlotIndexByType(0), 2);
    EXPECT_EQ(card->getSlotIndexByType(1), 4);
    EXPECT_EQ(card->getSlotIndexByType(2), 3);
    EXPECT_EQ(card->getSlotIndexByType(7), 3);
    EXPECT_TRUE(card->isCardInUse());
    // Clearing the type 0 slot is enough to make the card free, although slots 4 and 3 of the
    // other kinds are still set.
    card->setSlotIndexByType(0, 0);
    EXPECT_FALSE(card->isCardInUse());
}

TEST_F(CardTest, RemovalTakesEveryOccurrenceFromTheCollection) {
    auto& box = player().CardInBox;
    const auto kept = Card::createMyCard(0, 0, 1, 1);
    eng::Ref<Card> gone = Card::createMyCard(0, 1, 1, 1);
    // Taken while the collection does not yet hold the card, as a baseline for the counts below.
    const int alone = gone->referenceCount();
    // The card stands on both sides of the kept one, so a removal that stopped at the first match,
    // or skipped an element after erasing, would show.
    box = {gone, kept, gone};
    EXPECT_EQ(gone->referenceCount(), alone + 2);
    Card::removeCardFromPlayer(gone);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].get(), kept.get());
    // Both references of the collection are released; the local Ref keeps the object alive for
    // this check.
    EXPECT_EQ(gone->referenceCount(), alone);
}

TEST_F(CardTest, ARemovedTrialLeaderLeavesItsTeamToTheTrialItWasChosenFor) {
    // A rider team chosen for the footman trial; the shooter trial is selected since, without a team.
    auto& box = player().CardInBox;
    eng::Ref<Card> leader = Card::createMyCard(2, 0, 1, 1);
    const auto second = Card::createMyCard(2, 1, 1, 1);
    const auto third = Card::createMyCard(2, 2, 1, 1);
    box = {leader, second, third};
    leader->trialSlot = 1;
    second->trialSlot = 2;
    third->trialSlot = 3;
    // The two statics differ on purpose. Moving the team up through setSlotIndexByType would
    // overwrite the last trial with the shooter trial.
    TheTrialLayer::s_lastTrailType = TheTrialLayer::TRIAL_FOOTMAN;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_SHOOTER;
    Card::removeCardFromPlayer(leader);
    // Without the leader each follower moves up one place, 2 to 1 and 3 to 2, so the team again
    // has a card in slot 1.
    EXPECT_EQ(second->trialSlot, 1);
    EXPECT_EQ(third->trialSlot, 2);
    // The shooter trial's preparation must not take the riders as its own team.
    EXPECT_EQ(TheTrialLayer::s_lastTrailType, TheTrialLayer::TRIAL_FOOTMAN);
}

TEST_F(CardTest, MilitiaDeploysWithoutCooldown) {
    EXPECT_FLOAT_EQ(Card::createMyCard(0, 6, 1, 1)->deployCooldown, 0.0f);
    EXPECT_FLOAT_EQ(Card::createMyCard(0, 5, 1, 1)->deployCooldown, 4.0f);
    EXPECT_FALSE(Card::createMyCard(1, 6, 1, 1));  // the empty slot is no kind
}

// ----- Codes -----

TEST_F(CardTest, SaveCodeLayout) {
    const auto card = Card::createMyCard(1, 3, 15, 2);
    card->normalSlot = 2;
    card->exp = 40;
    // Normal slot from bit 0, camp from 9, index from 13, stars from 17, level from 21 and exp
    // from 30. The 64-bit literals are needed because 40 << 30 does not fit in 32 bits.
    const std::uint64_t expected =
        2 + (1ull << 9) + (3ull << 13) + (2ull << 17) + (15ull << 21) + (40ull << 30);
    EXPECT_EQ(card->saveCode(), expected);
    EXPECT_EQ(card->Serialize(), nlohmann::ordered_json(std::to_string(expected)));

    const std::pair<int, int> starters[] = {{0, 0}, {2, 1}, {2, 0}, {0, 1}};
    // The first is level 10 and 1 star with camp, index and slots 0: (10 << 21) + (1 << 17) =
    // 20971520 + 131072 = 21102592. The second adds camp 2 and index 1: 1024 + 8192 more.
    const char* codes[] = {"21102592", "21111808", "21103616", "21110784"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Card::createCard4Newbie(starters[i].first, starters[i].second)->Serialize(), codes[i]);
    }
}

TEST_F(CardTest, SaveCodeRoundTrip) {
    const auto card = Card::createMyCard(2, 5, 147, 4);
    card->normalSlot = 6;
    card->arenaSlot = 5;
    card->arenaPosition = 3;
    // The largest remainder a card can hold at this level, where the next one costs 40000; it
    // shows that the exp field does not spill into the sold flag.
    card->exp = 39999;
    card->sold = true;
    const auto code = card->Serialize();

    eng::Ref<Card> back = Card::create();
    ASSERT_TRUE(back->Deserialize(code));
    EXPECT_EQ(back->saveCode(), card->saveCode());
    EXPECT_EQ(back->level, 147);
    EXPECT_EQ(back->stars, 4);
    EXPECT_EQ(back->exp, 39999);
    EXPECT_EQ(back->normalSlot, 6);
    EXPECT_EQ(back->arenaSlot, 5);
    EXPECT_EQ(back->arenaPosition, 3);
    EXPECT_EQ(back->trialSlot, 0);
    EXPECT_TRUE(back->sold);
    ASSERT_TRUE(back->prototype);
    // The prototype is not stored in the code. It is rebuilt from camp, index, level and stars,
    // and has to come out equal.
    EXPECT_EQ(back->prototype->getMaxHp(), card->prototype->getMaxHp());
    EXPECT_FALSE(back->prototype->isEnemy());

    // Profiles of other versions never stored the sold flag.
    player().Version = "1.0";
    eng::Ref<Card> old = Card::create();
    ASSERT_TRUE(old->Deserialize(code));
    EXPECT_FALSE(old->sold);
    EXPECT_EQ(old->exp, 39999);

    eng::Ref<Card> militia = Card::create();
    ASSERT_TRUE(militia->Deserialize(Card::createMyCard(0, 6, 3, 1)->Serialize()));
    EXPECT_FLOAT_EQ(militia->deployCooldown, 0.0f);
}

TEST_F(CardTest, SaveCodesThatNameNoCardAreRefused) {
    // Text has to be a whole non-negative number within 64 bits, and its camp and index must name
    // an existing kind. Null, booleans, negative numbers and arrays are turned down without an
    // exception.
    const nlohmann::ordered_json refused[] = {
        "",
        "abc",
        "12x",
        "-5",
        nullptr,
        true,
        -3,
        nlohmann::ordered_json::array(),
        std::to_string((1ull << 9) * 6),             // camp 6
        std::to_string((1ull << 9) + (6ull << 13)),  // shooter 6, the empty slot
        std::to_string((0ull << 9) + (9ull << 13)),  // footman 9
        "999999999999999999999999",                  // beyond 64 bits
    };
    for (const auto& element : refused) {
        eng::Ref<Card> card = Card::create();
        EXPECT_FALSE(card->Deserialize(element)) << element.dump();
    }
    // Level and stars of 0 read as 1, so that feeding such a card ends.
    eng::Ref<Card> zero = Card::create();
    // Only the index bits are set, so level and stars are 0 in the code. With level read as 1, 120
    // experience pays the 50 of level 1 and leaves 70, short of the 100 for level 2: one level
    // gained.
    ASSERT_TRUE(zero->Deserialize(std::to_string(5ull << 13)));
    EXPECT_EQ(zero->level, 1);
    EXPECT_EQ(zero->stars, 1);
    EXPECT_EQ(zero->updateExp(120), 1);
    eng::Ref<Card> zeroCloud = Card::create();
    ASSERT_TRUE(zeroCloud->DeserializeFromCloud("0"));
    EXPECT_EQ(zeroCloud->level, 1);

    eng::Ref<Card> number = Card::create();
    // A plain JSON number is accepted as well as text; this is the code of the first starter.
    EXPECT_TRUE(number->Deserialize(21102592));
    EXPECT_EQ(number->level, 10);
}

TEST_F(CardTest, CloudCodes) {
    const auto card = Card::createMyCard(2, 3, 45, 3);
    card->arenaSlot = 2;
    // With no arena position set, the slot number 2 is written in the position field too, hence 2
    // << 3. Once a position is set, as below, that one is written.
    EXPECT_EQ(card->cloudCode(), 2u + (2u << 3) + (2u << 6) + (3u << 10) + (3u << 14) + (45u << 18));
    card->arenaPosition = 5;
    EXPECT_EQ(card->Serialize2Cloud(),
              std::to_string(2u + (5u << 3) + (2u << 6) + (3u << 10) + (3u << 14) + (45u << 18)));

    eng::Ref<Card> back = Card::create();
    ASSERT_TRUE(back->DeserializeFromCloud(card->Serialize2Cloud()));
    EXPECT_EQ(back->prototype->getCamp(), 2);
    EXPECT_EQ(back->prototype->getIndex(), 3);
    EXPECT_EQ(back->level, 45);
    EXPECT_EQ(back->stars, 3);
    EXPECT_EQ(back->arenaSlot, 2);
    EXPECT_EQ(back->arenaPosition, 5);
    // The same card read through Deserialize would be the player's own; the cloud path makes
    // opponents.
    EXPECT_TRUE(back->prototype->isEnemy());

    // Builds a level-1, 1-star cloud code of the given kind and returns the kind that was read, or
    // -1, -1 for a refusal.
    auto kindOf = [](std::uint32_t camp, std::uint32_t index) {
        eng::Ref<Card> read = Card::create();
        const bool ok =
            read->DeserializeFromCloud(std::to_string((camp << 6) + (index << 10) + (1u << 14) + (1u << 18)));
        return ok ? std::make_pair(read->prototype->getCamp(), read->prototype->getIndex())
                  : std::make_pair(-1, -1);
    };
    EXPECT_EQ(kindOf(3, 4), std::make_pair(1, 5));  // the pumpkin never fights: a zhuge crossbow
    // Unlike a save code, a cloud code with an index that names no kind falls back to index 0 of
    // its camp; only a bad camp is refused.
    EXPECT_EQ(kindOf(1, 6), std::make_pair(1, 0));
    EXPECT_EQ(kindOf(0, 15), std::make_pair(0, 0));
    EXPECT_EQ(kindOf(4, 0), std::make_pair(-1, -1));
    eng::Ref<Card> junk = Card::create();
    EXPECT_FALSE(junk->DeserializeFromCloud("12,3"));
}

TEST_F(CardTest, StoredStarsAboveTheKindsMaximumReadAsTheMaximum) {
    // A 4-star cavalry (at most 3 stars), as a copy draw of an older build could store it.
    const std::uint64_t saved = (2ull << 9) + (4ull << 17) + (40ull << 21) + (7ull << 30);
    eng::Ref<Card> read = Card::create();
    ASSERT_TRUE(read->Deserialize(std::to_string(saved)));
    const auto legal = Card::createMyCard(2, 0, 40, 3);
    EXPECT_EQ(read->stars, 3);
    EXPECT_EQ(read->prototype->getStars(), 3);
    EXPECT_EQ(read->prototype->getMaxHp(), legal->prototype->getMaxHp());
    EXPECT_FALSE(read->canCardEvovle());
    legal->exp = 7;
    // Saving the card again writes the reduced star count, so the stored code is corrected with
    // the next save.
    EXPECT_EQ(read->saveCode(), legal->saveCode());

    // An enemy from the cloud holds at most 5 stars, whatever the 4-bit field says.
    eng::Ref<Card> cloud = Card::create();
    // Camp 2, index 0 is the cavalry again. The cloud path limits it to the general 5 stars, not
    // to the 3 of its kind.
    ASSERT_TRUE(cloud->DeserializeFromCloud(std::to_string((2u << 6) + (9u << 14) + (10u << 18))));
    EXPECT_EQ(cloud->stars, 5);
    EXPECT_EQ(cloud->prototype->getStars(), 5);
}

}  // namespace

namespace {

TEST_F(CardTest, DragUnitIsANewPlayerUnitOfTheCard) {
    const auto card = Card::createMyCard(1, 3, 20, 2);
    card->prototype->attack = 1;  // research or the like on the prototype does not reach it
    eng::Ref<Unit> unit = card->createDragUnitInMainGame();
    ASSERT_TRUE(unit);
    EXPECT_NE(unit.get(), card->prototype.get());
    EXPECT_EQ(unit->getCamp(), 1);
    EXPECT_EQ(unit->getIndex(), 3);
    EXPECT_EQ(unit->getLevel(), 20);
    EXPECT_EQ(unit->getStars(), 2);
    // The attack comes from level and stars, not from the 1 written to the prototype above, so the
    // unit is built anew and not copied.
    EXPECT_EQ(unit->getAttack(), unit->calculatePropertyByLevel(Unit::UNIT_PROPERTY_ATK, 20, 2));
    EXPECT_FALSE(unit->isEnemy());
    EXPECT_EQ(unit->mode, 1);
    ASSERT_NE(unit->body, nullptr);
    // The scale table is flat over all camps; entry 10 fits seven places per camp: 1 × 7 + 3.
    EXPECT_FLOAT_EQ(unit->body->getScale(), Card::UNIT_ARMATURE_SCALE[10]);
}

}  // namespace
