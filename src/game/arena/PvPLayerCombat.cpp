// The arena's rules: the two formations, the opponent's level scaling, whose turn it is and whom it
// strikes, the end of the fight, the arena score and the upload of the result.
#include <algorithm>
#include <cmath>
#include <limits>

#include "arena/PvPLayer.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Unit.h"
#include "cloud/Networker.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "ui/common/ToastLayer.h"
#include "util/Util.h"

namespace {

/// The formation stands this far from the centre, nearer on a narrow screen.
constexpr float kMargin = 200;
constexpr float kNarrowMargin = 150;
// Sideways distance between the front and the back half of a side's slots, while `kRowSpacing`
// below is the step down from one slot to the next.
constexpr float kRowGap = 200;
constexpr float kRowSpacing = 120;
/// An opponent much stronger than this many times the player's team is weakened, when the player brought
/// at least `kScalingTeamSize` cards.
constexpr float kScalingRatio = 1.4f;
constexpr std::size_t kScalingTeamSize = 3;
constexpr float kCheerDelay = 0.1f;
// Time for the winners' celebration to be seen before `hideAllWidgets` takes the units off the
// screen.
constexpr float kResultDelay = 2.0f;
constexpr float kResultPopScale = 1.0f;
constexpr int kResultGreyOpacity = 128;
constexpr const char* kCheerSound = "Audio/BattleField/battle_cheer";

// An empty slot counts as dead, so callers may pass slot entries unchecked. The requested state
// decides, not the shown one.
bool isAlive(const Unit* unit) {
    return unit && unit->requestedState != Unit::UNIT_STATE_DEAD;
}

// Checks the half-open range [from, to). The slots are indexed directly, so the list must already
// hold at least `to` entries.
bool anyAlive(const std::vector<Unit*>& slots, int from, int to) {
    for (int i = from; i < to; ++i)
        if (isAlive(slots[static_cast<std::size_t>(i)]))
            return true;
    return false;
}

int gearScoreOf(const Card* card) {
    return card && card->prototype ? card->prototype->getGearScore() : 0;
}

}  // namespace

// ----- Formations -----

void PvPLayer::initCards() {
    initMyChosenCard();
}

// Collects the cards with a positive `arenaSlot` in ascending order. The front card becomes the
// leader handed to every unit in `createMyUnits`. The list holds plain pointers: the references in
// `CardInBox` are what it relies on to keep the cards alive.
void PvPLayer::initMyChosenCard() {
    chosenCards.clear();
    for (const eng::Ref<Card>& card : Player::getInstance()->CardInBox) {
        if (card->arenaSlot <= 0)
            continue;
        if (card->prototype)
            card->prototype->livingUnits = 0;
        chosenCards.push_back(card.get());
    }
    // A stable sort keeps cards with equal `arenaSlot` in their box order, so the leader is the
    // same on each run.
    std::ranges::stable_sort(chosenCards,
                             [](const Card* a, const Card* b) { return a->arenaSlot < b->arenaSlot; });
}

// Mirrors the two sides around the middle of the screen. With margin 200 and a slot offset of 0,
// the first back slot lies 400 left of the centre for the player and 400 right of it for the
// opponent. The next slot of the same half is 120 lower.
eng::Vec2 PvPLayer::slotPosition(bool own, int slot, float margin) {
    const float y0 = 2 * kHeight / 3.5f - 40;
    const auto row = static_cast<float>(slot % kRowSize);
    const float back = slot >= kRowSize ? kRowGap : 0;
    const auto offset = static_cast<float>(SLOT_OFFSETS[static_cast<std::size_t>(slot)]);
    const float x = own ? kWidth / 2 - margin - back - offset : kWidth / 2 + margin + back + offset;
    return {x, y0 - kRowSpacing * row};
}

// Must run before `createMyUnits` and `createEnemyUnits`, which index the two position lists by
// slot. Tips are made for the player's side only.
void PvPLayer::initUnitInBattlePosition() {
    slotOffsets.assign(SLOT_OFFSETS.begin(), SLOT_OFFSETS.end());
    const float margin =
        eng::Director::getInstance()->getVisibleSize().width < kWidth ? kNarrowMargin : kMargin;
    ownSlotPositions.clear();
    enemySlotPositions.clear();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        ownSlotPositions.push_back(slotPosition(true, slot, margin));
        enemySlotPositions.push_back(slotPosition(false, slot, margin));
        createUnitInBattlePositionTip(ownSlotPositions.back(), slot);
    }
}

