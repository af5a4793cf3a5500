// Random cards: the unit index allowed by stage and stars, one draw, and a batch.
#include <algorithm>

#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "util/Util.h"

namespace {

// The kind that a dragon draw puts in place of whatever camp and index were rolled.
constexpr int kDragonCamp = Unit::UNIT_CAMP_RIDER, kDragonIndex = 6;

/// The star count of a star roll d (0-10000) for a draw kind.
int starsOfRoll(int kind, int d) {
    struct Band {
        int upTo, diamond, coin, other;
    };
    // Ordered by rising `upTo`, because the loop takes the first band that holds d. A d of 8500
    // falls in the 8999 band: 3 stars for diamond, 2 for coin, 4 for the other kinds.
    static constexpr Band kBands[] = {
        {2999, 1, 1, 1}, {5999, 2, 1, 2}, {7499, 2, 1, 3}, {7999, 2, 2, 3},  {8299, 2, 2, 4},
        {8999, 3, 2, 4}, {9299, 3, 2, 5}, {9699, 4, 2, 5}, {10000, 5, 3, 5},
    };
    for (const Band& band : kBands) {
        if (d <= band.upTo) {
            if (kind == Card::DRAW_CARD_DIAMOND)
                return band.diamond;
            if (kind == Card::DRAW_CARD_COIN)
                return band.coin;
            return band.other;
        }
    }
    return 1;
}

// For a roll of 1-100 the shares are 30, 30, 20 and 20 percent.
int campOfRoll(int r) {
    if (r <= 30)
        return Unit::UNIT_CAMP_FOOTMAN;
    if (r <= 60)
        return Unit::UNIT_CAMP_SHOOTER;
    if (r <= 80)
        return Unit::UNIT_CAMP_RIDER;
    return Unit::UNIT_CAMP_CHARIOT;
}

}  // namespace

// Counts the qualifying kinds, draws a rank among them, then walks the indexes again to the kind
// of that rank. Below 4 stars the campaign stage decides what qualifies; from 4 stars up only the
// kind's star maximum does, whatever the stage.
int Card::getRandomUnitType(int camp, int stars) {
    if (camp < 0 || camp >= Unit::kCampCount)
        return 0;
    const int stage = Player::getInstance()->getNormalStage();
    auto qualifies = [&](int k) {
        const int slot = Unit::slotOf(camp, k);
        if (stars < 4)
            return stage >= Unit::UNIT_UNLOCK_STAGE[slot];
        return Unit::UNIT_MAX_STAR[slot] >= stars;
    };
    int count = 0;
    for (int k = 0; k < Unit::kKindsPerCamp; ++k) count += qualifies(k) ? 1 : 0;
    // With all seven kinds qualifying, a count of 6 keeps index 6 out of the draw; for riders
    // below 3 stars that is the dragon's index.
    if ((count == Unit::kKindsPerCamp && camp == Unit::UNIT_CAMP_CHARIOT) ||
        (camp == Unit::UNIT_CAMP_RIDER && stars < 3)) {
        count = 6;
    }
    const int wanted = Util::random(1, count);
    int seen = 0;
    for (int k = 0; k < Unit::kKindsPerCamp; ++k) {
        if (qualifies(k) && ++seen == wanted)
            return k;
    }
    return 0;
}

