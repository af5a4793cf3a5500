/*
 * Keeps one card: its experience, stars, places in three teams and its packed forms for the save
 * and the cloud. The prototype Unit carries the kind and the stats, while level and stars are also
 * held on the card; updateExp, setLvAndStars and both Deserialize methods keep the two in step.
 * Feeding runs from getExpAsFeed through feedSum and the limit of getMaxExpNeed2MaxLv into
 * updateExp, and the previews walk the same level costs without changing the card.
 */
#include "data/Card.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/LeaderSkill.h"
#include "battle/Unit.h"
#include "cards/CardEvolveLayer.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/armature/Armature.h"
#include "menu/TheTrialLayer.h"
#include "util/Util.h"

namespace {

constexpr int kMilitiaCamp = 0, kMilitiaIndex = 6;
constexpr int kMaxNeedTerms = 300;
constexpr int kMaxLevelNeed = 40000;
constexpr int kMaxFeed = 20000;

// This kind deploys without a cooldown and counts double as feed.
bool isMilitia(int camp, int index) {
    return camp == kMilitiaCamp && index == kMilitiaIndex;
}

/// The whole text as an unsigned decimal number.
bool parseCode(const std::string& text, std::uint64_t& value) {
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    // from_chars skips no blanks, takes no sign and reports overflow. Comparing the stop with the
    // end also refuses trailing characters, as in "12x".
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Reads width bits starting at bit from: bits(code, 9, 4) drops the lowest nine and gives 0 to 15.
std::uint64_t bits(std::uint64_t code, int from, int width) {
    return (code >> from) & ((1ull << width) - 1);
}
// The inverse of bits. The mask keeps a large value from spilling into its neighbours, at the
// price of its high bits: 9 in a field of three bits is stored as 1.
std::uint64_t field(int value, int from, int width) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) & ((1ull << width) - 1)) << from;
}

}  // namespace

// The scale of each kind's skeletal body, by slot.
const std::array<float, 28> Card::UNIT_ARMATURE_SCALE = {
    0.45f, 0.45f, 0.43f, 0.45f, 0.45f, 0.43f, 0.45f,  // footman
    0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,   // shooter
    0.5f,  0.44f, 0.5f,  0.48f, 0.46f, 0.39f, 0.45f,  // rider
    0.48f, 0.5f,  0.5f,  0.55f, 0.48f, 0.48f, 0.45f,  // chariot
};

Card* Card::create() {
    return eng::create<Card>();
}

// Defined here because deleting what leaderSkill owns needs the complete LeaderSkill type.
Card::~Card() = default;

eng::Ref<Card> Card::createCard(int camp, int index, bool enemy, int level, int stars) {
    // A kind that does not exist gives null, so callers have to test the result.
    if (!Unit::isValidKind(camp, index))
        return nullptr;
    eng::Ref<Card> card = create();
    if (!card)
        return nullptr;
    if (isMilitia(camp, index))
        card->deployCooldown = 0;
    card->level = level;
    card->stars = stars;
    card->prototype = Unit::createUnit(camp, index, enemy, level, stars, 0);
    // Comes last, as the skill is handed the card itself and may find level, stars and prototype
    // set.
    card->createLeaderSkill();
    return card;
}

eng::Ref<Card> Card::createMyCard(int camp, int index, int level, int stars) {
    return createCard(camp, index, false, level, stars);
}

eng::Ref<Card> Card::createEnemyCard(int camp, int index, int level, int stars) {
    return createCard(camp, index, true, level, stars);
}

eng::Ref<Card> Card::createCard4Newbie(int camp, int index) {
    return createMyCard(camp, index, 10, 1);
}

// ----- Experience and feeding -----

int Card::getNextLevelExp(int atLevel) {
    // Levels 1 to 10 add 50 each, the next ten 100 each, and so on: level 10 needs 500 and level
    // 12 needs 500 + 2 * 100 = 700. The need stops growing at 40000, and level 0 needs nothing.
    int need = 0;
    const int terms = std::min(atLevel, kMaxNeedTerms);
    for (int i = 0; i < terms && need < kMaxLevelNeed; ++i) need += (i / 10) * 50 + 50;
    return std::min(need, kMaxLevelNeed);
}

