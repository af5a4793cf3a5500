// The card that a result may drop.
#include <algorithm>

#include "battle/GameCompleteLayer.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "util/Util.h"

namespace {

// Campaign drops: 15 % and 10 points more for each result without one.
constexpr int kPvEDropBaseChance = 15;
constexpr int kDropChancePerMiss = 10;
constexpr int kHellDropLevelBonus = 30;
constexpr int kNormalDropStars = 1, kHardDropStars = 2;

// Endless-trial drops: 40 %, 50 %, then certain.
constexpr int kEndlessDropMinSeconds = 90;
constexpr int kEndlessDropBaseChance = 40;
constexpr int kEndlessMaxMisses = 1;
constexpr int kEndlessDropKind = 6, kEndlessDropLevel = 10;

// Other trials: a pumpkin whose stars follow the difficulty.
constexpr int kPumpkinKind = 4;

// Arena drops: 40 %, 50 %, 60 %, then certain.
constexpr int kPvPDropBaseChance = 40;
constexpr int kPvPMaxMisses = 2;
constexpr int kPvPDropKind = 5, kPvPDropLevel = 10;

/// A new player card with one reference for the caller.
Card* makeDrop(int camp, int kind, int level, int stars) {
    // The local reference ends with this function, so the extra retain keeps the card alive for a
    // caller that gets a bare pointer. addDroppedCard gives that reference back; any other user
    // must release it too.
    eng::Ref<Card> card = Card::createMyCard(camp, kind, level, stars);
    Card* raw = card.get();
    if (raw)
        raw->retain();
    return raw;
}

/// The pumpkin's stars for a roll of 1-1000 at a trial difficulty; 0 for a difficulty without a drop.
int pumpkinStars(int difficulty, int e) {
    // The bounds are inclusive. At difficulty 3, rolls up to 150 give one star, 151 to 900 two and
    // the last 100 three; at difficulty 5, the shares of two, three and four stars are 75 %, 15 %
    // and 10 %.
    switch (difficulty) {
        case 1:
            return e <= 800 ? 1 : 2;
        case 2:
            return e <= 600 ? 1 : 2;
        case 3:
            return e > 900 ? 3 : e <= 150 ? 1 : 2;
        case 4:
            return e <= 800 ? 2 : 3;
        case 5:
            return e > 900 ? 4 : e > 750 ? 3 : 2;
        default:
            return 0;
    }
}

}  // namespace

// Chooses the roll by result type. A lost trial rolls just as a won one does, while lost campaign
// and arena fights drop nothing.
void GameCompleteLayer::getDroppedCard() {
    Card* card = nullptr;
    switch (m_type) {
        case GAME_COMPLETE_PVE_SUCCESS:
        case GAME_COMPLETE_PVE_CLEAR:
            card = getDropCardInPvE();
            break;
        case GAME_COMPLETE_TRIAL_SUCCESS:
        case GAME_COMPLETE_TRIAL_FAILED:
            card = getDropCardInTrial();
            break;
        case GAME_COMPLETE_PVP_SUCCESS:
            card = getDropCardInPvP();
            break;
        default:
            break;
    }
    if (card)
        addDroppedCard(card);
}

void GameCompleteLayer::addDroppedCard(Card* card) {
    // The layer takes over the roll's extra reference.
    m_pDropCard = card;
    // Has to come after the assignment above: until the layer holds the card, the extra reference
    // from makeDrop is what keeps it alive.
    card->release();
    Player::getInstance()->CardInBox.emplace_back(card);
    CardView::registerNextCardInBox();
    // A sweep's card joins the collection on the hub at once, so its figure is loaded now.
    if (m_type == GAME_COMPLETE_PVE_CLEAR)
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            hub->createCacheArmature(card->prototype.get());
}

Card* GameCompleteLayer::getDropCardInPvE() {
    const int stage = Chapter::getCurStage();
    const int r = Util::random(1, 100);
    // The last stage of a chapter and stages out of range drop nothing and leave the miss counters
    // alone.
    if (stage < 1 || stage > Chapter::kStageCount || stage % Chapter::kStagesPerChapter == 0)
        return nullptr;
    const auto difficulty = Chapter::s_gameDifficulty;
    // Normal has its own miss counter, while hard and hell share the other. It is a reference, so
    // the changes below outlast this result.
    int& counter = difficulty == Chapter::NORMAL ? s_noPvEDropTimes : s_noPvEDropHardTimes;
    // With no misses a roll up to 15 drops a card, after three misses one up to 45. After nine
    // misses the limit is 105, above any roll, so a drop is certain.
    if (r > counter * kDropChancePerMiss + kPvEDropBaseChance) {
        ++counter;
        return nullptr;
    }
    counter = 0;
    const auto& enemies = Chapter::MISSION_ENEMY[static_cast<std::size_t>(stage - 1)];
    if (enemies.empty())
        return nullptr;
    // Half the stage number, with a floor because stage 1 would give 0. Stage 25 gives level 12,
    // or 42 in hell.
    int level = std::max(stage / 2, 1);
    if (difficulty == Chapter::HELL)
        level += kHellDropLevelBonus;
    const int stars = difficulty == Chapter::NORMAL ? kNormalDropStars : kHardDropStars;
    // The card copies the camp and kind of the first enemy listed for the stage.
    return makeDrop(enemies.front().first, enemies.front().second, level, stars);
}

Card* GameCompleteLayer::getDropCardInTrial() {
    if (TheTrialLayer::isNoEndTrial()) {
        // A run under 90 seconds neither rolls nor counts as a miss.
        if (m_facts.clock < kEndlessDropMinSeconds)
            return nullptr;
        const int r = Util::random(1, 100);
        int& counter = s_noTrialNoEndDropTimes;
        // Rolls up to 40 win at first and up to 50 after one miss. At two misses the second
        // condition fails, so the card drops whatever the roll.
        if (r > counter * kDropChancePerMiss + kEndlessDropBaseChance && counter <= kEndlessMaxMisses) {
            ++counter;
            return nullptr;
        }
        counter = 0;
        return makeDrop(Unit::UNIT_CAMP_CHARIOT, kEndlessDropKind, kEndlessDropLevel, 1);
    }
    const int e = Util::random(1, 1000);
    const int stars = pumpkinStars(TheTrialLayer::getDifficulty(), e);
    if (stars == 0)
        return nullptr;
    return makeDrop(Unit::UNIT_CAMP_CHARIOT, kPumpkinKind, 1, stars);
}

Card* GameCompleteLayer::getDropCardInPvP() {
    const int r = Util::random(1, 100);
    int& counter = s_noPvPDropTimes;
    // The odds go 40, 50 and 60 %; the fourth try has a counter of 3 and always succeeds, then the
    // count restarts.
    if (counter * kDropChancePerMiss + kPvPDropBaseChance >= r || counter > kPvPMaxMisses) {
        counter = 0;
        return makeDrop(Unit::UNIT_CAMP_SHOOTER, kPvPDropKind, kPvPDropLevel, 1);
    }
    ++counter;
    return nullptr;
}