eng::Ref<Card> Card::drawCard(int kind, bool firstDraw, int camp, bool skipPreload, int forcedStars) {
    Player& player = *Player::getInstance();
    const int campRoll = Util::random(1, 100);
    if (camp == -1)
        camp = campOfRoll(campRoll);

    const int d = Util::random(0, 10000);
    int stars = starsOfRoll(kind, d);
    // These caps come before the forced stars, so a forced 5 holds at any rank.
    if (kind != DRAW_CARD_DIAMOND && kind != DRAW_CARD_COIN) {
        if (player.Rank < 40) {
            stars = std::min(stars, 3);
        } else if (player.Rank < 60 && stars == 5) {
            stars = 4;
        }
    }
    // A first draw only raises the result: at least 2 stars for coin, 3 for diamond.
    if (firstDraw) {
        if (kind == DRAW_CARD_COIN && player.CoinDrawTime <= 0)
            stars = std::max(stars, 2);
        if (kind == DRAW_CARD_DIAMOND && player.DiamondDrawTime <= 0)
            stars = std::max(stars, 3);
    }
    if (forcedStars >= 1 && forcedStars <= 5)
        stars = forcedStars;

    const int base = std::max(player.getNormalStage(), 5);
    // Integer division makes the spread -2 to 2 for 1-2 stars and -1 to 3 for 3-5. At stage 3 with
    // 4 stars, base is 5 and the level is 8 to 12 before the cap.
    const int j = Util::random(stars / 3 - 2, stars / 3 + 2);
    int level = std::min(Unit::getLevelCap(stars), base + stars + j);

    int index = getRandomUnitType(camp, stars);
    if (kind == DRAW_CARD_DRAGON) {
        camp = kDragonCamp;
        index = kDragonIndex;
    } else if (kind == DRAW_CARD_COPY && !player.CardInBox.empty()) {
        // Only camp and index come from the owned card; the level stays as rolled. With an empty
        // collection the draw keeps its random kind.
        const int size = static_cast<int>(player.CardInBox.size());
        const Card* copied = player.CardInBox[Util::random(0, size - 1)];
        if (copied && copied->prototype) {
            camp = copied->prototype->getCamp();
            index = copied->prototype->getIndex();
            // The copied kind may allow fewer stars than were drawn.
            stars = std::min(stars, Unit::getMaxStar(camp, index));
        }
    }
    if (kind != DRAW_CARD_DRAGON && camp == Unit::UNIT_CAMP_CHARIOT && index == 4)
        level = 1;
    eng::Ref<Card> card = createCard(camp, index, false, level, stars);
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu; hub && card && !skipPreload)
        hub->createCacheArmature(card->prototype.get());
    return card;
}

Card::CardList Card::draw10Cards(int kind, int sameCamp, bool background, int count) {
    Player& player = *Player::getInstance();
    if (count < 0)
        count = 10;
    const int stage = player.getNormalStage();
    CardList cards;
    bool keptHighStars = false;
    for (int i = 0; i < count; ++i) {
        int forced = 0;
        if (kind == DRAW_CARD_DIAMOND) {
            // The first three places guarantee 5, 3 and 2 stars, or 4, 3 and 2 for a same-camp
            // batch; 0 leaves the roll alone.
            forced = i == 0 ? (sameCamp == 1 ? 4 : 5) : i == 1 ? 3 : i == 2 ? 2 : 0;
        } else {
            forced = i == 0 ? 3 : i == 2 ? 2 : 0;
        }
        int slotKind = kind;
        int camp = -1;
        if (sameCamp == 1) {
            camp = player.SameUnitCamp;
        } else if (kind == DRAW_CARD_SHOP && count > 10) {
            // Copies start at place 3, after the forced ones: two of them with fewer than 3 cards
            // owned, otherwise four.
            const int lastCopySlot = player.CardInBox.size() < 3 ? 4 : 6;
            if (i == 0 && stage == 6) {
                slotKind = DRAW_CARD_DRAGON;
                forced = 3;
            } else if (i == 1 && stage >= 6) {
                slotKind = DRAW_CARD_DRAGON;
                forced = 3;
            } else if (i >= 3 && i <= lastCopySlot && stage >= 6) {
                slotKind = DRAW_CARD_COPY;
            }
        }
        // Preloading is skipped here because the figures are cached together after the loop, once
        // stars are final.
        eng::Ref<Card> card = drawCard(slotKind, false, camp, true, forced);
        if (!card)
            continue;
        // A batch keeps one 5-star card. Later ones drop to 4 through `setLvAndStars`, which also
        // renews prototype and leader skill.
        if (card->stars > 4) {
            if (keptHighStars) {
                card->setLvAndStars(card->level, 4);
            } else {
                keptHighStars = true;
            }
        }
        cards.push_back(card);
    }
    // Runs after the reduction, so achievements count the stars the cards really have.
    if (kind == DRAW_CARD_DIAMOND && count == 10) {
        for (const auto& card : cards) checkCardMission(card->stars);
    }
    // The menu keeps the figures of the drawn kinds ready for the reveal and the card detail.
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu) {
        std::vector<Unit*> units;
        for (const auto& card : cards) units.push_back(card->prototype.get());
        if (background)
            hub->createCacheArmatureAsync(units);
        else
            for (Unit* unit : units) hub->createCacheArmature(unit);
    }
    return cards;
}
