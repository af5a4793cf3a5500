// The card widget on screen, in both languages and at both menu widths: every camp with one to five stars in
// the collection's grid, every display kind with its overlays, and the level-up and max-level effects.
// Each picture is checked for parts that leave their room, then written for a person to look at.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/ImageView.h"
#include "game/look/LookFixture.h"

namespace {

/// The collection grid's pitch, which every card of the collection look must fit.
constexpr float kPitchW = 130, kPitchH = 135;

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] float right() const { return x + w; }
    [[nodiscard]] float top() const { return y + h; }
    [[nodiscard]] float midX() const { return x + w / 2; }
    [[nodiscard]] bool holdsX(const Box& o, float slack) const {
        return o.x >= x - slack && o.right() <= right() + slack;
    }
    [[nodiscard]] bool holds(const Box& o, float slack) const {
        return holdsX(o, slack) && o.y >= y - slack && o.top() <= top() + slack;
    }
    void add(const Box& o) {
        const float r = std::max(right(), o.right()), t = std::max(top(), o.top());
        x = std::min(x, o.x);
        y = std::min(y, o.y);
        w = r - x;
        h = t - y;
    }
};

/// Where a node's content lands on screen (no rotation in the widget).
Box worldBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0});
    const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

/// Where a sprite's picture lands on screen: its frame less the transparent margins trimmed away.
Box inkBox(const eng::Sprite* sprite) {
    const eng::SpriteFrame* frame = sprite->getSpriteFrame();
    if (!frame)
        return worldBox(sprite);
    const eng::Size whole = frame->getOriginalSize();
    const eng::Rect ink = frame->getRect();
    const eng::Vec2 centre{whole.width / 2 + frame->getOffset().x, whole.height / 2 + frame->getOffset().y};
    const eng::Vec2 a =
        sprite->convertToWorldSpace({centre.x - ink.size.width / 2, centre.y - ink.size.height / 2});
    const eng::Vec2 b =
        sprite->convertToWorldSpace({centre.x + ink.size.width / 2, centre.y + ink.size.height / 2});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

/// A camp's kind that goes up to five stars: the monk, the musketeer, the knight and the cannon.
constexpr int kFiveStarKind[Unit::kCampCount] = {3, 3, 1, 2};
constexpr int kLevels[5] = {1, 25, 60, 100, 150};

class CardViewLookTest : public LookTest {
  protected:
    void TearDown() override {
        cards_.clear();
        LookTest::TearDown();
    }
    void startAt(const std::string& language, int width) {
        start(language, width, 640);
        cards_.clear();
        width_ = width == 960 ? kNarrowDesignWidth : kDesignWidth;
        auto* wood = eng::ui::ImageView::create("UI/CommonBG/WoodBG.png", false);
        wood->setPosition({width_ / 2, kDesignHeight / 2});
        show(wood, -1);
    }
    CardView* place(eng::Ref<Card> card, CardView::CardViewType kind, eng::Vec2 at) {
        CardView* view = card->createCardView(kind, false);
        EXPECT_TRUE(view);
        if (!view)
            return nullptr;
        view->setPosition(at);
        show(view);
        cards_.push_back(std::move(card));
        return view;
    }
    /// The parts of a card that its grid cell must hold, as drawn.
    static Box cardBox(const CardView* view) {
        Box box = inkBox(view->getBoard());
        for (const eng::Sprite* part : {view->getFrontBoard(), view->getCampBoard(), view->getLevelBoard()})
            box.add(inkBox(part));
        for (const eng::Sprite* star : view->getLitStars()) box.add(inkBox(star));
        if (view->getMineCostBoard()->isVisible())
            box.add(inkBox(view->getMineCostBoard()));
        return box;
    }
    /// Digits on their board, stars on the card, the badge on the card.
    static void checkParts(const CardView* view) {
        const Box board = worldBox(view->getBoard());
        EXPECT_TRUE(worldBox(view->getLevelBoard()).holdsX(worldBox(view->getLevelNumber()), 2.5f))
            << view->getLevelNumber()->getString();
        EXPECT_TRUE(board.holds(worldBox(view->getCampBoard()), 0.5f));
        for (const eng::Sprite* star : view->getLitStars()) EXPECT_TRUE(board.holdsX(worldBox(star), 0.5f));
        for (const eng::Sprite* star : view->getDarkStars()) EXPECT_TRUE(board.holdsX(worldBox(star), 0.5f));
        if (view->getMineCostNumber()->isVisible()) {
            const Box cost = worldBox(view->getMineCostBoard());
            const Box digits = worldBox(view->getMineCostNumber());
            EXPECT_TRUE(cost.holds(digits, 2)) << view->getMineCostNumber()->getString();
            // The digits keep to the pill right of the ore.
            EXPECT_GE(digits.x, cost.x + cost.w * 0.3f) << view->getMineCostNumber()->getString();
        }
    }

    float width_ = kDesignWidth;
    std::vector<eng::Ref<Card>> cards_;
};

TEST_F(CardViewLookTest, EveryCampWithOneToFiveStarsFitsTheCollectionGrid) {
    for (const char* language : {"en", "zh"}) {
        for (int width : {960, 1136}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            startAt(language, width);
            const float left = width_ / 2 - 2 * kPitchW;
            for (int camp = 0; camp < Unit::kCampCount; ++camp) {
                for (int stars = 1; stars <= 5; ++stars) {
                    const int level = std::min(kLevels[stars - 1], Unit::getLevelCap(stars));
                    const eng::Vec2 at{left + static_cast<float>(stars - 1) * kPitchW,
                                       kDesignHeight / 2 + (1.5f - static_cast<float>(camp)) * kPitchH};
                    CardView* view = place(Card::createMyCard(camp, kFiveStarKind[camp], level, stars),
                                           CardView::CARD_VIEW_TYPE_BAG, at);
                    ASSERT_TRUE(view);
                    const Box box = cardBox(view);
                    EXPECT_LE(box.w, kPitchW) << camp << " " << stars;
                    EXPECT_LE(box.h, kPitchH) << camp << " " << stars;
                    EXPECT_EQ(view->getLitStars().size(), 5u);
                    checkParts(view);
                }
            }
            run(0);
            shot("cardview_stars_" + std::to_string(width));
            EXPECT_EQ(takeMissingAsset(), "");
        }
    }
}

TEST_F(CardViewLookTest, EveryDisplayKindWithItsOverlays) {
    for (const char* language : {"en", "zh"}) {
        for (int width : {960, 1136}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            startAt(language, width);
            const float pitch = 200;
            const float left = width_ / 2 - 1.5f * pitch;
            auto at = [&](int i) {
                return eng::Vec2{left + static_cast<float>(i % 4) * pitch, i < 4 ? 470.0f : 190.0f};
            };
            // The dashboard's card, cooling down.
            CardView* slot = place(Card::createMyCard(0, 0, 12, 2), CardView::CARD_VIEW_TYPE_SLOT, at(0));
            slot->showCardCdTip(4);
            // The collection's card, chosen for the team.
            place(Card::createMyCard(1, 3, 45, 3), CardView::CARD_VIEW_TYPE_BAG, at(1))
                ->showCardViewTick(true);
            // The result screen's team card, gaining experience.
            eng::Ref<Card> gaining = Card::createMyCard(2, 1, 8, 2);
            CardView* xp = place(gaining, CardView::CARD_VIEW_TYPE_XP, at(2));
            xp->updateXP(250);
            // The dropped card and an enemy of three stars.
            place(Card::createEnemyCard(3, 5, 40, 3), CardView::CARD_VIEW_TYPE_DROP, at(3));
            // Upgrade material, dimmed.
            place(Card::createMyCard(0, 5, 20, 1), CardView::CARD_VIEW_TYPE_UPGRADE_MATERIAL, at(4))
                ->showCardCanUseTip(true);
            place(Card::createMyCard(1, 5, 20, 1), CardView::CARD_VIEW_TYPE_EVOLVE_MATERIAL, at(5));
            // The evolution's card, which can evolve: three matching cards in the box.
            eng::Ref<Card> evolving = Card::createMyCard(2, 6, 30, 2);
            Player& player = *Player::getInstance();
            player.CardInBox.push_back(evolving);
            for (int i = 0; i < 3; ++i) player.CardInBox.push_back(Card::createMyCard(2, 6, 1, 2));
            CardView* evolve = place(evolving, CardView::CARD_VIEW_TYPE_EVOLVE, at(6));
            evolve->showCardCanEvolve(true);
            ASSERT_TRUE(evolve->getCanEvolveSpot());
            EXPECT_TRUE(worldBox(evolve->getBoard()).holds(worldBox(evolve->getCanEvolveSpot()), 16));
            CardView* hidden =
                place(Card::createEnemyCard(0, 2, 10, 2), CardView::CARD_VIEW_TYPE_UNKNOWN_ENEMY, at(7));
            ASSERT_TRUE(hidden->getUnknownHead());
            // The hidden portrait covers the portrait's window.
            const Box head = worldBox(hidden->getPortrait()), cover = worldBox(hidden->getUnknownHead());
            EXPECT_NEAR(cover.midX(), head.midX(), 2.5f);
            EXPECT_GE(cover.w, head.w * 0.9f);

            run(2);  // the cool-down half way, the bar filling
            for (CardView* view : {slot, xp, evolve, hidden}) checkParts(view);
            EXPECT_TRUE(slot->getCdTip()->isVisible());
            // The experience figure starts at the badge's middle and stays under the bar.
            const Box icon = worldBox(xp->getXpIcon()), digits = worldBox(xp->getXpNumber());
            EXPECT_GE(digits.x, icon.midX() - 4);
            EXPECT_LE(digits.right(), worldBox(xp->getBoard()).right() + 2) << xp->getXpNumber()->getString();
            EXPECT_LT(worldBox(xp->getXpBarBg()).top(), worldBox(xp->getBoard()).y + 2);
            shot("cardview_kinds_" + std::to_string(width));
            EXPECT_EQ(takeMissingAsset(), "");
            player.CardInBox.resize(player.CardInBox.size() - 4);
        }
    }
}

TEST_F(CardViewLookTest, LevelUpAndMaxLevelEffects) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        startAt(language, 960);
        CardView* rising = place(Card::createMyCard(0, 1, 5, 1), CardView::CARD_VIEW_TYPE_XP, {330, 300});
        rising->updateXP(500);
        CardView* capped = place(Card::createMyCard(2, 4, 30, 1), CardView::CARD_VIEW_TYPE_XP, {630, 300});
        run(1.8f);
        capped->updateXP(20);  // the max-level caption rises while the level-up begins
        run(0.6f);
        std::vector<eng::Sprite*> effects;
        for (const auto& child : rising->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
                sprite && sprite != rising->getBoard())
                effects.push_back(sprite);
        EXPECT_EQ(effects.size(), 2u);
        bool captionFits = false;
        for (const auto& child : capped->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child.get()))
                captionFits = worldBox(label).w <= worldBox(capped->getBoard()).w;
        EXPECT_TRUE(captionFits);
        shot("cardview_levelup");
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

TEST_F(CardViewLookTest, CloseUp) {
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        startAt(language, 960);
        const float scale = 2.4f;
        CardView* slot = place(Card::createMyCard(1, 3, 150, 5), CardView::CARD_VIEW_TYPE_SLOT, {170, 330});
        slot->setScale(scale);
        slot->showCardCdTip(4);
        CardView* bag = place(Card::createMyCard(0, 0, 9, 2), CardView::CARD_VIEW_TYPE_BAG, {480, 330});
        bag->setScale(scale);
        CardView* xp = place(Card::createMyCard(2, 6, 20, 3), CardView::CARD_VIEW_TYPE_XP, {790, 380});
        xp->setScale(scale);
        xp->updateXP(45);
        run(2);
        shot("cardview_closeup");
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

}  // namespace