// The drawing order grows as y falls, so a unit lower on the screen covers the one above it: 120
// points lower means 120 higher in z.
void PvPLayer::placeUnit(Unit* unit, const eng::Vec2& slotPoint) {
    const eng::Vec2 point = slotPoint + (unit->isEnemy() ? enemyUnitOffset : ownUnitOffset);
    unit->setPosition(point);
    addChild(unit, static_cast<int>(kHeight - point.y + 700));
}

// Places the team in two passes, so that a stored position wins over a card without one, whatever
// their order. With stored positions 0 and 1, the first card waits, the second takes slot 0, and
// then the first gets slot 1 and the stored position 2.
void PvPLayer::createMyUnits() {
    // Filled before the check for an empty team, because the turn and end logic indexes all
    // `kSlotCount` entries even when no unit stands there.
    ownSlots.assign(kSlotCount, nullptr);
    if (chosenCards.empty())
        return;
    Card* leader = chosenCards.front();
    std::vector<Card*> unplaced;
    for (Card* card : chosenCards) {
        const int p = card->arenaPosition;
        // Stored positions count from 1 and slots from 0. A position outside 1 to `kSlotCount` is
        // treated like a missing one.
        if (p < 1 || p > kSlotCount || ownSlots[static_cast<std::size_t>(p - 1)]) {
            unplaced.push_back(card);
            continue;
        }
        if (Unit* unit = card->createUnitInPvP(leader)) {
            placeUnit(unit, ownSlotPositions[static_cast<std::size_t>(p - 1)]);
            ownSlots[static_cast<std::size_t>(p - 1)] = unit;
        }
    }
    // Cards without a position (or whose position another took) fill the first free ones.
    for (Card* card : unplaced) {
        const auto free = std::ranges::find(ownSlots, nullptr);
        if (free == ownSlots.end())
            break;
        const auto slot = static_cast<std::size_t>(free - ownSlots.begin());
        Unit* unit = card->createUnitInPvP(leader);
        if (!unit)
            continue;
        placeUnit(unit, ownSlotPositions[slot]);
        ownSlots[slot] = unit;
        // Written back so that the card's stored position agrees with the slot its unit really
        // got.
        card->arenaPosition = static_cast<int>(slot) + 1;
    }
}

// Sums the whole chosen team, including cards that got no unit on the field.
int PvPLayer::getMyGS() const {
    int sum = 0;
    for (const Card* card : chosenCards) sum += gearScoreOf(card);
    return sum;
}

int PvPLayer::getEnemyGS() const {
    int sum = 0;
    for (const eng::Ref<Card>& card : Player::getInstance()->opponentCards) sum += gearScoreOf(card.get());
    return sum;
}

// Runs before the opponent's units are created, so that they are built from the lowered values.
// The ratio is tested once, on the untouched teams. If it is exceeded, every opponent card with a
// prototype gets a new level, unless the total drops to zero on the way.
void PvPLayer::scaleEnemyLevels() {
    if (chosenCards.size() < kScalingTeamSize ||
        !(static_cast<float>(getEnemyGS()) > kScalingRatio * static_cast<float>(getMyGS())))
        return;
    for (const eng::Ref<Card>& card : Player::getInstance()->opponentCards) {
        if (!card->prototype)
            continue;
        // Read anew for each card, so changes to the gear score of earlier cards already count
        // here.
        const int enemy = getEnemyGS();
        if (enemy <= 0)
            break;
        const int level = card->level;
        const auto product = static_cast<float>(getMyGS() * level);
        // New level = own score * level * 1.4 / enemy score, cut to a whole number. With scores
        // 10000 and 20000, level 25 gives 17.5 and so 17.
        int scaled = static_cast<int>(product * kScalingRatio / static_cast<float>(enemy));
        // A card whose level would stay the same still loses one, but the next step keeps it at 1
        // or above.
        if (scaled == level)
            scaled = level - 1;
        scaled = std::max(scaled, 1);
        card->level = scaled;
        card->prototype->level = scaled;
        // The base properties are set up again after the level change, so this has to follow the
        // assignment to the prototype.
        card->prototype->initBaseProperty();
    }
}