int Card::getNextLevelExp() const {
    return getNextLevelExp(level);
}

// Carries the surplus from level to level. A level 1 card with no experience that gets 160 pays 50
// and then 100, and stands at level 3 with 10 left, so 2 is returned. The level cap is not applied
// here; upgradeCard limits the amount beforehand.
int Card::updateExp(int amount) {
    exp += amount;
    int gained = 0;
    while (exp >= getNextLevelExp(level)) {
        exp -= getNextLevelExp(level);
        ++level;
        ++gained;
    }
    if (prototype)
        prototype->refreshProperty(level, stars);
    return gained;
}

void Card::setLvAndStars(int newLevel, int newStars) {
    // Compared before the new value is stored, or no change would ever be seen.
    const bool starsChange = newStars != stars;
    level = newLevel;
    stars = newStars;
    if (!prototype)
        return;
    prototype->refreshProperty(level, stars);
    // The bonus and its text follow the stars of the player's own cards; an enemy card keeps the skill it
    // was made with.
    if (starsChange && !prototype->isEnemy())
        createLeaderSkill();
}

void Card::createLeaderSkill() {
    leaderSkill = std::make_unique<LeaderSkill>(this);
}

// What the material is worth to this card. Level 10 with 2 stars gives 10 * 2 * 100 = 2000, 2400
// if the camps match, and 4800 if it is also the militia kind. A pumpkin brings its own amount,
// outside these factors and the limit of 20000. A missing card or prototype is worth 0.
int Card::getExpAsFeed(const Card* material) const {
    if (!material || !material->prototype || !prototype)
        return 0;
    const Unit& unit = *material->prototype;
    if (unit.isPumpkin())
        return unit.getPumpkinProvidedXp();
    float factor = unit.getCamp() == prototype->getCamp() ? 1.2f : 1.0f;
    if (isMilitia(unit.getCamp(), unit.getIndex()))
        factor *= 2.0f;
    const float value = static_cast<float>(material->level * material->stars * 100) * factor;
    return std::min(static_cast<int>(value), kMaxFeed);
}

