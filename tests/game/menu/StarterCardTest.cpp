/*
 * The test grants the starter card to a fresh profile and checks its unit, level, stars, widget
 * and tutorial step. It then drops the profile from memory and loads the saved one, to prove that
 * the grant itself was written.
 */
#include <algorithm>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "game/look/LookFixture.h"
#include "menu/ChooseNewCardLayer.h"
#include "ui/common/Tutorial.h"

namespace {

class StarterCardTest : public LookTest {};

TEST_F(StarterCardTest, AFreshProfileGainsOneKnightOfLevelTenAndTwoStarsInNoTeamWithItsWidget) {
    start("en");
    Player& player = *Player::getInstance();
    Tutorial::s_tutorialStep = 0;
    const std::size_t before = player.CardInBox.size();
    ChooseNewCardLayer::applyNewbieLeader(ChooseNewCardLayer::kGrantedOffer);

    ASSERT_EQ(player.CardInBox.size(), before + 1);
    // The new card is expected at the end of the box, so the back of the list is the one to check.
    const Card* knight = player.CardInBox.back().get();
    ASSERT_NE(knight->prototype, nullptr);
    EXPECT_EQ(knight->prototype->getCamp(), Unit::UNIT_CAMP_RIDER);
    EXPECT_EQ(knight->prototype->getIndex(), 1);
    EXPECT_EQ(knight->prototype->getLevel(), 10);
    EXPECT_EQ(knight->prototype->getStars(), 2);
    EXPECT_FALSE(knight->isCardInUse());
    EXPECT_EQ(player.FirstCardIndex, 2);
    EXPECT_EQ(std::pair(player.leaderCamp, player.leaderKind), std::pair(2, 1));
    EXPECT_TRUE(std::ranges::any_of(CardView::s_lCardViews,
                                    [knight](const CardView* view) { return view->getCard() == knight; }));
    // The next step is saved, so a later entry grants nothing again.
    EXPECT_EQ(Tutorial::s_tutorialStep, 1);
    EXPECT_EQ(player.TutorialStep, 1);
    // The profile and its widgets are dropped before reading, so the counts below can only come
    // from the saved data. A grant kept only in memory would leave the box at `before`.
    Player::resetInstance();
    CardView::unregisterAll();
    Player::getInstance()->Deserialize();
    EXPECT_EQ(Player::getInstance()->CardInBox.size(), before + 1);
    EXPECT_EQ(Player::getInstance()->FirstCardIndex, 2);
}

}  // namespace
