#include "game/journey/JourneyFixture.h"

#include <set>

#include "battle/MainGame.h"
#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "ui/common/Tutorial.h"

namespace {

using TutorialJourneyTest = JourneyTest;

/// Where the tutorial's finger drags a card to: up and a little left of its slot.
constexpr float kDropX = -50;
constexpr float kDropY = 190;

TEST_F(TutorialJourneyTest, ANewPlayerIsLedThroughNamingTheFirstTeamAndTheGuidedBattleBackToTheHub) {
    ASSERT_EQ(until("PickName_OKButton", 5), "");
    wait(0.5f);  // the slide into the hub ends
    ASSERT_EQ(tap("PickName_OKButton"), "");
    wait(1);
    const std::string name = Player::getInstance()->Name;
    EXPECT_FALSE(name.empty());

    // Follow the pointer through the hub and team preparation; in the battle, drag the first card that the
    // dashboard offers onto the field, as the finger shows, until the battle is won.
    std::set<int> pointedSteps, dropSteps;
    bool fingerShown = false;
    for (float left = 300; left > 0 && !driver_->findVisible("Button_continue");) {
        const int step = Tutorial::s_tutorialStep;
        if (tapPointer()) {
            pointedSteps.insert(step);
            wait(0.5f);
            left -= 0.5f;
            continue;
        }
        if (!MainGame::s_ptrMainGame) {
            // Between two pointers: a screen pops in, or the battle loads.
            wait(0.5f);
            left -= 0.5f;
            continue;
        }
        fingerShown = fingerShown || driver_->findVisible("tutorial_finger.png");
        if (const auto card = dashboardCard()) {
            ASSERT_EQ(drag(card->first, card->second, card->first + kDropX, card->second + kDropY), "");
            dropSteps.insert(step);
        }
        wait(1);
        left -= 1;
    }
    // Naming is step 1; the pointer leads from the fight button to the three first cards, the Fight button
    // and the battle's first tip.
    EXPECT_EQ(pointedSteps, (std::set<int>{2, 3, 4, 5})) << "steps pointed at";
    EXPECT_TRUE(fingerShown) << "the drag lessons show a finger";
    EXPECT_TRUE(dropSteps.count(8) && dropSteps.count(9)) << "both drag lessons were played by drags";
    EXPECT_EQ(Tutorial::s_tutorialStep, 10);

    ASSERT_EQ(until("Button_continue"), "");
    wait(3);
    ASSERT_EQ(tap("Button_continue"), "");
    ASSERT_EQ(until("Button_player_icon"), "");
    wait(1);
    EXPECT_EQ(MainGame::s_ptrMainGame, nullptr);
    ASSERT_NE(MainMenuScene::s_ptrMainMenu, nullptr);
    EXPECT_FALSE(driver_->findVisible("Button_continue"));
    EXPECT_EQ(Tutorial::s_tutorialStep, 10);
    Player* player = Player::getInstance();
    EXPECT_EQ(player->TutorialStep, 10);
    ASSERT_FALSE(player->NormalStar.empty());
    EXPECT_GT(player->NormalStar[0], 0) << "stage 1-1 is won";

    // What was reached is stored: a relaunch on the same folder comes back to the hub at step 10 with the
    // name kept and without naming again.
    relaunch();
    ASSERT_EQ(until("Button_player_icon"), "");
    wait(1);
    EXPECT_FALSE(driver_->findVisible("PickName_OKButton"));
    EXPECT_EQ(Tutorial::s_tutorialStep, 10);
    EXPECT_EQ(Player::getInstance()->Name, name);
    ASSERT_FALSE(Player::getInstance()->NormalStar.empty());
    EXPECT_GT(Player::getInstance()->NormalStar[0], 0);
}

}  // namespace