int Card::feedSum(const CardList& materials) const {
    // Added up in long long and cut to int's maximum, so a long list cannot wrap to a negative
    // sum.
    long long sum = 0;
    for (const auto& material : materials) sum += getExpAsFeed(material);
    return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

int Card::levelCap() const {
    return Unit::getLevelCap(stars);
}

bool Card::canCardUpgrade(const CardList& materials) const {
    return static_cast<long long>(feedSum(materials)) + exp >= getNextLevelExp(level);
}

// Follows the loop of updateExp on copies, so the card stays as it is.
int Card::previewUpgradeEffectLv(const CardList& materials) const {
    long long total = static_cast<long long>(feedSum(materials)) + exp;
    const int cap = levelCap();
    int reached = level;
    while (total >= getNextLevelExp(reached)) {
        total -= getNextLevelExp(reached);
        // Experience left over at the cap buys no further level.
        if (reached >= cap)
            break;
        ++reached;
    }
    return reached;
}

int Card::previewUpgradeEffect(const CardList& materials, int property) const {
    if (!prototype)
        return 0;
    return prototype->calculatePropertyByLevel(property, previewUpgradeEffectLv(materials), stars);
}

int Card::getMaxExpNeed2MaxLv() const {
    const int cap = levelCap();
    // The need at level l leads from l to l + 1, so the last one to pay is that of cap - 1. At
    // level 8 with 30 experience and a cap of 10 this is (400 - 30) + 450 = 820.
    if (level < cap - 1) {
        long long need = static_cast<long long>(getNextLevelExp(level)) - exp;
        for (int l = level + 1; l <= cap - 1; ++l) need += getNextLevelExp(l);
        return static_cast<int>(need);
    }
    if (level == cap - 1)
        return getNextLevelExp(level) - exp;
    // At or above the cap nothing is needed, so upgradeCard applies 0.
    return 0;
}

std::pair<int, int> Card::upgradeCard(const CardList& materials, bool bonus) {
    int sum = feedSum(materials);
    // The bonus adds a fifth: 1000 becomes 1200. 2147483520 is the largest float below 2^31, so
    // the cast back to int stays in range.
    if (bonus)
        sum = static_cast<int>(std::min(static_cast<float>(sum) * 1.2f, 2147483520.0f));
    // Feed beyond the cap is lost. The outer max turns a negative need, from a card holding more
    // experience than its level asks for, into 0.
    const int applied = std::max(0, std::min(sum, getMaxExpNeed2MaxLv()));
    const int levels = updateExp(applied);
    return {levels, applied};
}

bool Card::isMaxLevel() const {
    return level >= levelCap();
}

// ----- Evolution -----

bool Card::isCardQualify(const Card* other) const {
    if (!other || !other->prototype || !prototype)
        return false;
    // Kind and stars have to match; the level of a material does not matter.
    return other->prototype->getCamp() == prototype->getCamp() &&
           other->prototype->getIndex() == prototype->getIndex() &&
           other->prototype->getStars() == prototype->getStars();
}

bool Card::canCardEvovle() const {
    if (!prototype || stars < 1 || stars >= prototype->getMaxStars())
        return false;
    // The need tables are read at stars - 1, so a card with 2 stars reads entry 1. Together with
    // the test for stars below 1 this keeps the index inside MATERIAL_NEED_NUMBER.
    if (stars > static_cast<int>(CardEvolveLayer::MATERIAL_NEED_NUMBER.size()))
        return false;
    int materials = 0;
    for (const auto& other : Player::getInstance()->CardInBox) {
        // The card matches itself, so it has to be left out of its own materials.
        if (other.get() != this && isCardQualify(other))
            ++materials;
    }
    return materials >= CardEvolveLayer::MATERIAL_NEED_NUMBER[stars - 1] &&
           prototype->getLevel() >= CardEvolveLayer::CARD_EVOLVE_LV_NEED[stars - 1];
}

// Neither checks nor uses up the materials; canCardEvovle is the separate test for them. The
// mission check comes after the change because it expects the new number of stars.
void Card::evolveCard() {
    if (stars > 4)
        return;
    setLvAndStars(level, stars + 1);
    checkCardMission(stars);
}

void Card::checkCardMission(int newStars) {
    constexpr int kStarClassLine = 2;
    const auto& lines = Player::getInstance()->PrimeMission;
    const int lineLevel = kStarClassLine < static_cast<int>(lines.size()) && lines[kStarClassLine]
                              ? lines[kStarClassLine]->level
                              : 0;
    // Mission levels up to 2 ask for 3 stars, levels 3 to 6 for 4, and higher ones for 5. A
    // missing mission line counts as level 0. Only reaching exactly that number counts as
    // progress.
    const int target = lineLevel < 3 ? 3 : lineLevel <= 6 ? 4 : 5;
    if (newStars == target)
        PrimeMission::checkPrimeMission(kStarClassLine, 1);
}

// ----- Teams -----

int Card::getSlotIndexByType(int type) const {
    // Type 0 is the campaign team, 1 the arena team, and any other value the trial team. Slots
    // count from 1, and 0 means that the card is not in the team.
    if (type == 0)
        return normalSlot;
    if (type == 1)
        return arenaSlot;
    return trialSlot;
}

void Card::setSlotIndexByType(int type, int slot) {
    if (type == 0) {
        normalSlot = slot;
    } else if (type == 1) {
        arenaSlot = slot;
    } else {
        trialSlot = slot;
        // A change to the trial team also marks it as belonging to the trial selected now, which
        // is why removeCardFromPlayer saves and restores this value.
        TheTrialLayer::s_lastTrailType = TheTrialLayer::getTrialType();
    }
}

CardView* Card::addCardToPlayer(const eng::Ref<Card>& card) {
    if (!card)
        return nullptr;
    auto& box = Player::getInstance()->CardInBox;
    box.push_back(card);
    // Repeated until it returns false, so that cards added earlier without a view get theirs as
    // well.
    while (CardView::registerNextCardInBox()) {
    }
    const auto& views = CardView::s_lCardViews;
    // The box holds at least the card just added, so equal sizes also mean that views has a last
    // element. If the two are out of step, the caller gets null although the card is in the box.
    const bool inStep = views.size() == box.size() && views.back()->getCard() == card.get();
    return inStep ? views.back() : nullptr;
}

void Card::removeCardFromPlayer(Card* card) {
    // The widgets go first: they borrow the card, which the collection may hold the last reference of.
    CardView::unregisterCard(card);
    auto& box = Player::getInstance()->CardInBox;
    box.erase(std::remove_if(box.begin(), box.end(),
                             [card](const eng::Ref<Card>& held) { return held.get() == card; }),
              box.end());
    // The campaign, arena and trial teams close the gap the card leaves, whichever of them is on display,
    // so that the next card added neither shares a number nor becomes leader by accident. Renumbering
    // leaves the trial team the team of the trial it was chosen for, whichever trial is selected now.
    const int trialOfTeam = TheTrialLayer::s_lastTrailType;
    // Slots 1, 3 and 4, left after the card in slot 2 has gone, become 1, 2 and 3 in the same
    // order. The card pointer is not used past the erase, since the object may be gone by then.
    for (int type : {0, 1, 2}) {
        std::vector<Card*> team;
        for (const eng::Ref<Card>& held : box)
            if (held->getSlotIndexByType(type) > 0)
                team.push_back(held.get());
        std::stable_sort(team.begin(), team.end(), [type](const Card* a, const Card* b) {
            return a->getSlotIndexByType(type) < b->getSlotIndexByType(type);
        });
        for (std::size_t n = 0; n < team.size(); ++n)
            if (team[n]->getSlotIndexByType(type) != static_cast<int>(n) + 1)
                team[n]->setSlotIndexByType(type, static_cast<int>(n) + 1);
    }
    TheTrialLayer::s_lastTrailType = trialOfTeam;
}

CardView* Card::createCardView(CardView::CardViewType kind, bool retain) {
    CardView* view = CardView::create(this, retain);
    if (view)
        view->setCardViewType(kind);
    return view;
}

// ----- Units -----

Unit* Card::createDragUnitInMainGame() const {
    if (!prototype)
        return nullptr;
    Unit* unit = Unit::createUnit(prototype->getCamp(), prototype->getIndex(), false, level, stars, 0);
    // Comes before the scaling, which works on the body.
    unit->loadUnitArmature(false);
    const float scale = UNIT_ARMATURE_SCALE[unit->getSlot()];
    if (unit->body)
        unit->body->setScale(scale);
    // The content size gets the body's factor too, so the size the unit reports fits what is
    // drawn.
    const eng::Size size = unit->getContentSize();
    unit->setContentSize(eng::Size(size.width * scale, size.height * scale));
    unit->mode = 1;
    return unit;
}

// ----- Codes -----

void Card::takeLevelAndStarsOfPrototype() {
    // The card holds what its prototype made of the stored fields: a 0 reads as 1 (level 0 would need no
    // experience to level up), and stars above the kind's maximum, as an older copy draw could leave them,
    // read as that maximum. Price, stats and the next save then agree.
    level = prototype->getLevel();
    stars = prototype->getStars();
}

std::uint64_t Card::saveCode() const {
    const int camp = prototype ? prototype->getCamp() : 0;
    const int index = prototype ? prototype->getIndex() : 0;
    const int unitStars = prototype ? prototype->getStars() : stars;
    const int unitLevel = prototype ? prototype->getLevel() : level;
    // 47 bits, which Deserialize reads at the same offsets; moving one here would make stored
    // codes unreadable. Normal slot 1, camp 2, index 3, 1 star and level 10 with the rest 0 give 1
    // + 1024 + 24576 + 131072 + 20971520 = 21128193. Experience below the 40000 ceiling of a
    // level's need fits its 16 bits. The trial slot is not part of the code.
    return field(normalSlot, 0, 3) | field(arenaSlot, 3, 3) | field(arenaPosition, 6, 3) | field(camp, 9, 4) |
           field(index, 13, 4) | field(unitStars, 17, 4) | field(unitLevel, 21, 9) | field(exp, 30, 16) |
           field(sold ? 1 : 0, 46, 1);
}

nlohmann::ordered_json Card::Serialize() const {
    // Goes out as a decimal text; Deserialize takes that and also a plain number that is not
    // negative.
    return std::to_string(saveCode());
}

bool Card::Deserialize(const nlohmann::ordered_json& element) {
    std::uint64_t code = 0;
    if (element.is_string()) {
        if (!parseCode(element.get<std::string>(), code))
            return false;
    } else if (element.is_number_unsigned()) {
        code = element.get<std::uint64_t>();
    } else if (element.is_number_integer() && element.get<std::int64_t>() >= 0) {
        code = static_cast<std::uint64_t>(element.get<std::int64_t>());
    } else {
        return false;
    }
    const std::string& version = Player::getInstance()->Version;
    // The sold bit counts only for these two versions and is ignored for others, so the player's
    // Version has to be known before the cards are read.
    const bool withSold = version == "1.1" || version == "1.3";
    const int camp = static_cast<int>(bits(code, 9, 4));
    const int index = static_cast<int>(bits(code, 13, 4));
    // A code naming no kind (an altered save) gives no card rather than a unit read past the tables.
    if (!Unit::isValidKind(camp, index))
        return false;
    // The tests above come before the first write, so a code that is refused leaves the card
    // unchanged.
    const int storedStars = static_cast<int>(bits(code, 17, 4));
    const int storedLevel = static_cast<int>(bits(code, 21, 9));
    prototype = Unit::createUnit(camp, index, false, storedLevel, storedStars, 0);
    takeLevelAndStarsOfPrototype();
    // Built after level and stars were taken from the prototype, so the skill is made from the
    // corrected values.
    createLeaderSkill();
    exp = static_cast<int>(bits(code, 30, 16));
    normalSlot = static_cast<int>(bits(code, 0, 3));
    arenaSlot = static_cast<int>(bits(code, 3, 3));
    arenaPosition = static_cast<int>(bits(code, 6, 3));
    sold = withSold && bits(code, 46, 1) != 0;
    if (isMilitia(camp, index))
        deployCooldown = 0;
    return true;
}

std::uint32_t Card::cloudCode() const {
    const int camp = prototype ? prototype->getCamp() : 0;
    const int index = prototype ? prototype->getIndex() : 0;
    // A position of 0 counts as not set, and the arena slot stands in for it.
    const int position = arenaPosition != 0 ? arenaPosition : arenaSlot;
    // 27 bits, with offsets that differ from saveCode, so only DeserializeFromCloud can read them.
    // Experience, the normal slot and the sold mark are left out. Slot 1, position 2, camp 1,
    // index 0, 1 star and level 10 give 1 + 16 + 64 + 16384 + 2621440 = 2637905.
    return static_cast<std::uint32_t>(field(arenaSlot, 0, 3) | field(position, 3, 3) | field(camp, 6, 4) |
                                      field(index, 10, 4) | field(stars, 14, 4) | field(level, 18, 9));
}

std::string Card::Serialize2Cloud() const {
    return std::to_string(cloudCode());
}

bool Card::DeserializeFromCloud(const std::string& text) {
    std::uint64_t code = 0;
    if (!parseCode(text, code))
        return false;
    const int camp = static_cast<int>(bits(code, 6, 4));
    // A camp above the four (a foreign or broken record) names no kind count: no card.
    if (camp >= Unit::kCampCount)
        return false;
    int index = static_cast<int>(bits(code, 10, 4));
    int unitCamp = camp;
    // An index the camp does not have falls back to its first kind, so the card is still made;
    // only a bad camp or an unreadable text refuses it.
    if (index >= Unit::camp_unit_num[camp]) {
        index = 0;
    } else if (camp == Unit::UNIT_CAMP_CHARIOT && index == 4) {
        // This one chariot index is built as a shooter, so the unit's camp can differ from the
        // camp in the code.
        unitCamp = Unit::UNIT_CAMP_SHOOTER;
        index = 5;
    }
    const int storedStars = static_cast<int>(bits(code, 14, 4));
    const int storedLevel = static_cast<int>(bits(code, 18, 9));
    // Made as an enemy unit, so a later setLvAndStars leaves its leader skill alone.
    prototype = Unit::createUnit(unitCamp, index, true, storedLevel, storedStars, 0);
    takeLevelAndStarsOfPrototype();
    createLeaderSkill();
    arenaSlot = static_cast<int>(bits(code, 0, 3));
    arenaPosition = static_cast<int>(bits(code, 3, 3));
    return true;
}