void PvPLayer::createEnemyUnits() {
    scaleEnemyLevels();
    enemySlots.assign(kSlotCount, nullptr);
    const Card::CardList& cards = Player::getInstance()->opponentCards;
    if (cards.empty())
        return;
    // The stored positions hold only when every card has its own one.
    std::vector<bool> taken(kSlotCount, false);
    // One missing, out-of-range or repeated position drops the stored positions of all cards, and
    // the units then fill the slots in list order.
    bool ownPositions = true;
    for (const eng::Ref<Card>& card : cards) {
        const int p = card->arenaPosition;
        if (p < 1 || p > kSlotCount || taken[static_cast<std::size_t>(p - 1)]) {
            ownPositions = false;
            break;
        }
        taken[static_cast<std::size_t>(p - 1)] = true;
    }
    Card* leader = cards.front().get();
    int next = 0;
    for (const eng::Ref<Card>& card : cards) {
        const int slot = ownPositions ? card->arenaPosition - 1 : next;
        if (slot >= kSlotCount)
            break;
        Unit* unit = card->createUnitInPvP(leader);
        if (!unit)
            continue;
        // Counts created units only, so a card that yields no unit leaves no gap in the list
        // order.
        ++next;
        placeUnit(unit, enemySlotPositions[static_cast<std::size_t>(slot)]);
        enemySlots[static_cast<std::size_t>(slot)] = unit;
    }
}

// ----- Turns -----

std::pair<Unit*, int> PvPLayer::getAttacker() {
    int& index = attackerSide ? ownAttackerIndex : enemyAttackerIndex;
    index = (index + 1) % kSlotCount;
    const std::vector<Unit*>& side = attackerSide ? ownSlots : enemySlots;
    return {side[static_cast<std::size_t>(index)], index};
}

// Picks the nearest living opponent. The back half can be struck only once the front half has no
// living unit. `slotIndex` is the attacker's own slot.
Unit* PvPLayer::getTarget(const Unit* attacker, int slotIndex) const {
    if (!attacker)
        return nullptr;
    const bool own = std::ranges::find(ownSlots, attacker) != ownSlots.end();
    const std::vector<Unit*>& opponents = own ? enemySlots : ownSlots;
    const float d = own ? 1.0f : -1.0f;
    // The slot offsets are taken out of both positions, so that distances are measured between
    // straight columns. The sign `d` follows the side, because the offsets push the two sides in
    // opposite directions.
    const eng::Vec2 reach =
        attacker->getPosition() +
        eng::Vec2{static_cast<float>(SLOT_OFFSETS[static_cast<std::size_t>(slotIndex)]) * d, 0};
    const int from = anyAlive(opponents, 0, kRowSize) ? 0 : kRowSize;
    Unit* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (int slot = from; slot < from + kRowSize; ++slot) {
        Unit* unit = opponents[static_cast<std::size_t>(slot)];
        if (!isAlive(unit))
            continue;
        const eng::Vec2 point =
            unit->getPosition() -
            eng::Vec2{static_cast<float>(SLOT_OFFSETS[static_cast<std::size_t>(slot)]) * d, 0};
        const float distance = std::hypot(point.x - reach.x, point.y - reach.y);
        // The strict comparison gives a tie to the lower slot.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = unit;
        }
    }
    return best;
}

// Starts at most one strike per call. Empty, dead and disabled slots are skipped in the loop, but
// each still uses up its side's turn. A side with a single survivor therefore strikes once while
// its index goes round all its slots.
void PvPLayer::nextAttack() {
    for (;;) {
        updateGameState();
        if (isGameCompleted())
            return;
        const auto [attacker, index] = getAttacker();
        const bool disabled = attacker && (attacker->debuffType == Unit::UNIT_DEBUFF_ICE ||
                                           attacker->debuffType == Unit::UNIT_DEBUFF_STUN);
        if (!isAlive(attacker) || disabled) {
            // A frozen or stunned unit loses exactly this turn.
            if (attacker) {
                attacker->clearCurrentDebuffEffect();
                attacker->debuffType = -1;
            }
            attackerSide = !attackerSide;
            continue;
        }
        Unit* target = getTarget(attacker, index);
        if (!target)
            return;
        attacker->attackUnitInPvP(target);
        attackerSide = !attackerSide;
        return;
    }
}

void PvPLayer::updateGameState() {
    if (isGameCompleted())
        return;
    // The opponent is checked first, so a moment when both sides are wiped out counts as a win,
    // and so does an opponent without units.
    if (anyAlive(enemySlots, 0, kSlotCount)) {
        if (anyAlive(ownSlots, 0, kSlotCount))
            return;
        m_gameState = GAME_STATE_LOST;
        handleGameComplete();
        return;
    }
    Util::stopAllEffects();
    runAction(eng::Sequence::create(eng::DelayTime::create(kCheerDelay),
                                    eng::CallFunc::create([] { Util::playSound(kCheerSound); })));
    // The state must be set before `handleGameComplete`, which uses it to choose the celebrating
    // side and to book the score.
    m_gameState = GAME_STATE_WON;
    handleGameComplete();
    playFireworks();
}

// ----- The end -----

