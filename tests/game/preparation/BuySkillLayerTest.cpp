/*
 * Opens the pre-battle shop on the hub and checks what buying, equipping, Fight and closing do to
 * the profile, the battle flags and the screen. The fixture sets the static battle type,
 * difficulty and stage, opens the shop through the hub and hands it back; presses then go through
 * real taps on its buttons. Equipping a boost only sets a static flag in Skill, and Fight is what
 * takes the boost from its count, together with stamina and attempts. Since flags, stage and store
 * shortfall are static, tests set what they depend on and some put it back at the end.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "preparation/BuySkillLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;
using Goods = BuySkillLayer::Goods;

// Looks the singleton up on every call, so no reference to the player is kept across a new start.
Player& player() {
    return *Player::getInstance();
}

// updateCoin takes a change and not a balance, so the difference lands on the wanted amount: from
// 300 coins, setCoins(2000) adds 1700.
void setCoins(int coins) {
    player().updateCoin(coins - player().getCoin());
}

void setDiamonds(int diamonds) {
    player().updateDiamond(diamonds - player().getDiamond());
}

/// The shop opened the way team preparation opens it, on a normal campaign stage of the hub.
class BuySkillLayerTest : public HubLookTest {
  protected:
    BuySkillLayer* openShop(int chapter, int mission, int step = Tutorial::kFinishedStep) {
        MainMenuScene* hub = enterHub();
        if (!hub)
            return nullptr;
        // The tutorial step and the stage are set before the shop opens, because the opening
        // itself decides on the free boss boost and its pointer.
        Tutorial::s_tutorialStep = step;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
        hub->showBuySkillLayer();
        // Lets the pop-in finish, so a pointer that is due is already on screen when the shop is
        // returned.
        run(1);
        return dynamic_cast<BuySkillLayer*>(*hub->getScreenSlot(MainMenuScene::Screen::BuySkill));
    }

    /// A real tap on the shop's button, which must be visible.
    void press(eng::ui::Button* button) {
        // A fatal assertion in a helper ends the helper alone; the calling test goes on with its
        // next line.
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        const eng::Rect box = worldRect(button);
        EXPECT_EQ(tap(box.getMidX(), box.getMidY()), "") << button->getName();
        run(0.2f);
    }
};

TEST_F(BuySkillLayerTest, AShopClosedOrCoveredDuringItsPopInLeavesNoPointerOnTheHub) {
    // The free boss boost's pointer holds every touch but its hole: over a closed shop, or one beneath the
    // store, its boost cannot be reached and the hub would be held for good.
    for (const bool closed : {true, false}) {
        start("en");
        player().BossTip = false;
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 5;
        hub->showBuySkillLayer();
        // Short enough that the shop is open while its pop-in still runs, so the pointer has not
        // come yet.
        run(0.1f);
        ASSERT_TRUE(hub->isOpen(MainMenuScene::Screen::BuySkill));
        if (closed)
            EXPECT_EQ(backKey(), "");
        else
            hub->showShopLayer();
        // As long as openShop waits, after which a due pointer is on screen. Finding none here
        // means it was held back and is not just late.
        run(1);
        // A covered shop stays open beneath the store, so the pointer cannot be tied to the shop
        // being open.
        EXPECT_EQ(hub->isOpen(MainMenuScene::Screen::BuySkill), !closed);
        EXPECT_EQ(find("tutorial_arrow_down.png"), nullptr) << closed;
        EXPECT_FALSE(BackkeyInterface::s_bTutorialShield) << closed;
        EXPECT_TRUE(player().BossTip) << "the boost was given with the opening";
    }
}

TEST_F(BuySkillLayerTest, TheStoreOpenedOverTheShopOnceItsPointerShowsTakesThePointerAway) {
    // A tap on the bar's diamonds that began just before the pointer came opens the store as it ends.
    start("en");
    player().BossTip = false;
    BuySkillLayer* shop = openShop(1, 5);
    ASSERT_NE(shop, nullptr);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // Makes sure the pointer is really up first; otherwise its absence after the store opens would
    // show nothing.
    ASSERT_NE(find("tutorial_arrow_down.png"), nullptr);
    hub->showShopLayer();
    run(1);
    ASSERT_TRUE(hub->isOpen(MainMenuScene::Screen::Shop));
    EXPECT_EQ(find("tutorial_arrow_down.png"), nullptr);
    EXPECT_FALSE(BackkeyInterface::s_bTutorialShield);
    EXPECT_EQ(backKey(), "");
    run(1);
    EXPECT_FALSE(hub->isOpen(MainMenuScene::Screen::Shop)) << "the back key closes the store";
    EXPECT_TRUE(hub->isOpen(MainMenuScene::Screen::BuySkill));
}

TEST_F(BuySkillLayerTest, FirstOpeningBeyondStageFourGivesAndPointsAtABossBoostThenFightSpendsTheEquipped) {
    start("en");
    player().SkillGetBossNum = 0;
    // With the tip not yet given, chapter 1 stage 5 is the earliest stage that hands out the free
    // boost. The count starts at 0, so the 1 below is the gift.
    player().BossTip = false;
    setCoins(2000);
    BuySkillLayer* shop = openShop(1, 5);
    ASSERT_NE(shop, nullptr);
    player().Stamina = 40;
    EXPECT_EQ(player().SkillGetBossNum, 1);
    EXPECT_TRUE(player().BossTip);
    // A boost that is owned shows its equip button in place of the buy button and the price.
    EXPECT_FALSE(shop->getBuyButton(BuySkillLayer::BOSS)->isVisible());
    EXPECT_FALSE(shop->getPriceLabel(BuySkillLayer::BOSS)->isVisible());
    ASSERT_NE(find("tutorial_arrow_down.png"), nullptr);
    shot("pre_battle_shop_boss_tip");

    press(shop->getEquipButton(BuySkillLayer::BOSS));
    EXPECT_TRUE(Skill::s_isGetBossSkillUsed);
    EXPECT_EQ(find("tutorial_arrow_down.png"), nullptr);

    // Bought with the count at 0: equipped at once.
    press(shop->getBuyButton(BuySkillLayer::SPEED));
    // The speed boost costs 600 coins: 2000 - 600 = 1400.
    EXPECT_EQ(player().getCoin(), 1400);
    EXPECT_EQ(player().SkillUpgradeSpeedNum, 1);
    EXPECT_TRUE(Skill::s_isUpgradeSpeedSkillUsed);
    EXPECT_TRUE(shop->getEquipButton(BuySkillLayer::SPEED)->isVisible());
    EXPECT_FALSE(shop->getBuyButton(BuySkillLayer::SPEED)->isVisible());
    EXPECT_EQ(shop->getCountLabel(BuySkillLayer::SPEED)->getString(), "1");
    const int fireBalls = player().SkillFireNum;

    press(shop->getFightButton());
    // A normal stage takes 5 stamina: 40 - 5 = 35.
    EXPECT_EQ(player().Stamina, 35);
    // Both equipped boosts go down from 1 to 0.
    EXPECT_EQ(player().SkillUpgradeSpeedNum, 0);
    EXPECT_EQ(player().SkillGetBossNum, 0);
    EXPECT_EQ(player().SkillFireNum, fireBalls) << "items are not spent by Fight";
    // The flags stay set for the battle.
    EXPECT_TRUE(Skill::s_isGetBossSkillUsed && Skill::s_isUpgradeSpeedSkillUsed);
}

TEST_F(BuySkillLayerTest, LaterOpeningsAndEarlyStagesGiveNoBossBoostAndEveryOpeningClearsTheFlags) {
    struct Case {
        int mission;
        bool tipSeen;
    };
    // One condition fails in each case: stage 4 is too early although the tip is unseen, and at
    // stage 5 the tip was already given.
    for (const Case c : {Case{4, false}, Case{5, true}}) {
        start("en");
        player().SkillGetBossNum = 0;
        player().BossTip = c.tipSeen;
        // Set as if left over from an earlier battle, so the check at the end shows that the
        // opening clears them.
        Skill::s_isGetExpSkillUsed = Skill::s_isGetBossSkillUsed = true;
        BuySkillLayer* shop = openShop(1, c.mission);
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(player().SkillGetBossNum, 0) << c.mission;
        // At stage 4 the tip stays unseen, so the gift is still to come on a later stage.
        EXPECT_EQ(player().BossTip, c.tipSeen) << c.mission;
        EXPECT_TRUE(shop->getBuyButton(BuySkillLayer::BOSS)->isVisible());
        EXPECT_FALSE(shop->getEquipButton(BuySkillLayer::BOSS)->isVisible());
        EXPECT_EQ(find("tutorial_arrow_down.png"), nullptr);
        EXPECT_FALSE(Skill::s_isGetExpSkillUsed || Skill::s_isGetBossSkillUsed);
    }
}

TEST_F(BuySkillLayerTest, TooFewCoinsOrDiamondsBuyNothingAndOpenTheStoreOnTheShortfallAfterTheTutorial) {
    struct Case {
        Goods goods;
        bool coins;
        int step;
        int shortfall;
    };
    // The balances sit just under the prices: 799 coins against 800 leaves a shortfall of 1, and 7
    // diamonds against 10 leaves 3. At tutorial step 12 the purchase fails as well, but the
    // shortfall stays at the -1 set below.
    for (const Case c :
         {Case{BuySkillLayer::EXP, true, Tutorial::kFinishedStep, 1}, Case{BuySkillLayer::EXP, true, 12, -1},
          Case{BuySkillLayer::FIRE_BALL, false, Tutorial::kFinishedStep, 3}}) {
        start("en");
        // With none owned the boost shows its buy button, which press needs to be visible.
        player().SkillGetExpNum = 0;
        const int fireBalls = player().SkillFireNum;
        setCoins(799);
        setDiamonds(7);
        ShopLayer::s_nDirectPayNum = -1;
        const StoreStandIn store;
        BuySkillLayer* shop = openShop(1, 2, c.step);
        ASSERT_NE(shop, nullptr);
        press(shop->getBuyButton(c.goods));
        EXPECT_EQ(player().getCoin(), 799);
        EXPECT_EQ(player().getDiamond(), 7);
        EXPECT_EQ(player().SkillGetExpNum, 0);
        EXPECT_EQ(player().SkillFireNum, fireBalls);
        EXPECT_FALSE(Skill::s_isGetExpSkillUsed);
        eng::Node* notice = find("ToastLayer");
        ASSERT_NE(notice, nullptr);
        auto* toast = dynamic_cast<ToastLayer*>(notice);
        ASSERT_NE(toast, nullptr);
        // The notice hangs on the hub and not on the shop.
        EXPECT_EQ(notice->getParent(), MainMenuScene::s_ptrMainMenu);
        EXPECT_EQ(ShopLayer::s_nDirectPayNum, c.shortfall);
        // The currency is compared only where a shortfall was set; in the tutorial case the static
        // may hold anything.
        if (c.shortfall > 0) {
            EXPECT_EQ(ShopLayer::s_tDirectPayType,
                      c.coins ? ShopLayer::ShopPopDilogType::COIN : ShopLayer::ShopPopDilogType::DIAMOND);
        }
        // Back to -1, so this shortfall does not reach the next opening of the store.
        ShopLayer::s_nDirectPayNum = -1;
    }
}

TEST_F(BuySkillLayerTest, ItemsAddToTheirCountAndEquippingOneOfTwoSpendsOne) {
    start("en");
    player().SkillUpgradeSpeedNum = 2;
    player().SkillGetMineNum = 1;
    player().BossTip = true;
    setDiamonds(100);
    BuySkillLayer* shop = openShop(2, 3);
    ASSERT_NE(shop, nullptr);
    // Less than the 5 a normal stage takes, for the check after Fight.
    player().Stamina = 3;
    press(shop->getBuyButton(BuySkillLayer::MINE));
    EXPECT_EQ(player().SkillGetMineNum, 2);
    // A mine costs 20 diamonds: 100 - 20 = 80.
    EXPECT_EQ(player().getDiamond(), 80);
    EXPECT_EQ(shop->getCountLabel(BuySkillLayer::MINE)->getString(), "2");
    // Items can be bought again while some are owned, unlike boosts, whose buy button gives way to
    // the equip button.
    EXPECT_TRUE(shop->getBuyButton(BuySkillLayer::MINE)->isVisible());

    // Equip, unequip, equip: the look follows the flag.
    eng::ui::Button* equip = shop->getEquipButton(BuySkillLayer::SPEED);
    // The last press leaves the boost equipped, so Fight has one to spend: the count goes from 2
    // to 1.
    for (bool expected : {true, false, true}) {
        press(equip);
        EXPECT_EQ(Skill::s_isUpgradeSpeedSkillUsed, expected);
    }
    press(shop->getFightButton());
    EXPECT_EQ(player().SkillUpgradeSpeedNum, 1);
    EXPECT_EQ(player().SkillGetMineNum, 2);
    EXPECT_EQ(player().Stamina, 3) << "too little stamina takes none, and the battle still starts";
}

TEST_F(BuySkillLayerTest, ATrialFightTakesDifficultyPlusFiveStaminaAndOneAttempt) {
    start("en");
    BuySkillLayer* shop = openShop(1, 2);
    ASSERT_NE(shop, nullptr);
    // The shop was opened for a campaign stage and is switched to a trial only now, which works
    // because Fight reads the type when it is pressed.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_FOOTMAN;
    TheTrialLayer::s_trailDifficulty = 3;
    Player::setTrialChance(2);
    player().Stamina = 30;
    press(shop->getFightButton());
    // Difficulty 3 plus 5 makes 8 stamina: 30 - 8 = 22.
    EXPECT_EQ(player().Stamina, 22);
    EXPECT_EQ(Player::getTrialChance(), 1);
    // These are statics, so they are put back for the tests that follow.
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    TheTrialLayer::s_trailDifficulty = 0;
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
}

TEST_F(BuySkillLayerTest, AHardOrHellFightTakesItsStaminaAndOneAttemptOfTheStageKeptInPairs) {
    struct Case {
        Chapter::GameDifficulty difficulty;
        std::vector<int> before;
        int stamina;
        std::vector<int> after;
    };
    // Stage 2-1 is stage 16: entry 15, padded with full attempts up to it and to an even length.
    const std::vector<int> padded(15, 3);
    // Fifteen entries of 3 attempts and then 3 - 1 = 2 for the stage just played. That makes 16
    // entries, already even, so no further padding is due.
    std::vector<int> spent = padded;
    spent.push_back(2);
    for (const Case& c : {Case{Chapter::HARD, {}, 12, spent}, Case{Chapter::HELL, {1, 0, 3}, 18, spent}}) {
        start("en");
        player().BossTip = true;
        BuySkillLayer* shop = openShop(2, 1);
        ASSERT_NE(shop, nullptr);
        Chapter::s_gameDifficulty = c.difficulty;
        // Hell and hard keep their attempts in separate lists. The reference lets the same steps
        // fill and check the right one.
        std::vector<int>& list =
            c.difficulty == Chapter::HELL ? player().HellClearChance : player().ClearChance;
        list = c.before;
        player().Stamina = 40;
        press(shop->getFightButton());
        EXPECT_EQ(player().Stamina, 40 - c.stamina);
        std::vector<int> expected = c.after;
        // Entries that were there before must survive the padding. For {1, 0, 3} the expected list
        // is 1, 0, 3, then twelve entries of 3, then 2; for the empty list nothing is laid over.
        std::copy(c.before.begin(), c.before.end(), expected.begin());
        EXPECT_EQ(list, expected);
        EXPECT_EQ(list.size() % 2, 0u);
        Chapter::s_gameDifficulty = Chapter::NORMAL;
    }
}

TEST_F(BuySkillLayerTest, TheBackKeyClosesTheShopAndSpendsNothing) {
    start("en");
    setCoins(5000);
    BuySkillLayer* shop = openShop(1, 2);
    ASSERT_NE(shop, nullptr);
    player().Stamina = 40;
    EXPECT_EQ(backKey(), "");
    run(1);
    EXPECT_FALSE(MainMenuScene::s_ptrMainMenu->isOpen(MainMenuScene::Screen::BuySkill));
    EXPECT_EQ(player().Stamina, 40);
    EXPECT_EQ(player().getCoin(), 5000);
}

TEST_F(BuySkillLayerTest, GoodsSitInsideTheirPanelsClearOfTheBarAndTheFreeButton) {
    // In the order of the Goods values, because one index is used for both the panel name and the
    // goods. A change of that order has to be made here too.
    const char* panels[] = {"Image_exp_bg",  "Image_property_bg", "Image_speed_bg", "Image_boss_bg",
                            "Image_fire_bg", "Image_mine_bg",     "Image_wall_bg"};
    for (const char* language : {"en", "zh"}) {
        for (int width : {1136, 960, 1400}) {
            start(language, width, 640);
            // Stage 5 would otherwise give the free boss boost and lay its pointer over the shop.
            player().BossTip = true;
            // Owning these two boosts makes them show equip buttons, so the loop measures both
            // kinds of button.
            player().SkillUpgradePropertyNum = 1;
            player().SkillGetBossNum = 2;
            BuySkillLayer* shop = openShop(1, 5);
            ASSERT_NE(shop, nullptr);
            const eng::Rect screen{0, 0, static_cast<float>(width), 640};
            eng::Node* bar = find("Image_add_stamina_bg");
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(shop->getFreeButton(), nullptr);
            const eng::Rect free = worldRect(shop->getFreeButton());
            for (int n = 0; n < BuySkillLayer::GOODS_COUNT; ++n) {
                const auto goods = static_cast<Goods>(n);
                eng::Node* panel = find(panels[n]);
                ASSERT_NE(panel, nullptr) << panels[n];
                const eng::Rect box = worldRect(panel);
                // Whichever of the two buttons is visible now is the one that has to fit the
                // panel.
                eng::ui::Button* shown = shop->getBuyButton(goods)->isVisible() ? shop->getBuyButton(goods)
                                                                                : shop->getEquipButton(goods);
                EXPECT_TRUE(inside(worldRect(shown), box)) << panels[n];
                EXPECT_TRUE(inside(worldRect(shop->getCountLabel(goods)), box)) << panels[n];
                EXPECT_FALSE(overlap(box, free)) << panels[n];
                EXPECT_FALSE(overlap(box, worldRect(shop->getFightButton()))) << panels[n];
                EXPECT_FALSE(overlap(box, worldRect(bar))) << panels[n];
                // The boosts come first among the goods. Their buy and equip buttons take turns in
                // one place, so the two rectangles must be equal.
                if (n < BuySkillLayer::kBoostCount) {
                    EXPECT_EQ(worldRect(shop->getBuyButton(goods)), worldRect(shop->getEquipButton(goods)));
                }
            }
            EXPECT_TRUE(inside(worldRect(shop->getFightButton()), screen));
            EXPECT_FALSE(overlap(free, worldRect(shop->getFightButton())));
            if (width == 1136)
                shot("pre_battle_shop");
        }
    }
}

}  // namespace