void PvPLayer::handleGameComplete() {
    playUnitCelebrateAction();
    saveData();
    // The score is booked at once by `saveData`, while the result layer and the upload wait for
    // this delay.
    runAction(eng::Sequence::create(eng::DelayTime::create(kResultDelay),
                                    eng::CallFunc::create([this] { showGameCompleteLayer(); })));
    setDirectorSpeed(kPlainSpeed);
}

void PvPLayer::playUnitCelebrateAction() {
    const bool won = m_gameState == GAME_STATE_WON;
    for (const std::vector<Unit*>* side : {&ownSlots, &enemySlots}) {
        // True for the player's side after a win and for the opponent's side after a loss.
        const bool winners = (side == &ownSlots) == won;
        for (Unit* unit : *side) {
            if (!unit)
                continue;
            if (unit->hpBarBackground) {
                // The tagged action is stopped first, so that it cannot go on working on the bar
                // that is hidden next.
                unit->hpBarBackground->stopActionByTag(Unit::HP_BAR_SHOW_TAG);
                unit->hpBarBackground->setVisible(false);
            }
            unit->clearCurrentDebuffEffect();
            if (!winners || !isAlive(unit))
                continue;
            unit->requestedState = Unit::UNIT_STATE_CELEBRATE;
            unit->shownState = Unit::UNIT_STATE_CELEBRATE;
            if (unit->body)
                unit->body->getAnimation()->play(Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_CELEBRATE]);
        }
    }
}

void PvPLayer::saveData() {
    Player* player = Player::getInstance();
    if (m_gameState == GAME_STATE_WON) {
        ++player->PvPTotalWinTimes;
        player->PvPScore += Networker::s_CloudParam.PvPWinCounter;
        player->PvPWeeklyScore += Networker::s_CloudParam.PvPWinCounter;
        return;
    }
    ++player->PvPTotalLoseTimes;
    // The lose counter is added, so it lowers the score only when it is negative. A score of 10
    // with a counter of -15 ends at 0, not at -5.
    player->PvPScore = std::max(player->PvPScore + Networker::s_CloudParam.PvPLoseCounter, 0);
    player->PvPWeeklyScore = std::max(player->PvPWeeklyScore + Networker::s_CloudParam.PvPLoseCounter, 0);
}

// Lists the cards in slot order and includes units that died in the fight. A chosen card that
// never got a unit is left out.
std::vector<Card*> PvPLayer::sentTeam() const {
    std::vector<Card*> team;
    for (const Unit* unit : ownSlots)
        if (unit && unit->card)
            team.push_back(unit->card);
    return team;
}

void PvPLayer::showGameCompleteLayer() {
    hideAllWidgets();
    const bool won = m_gameState == GAME_STATE_WON;
    GameCompleteLayer* result = GameCompleteLayer::create(won ? GameCompleteLayer::GAME_COMPLETE_PVP_SUCCESS
                                                              : GameCompleteLayer::GAME_COMPLETE_PVP_FAILED);
    if (result) {
        result->setChosenCards(chosenCards);
        m_pGameCompleteLayer = result;
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Size size = result->getContentSize();
        result->setPosition((getContentSize().width - size.width) / 2, (visible.height - size.height) / 2);
        addChild(result, kResultZ);
        result->showPopAction(kResultPopScale);
        if (eng::LayerColor* grey = Util::showGrayLayer(this, kResultGreyTag, true, false))
            grey->setOpacity(kResultGreyOpacity);
    }
    // Stands outside the check above, so the result is sent even when the result layer could not
    // be created.
    uploadResult(won);
}

void PvPLayer::uploadResult(bool won) {
    Player::getInstance()->GearScore = getMyGS();
    // Kept in a member, so the list outlives this call while the request is under way.
    m_sentTeam = sentTeam();
    sendPvPResult(
        m_sentTeam, won ? PVP_WIN : PVP_LOSE,
        [this](bool ok, void* payload) { sendPvPResultCallback(ok, payload); }, this);
}

// A failed upload only shows a notice. The score booked by `saveData` stays as it is.
void PvPLayer::sendPvPResultCallback(bool ok, void* /*payload*/) {
    if (ok)
        return;
    Util::showToastLayer(this, kNoticeZ, {getContentSize().width / 2, getContentSize().height / 2},
                         ToastLayer::CONNECT_TO_NET_FAILED);
}

// The scheduler belongs to the shared director, not to this layer, so a changed speed stays in
// force until it is set again. That is why the end of the fight returns to `kPlainSpeed`.
void PvPLayer::setDirectorSpeed(float scale) {
    eng::Director::getInstance()->getScheduler()->setTimeScale(scale);
}
