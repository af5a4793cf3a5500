/*
 * Checks the screen that upgrades the castle and the mine, from its level rules to the taps that
 * pay for them. The fixture swaps the store for a plain layer that counts its openings, enters the
 * hub and opens the castle on it; its teardown puts the real store back. Tests set levels, rank
 * and money in the global player profile, tap the real buttons, and then compare the profile with
 * the figures and notices shown on screen. The last test measures the layout in two languages and
 * two widths.
 */
#include <string>

#include "battle/Fort.h"
#include "battle/MainGame.h"
#include "battle/Mine.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "shop/CastleLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;
using Screen = MainMenuScene::Screen;

Player& player() {
    return *Player::getInstance();
}

class CastleLayerTest : public HubLookTest {
  protected:
    /// Enters the hub with the store replaced by a stand-in that counts its openings, and opens the castle.
    CastleLayer* openCastle(int tutorialStep = Tutorial::kFinishedStep) {
        storeOpenings = 0;
        kept_ = MainMenuScene::getScreenFactory(Screen::Shop);
        MainMenuScene::ScreenFactory store;
        // The factory captures this fixture and is kept by the menu class beyond the fixture's
        // life, so it must be replaced before the fixture is destroyed.
        store.create = [this](const MainMenuScene::ScreenArgs&) -> eng::Layer* {
            ++storeOpenings;
            return eng::Layer::create();
        };
        MainMenuScene::setScreenFactory(Screen::Shop, store);
        hub = enterHub(tutorialStep);
        if (!hub)
            return nullptr;
        hub->showCastleLayer();
        run(1);
        return hub->isOpen(Screen::Castle) ? dynamic_cast<CastleLayer*>(*hub->getScreenSlot(Screen::Castle))
                                           : nullptr;
    }
    void TearDown() override {
        // Empty when a test never opened the castle, and then there is nothing to restore. The
        // value is kept after restoring, so a second teardown sets the same real factory again.
        if (kept_)
            MainMenuScene::setScreenFactory(Screen::Shop, *kept_);
        ShopLayer::s_nDirectPayNum = -1;
        HubLookTest::TearDown();
    }
    // Taps the middle of the node's rectangle on screen, so the touch takes the ordinary route
    // through the layers instead of calling a handler.
    std::string tapNode(eng::Node* node) {
        const eng::Rect r = worldRect(node);
        return tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    // A label that is missing or of another type yields a text with its name in it, so a failed
    // comparison says which figure was not there.
    [[nodiscard]] std::string figure(const std::string& name) const {
        auto* label = dynamic_cast<eng::ui::TextAtlas*>(find(name));
        return label ? label->getString() : "<" + name + " not shown>";
    }
    /// The text of the notice on the hub, or the empty text.
    [[nodiscard]] std::string notice() const {
        auto* toast = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        // A notice attached to some other parent does not count as shown on the hub.
        return toast && toast->getParent() == hub ? toast->getText() : "";
    }
    static void relaunchProfile() {
        // The mission lists are emptied before reading back, so entries found later come from the
        // stored profile.
        player().Mission.clear();
        player().PrimeMission.clear();
        player().Deserialize();
    }

    MainMenuScene* hub = nullptr;
    int storeOpenings = 0;

  private:
    std::optional<MainMenuScene::ScreenFactory> kept_;
};

TEST_F(CastleLayerTest, TheRulesFollowTheLevelsWithThePricesCappedAndTheStaminaCapRisingAtOnce) {
    start("en");
    player().FortLevel = 1;
    player().MineLevel = 1;
    EXPECT_EQ(CastleLayer::getCurrentStamina(), 2);
    EXPECT_EQ(CastleLayer::getNextStamina(), 4);
    EXPECT_EQ(CastleLayer::getCurrentTroopHp(), 1);
    EXPECT_EQ(CastleLayer::getNextTroopHp(), 2);
    EXPECT_EQ(CastleLayer::getCurrentMineLimit(), 10);
    EXPECT_EQ(CastleLayer::getNextMineLimit(), 20);
    EXPECT_EQ(CastleLayer::getFortNextLevelHp(), Fort::getFortHealthByLv(2));
    EXPECT_EQ(CastleLayer::getMineNextLevelSpeed(), Mine::getMineSpeedPerMinByLv(2));
    struct Price {
        int level, coins, diamonds;
    };
    // Castle prices follow 1500 + 500 per level up to 5000 coins, reached at level 7: level 6
    // gives 1500 + 3000 = 4500. Mine prices follow 50 + 10 per level up to 200 diamonds, reached
    // at level 15: level 14 gives 50 + 140 = 190.
    for (const Price p : {Price{1, 2000, 60},
                          {6, 4500, 110},
                          {7, 5000, 120},
                          {14, 5000, 190},
                          {15, 5000, 200},
                          {60, 5000, 200}}) {
        player().FortLevel = p.level;
        player().MineLevel = p.level;
        EXPECT_EQ(CastleLayer::getFortUpgradeCost(), p.coins) << "castle level " << p.level;
        EXPECT_EQ(CastleLayer::getMineUpgradeCost(), p.diamonds) << "mine level " << p.level;
    }
    player().FortLevel = 3;
    const int cap = player().getFullStamina();
    // The cap is worked out from the level at each call, so raising the level by one adds 2 with
    // no reload or refresh between.
    player().FortLevel = 4;
    EXPECT_EQ(player().getFullStamina(), cap + 2);
}

TEST_F(CastleLayerTest, AnUpgradeTapPaysOnceRaisesTheLevelCountsTheMissionsAndIsThereAfterARelaunch) {
    start("en");
    CastleLayer* screen = openCastle();
    ASSERT_NE(screen, nullptr);
    player().Rank = 5;
    player().FortLevel = 1;
    player().MineLevel = 1;
    player().updateCoin(5000 - player().getCoin());
    player().updateDiamond(100 - player().getDiamond());
    const int dailyUpgrades = player().Mission[DailyMission::UPGRADE_CASTLE_OR_MINE]->progress;
    // Levels and money were changed behind the open screen, so it is redrawn before the taps.
    screen->refreshUI();

    EXPECT_EQ(tapNode(screen->getFortButton()), "");
    // Kept short so that the level-up tip is still rising when it is looked for below. The tap
    // takes 2000 of 5000 coins, and the next price shown is that of level 2, 1500 + 1000 = 2500.
    run(0.1f);
    EXPECT_EQ(player().FortLevel, 2);
    EXPECT_EQ(player().getCoin(), 3000);
    EXPECT_EQ(figure("AtlasLabel_fort_current_level"), "2");
    EXPECT_EQ(figure("AtlasLabel_castle_coin_needed"), "2500");
    EXPECT_EQ(figure("AtlasLabel_current_stamina"), "4");
    EXPECT_EQ(figure("AtlasLabel_next_troop_hp"), "3");
    EXPECT_EQ(figure("AtlasLabel_current_hp"), std::to_string(Fort::getFortHealthByLv(2)));
    EXPECT_NE(find("en_upgrade_tip.png"), nullptr) << "the level-up tip rises";

    EXPECT_EQ(tapNode(screen->getMineButton()), "");
    // Longer than the tip lives. The mine takes 60 of 100 diamonds, and the 40 left do not reach
    // the next price of 70, so the spot on the mine goes out.
    run(1.2f);
    EXPECT_EQ(find("en_upgrade_tip.png"), nullptr) << "the tips are gone after a second";
    EXPECT_EQ(player().MineLevel, 2);
    EXPECT_EQ(player().getDiamond(), 40);
    EXPECT_EQ(figure("AtlasLabel_mine_coin_needed"), "70");
    EXPECT_EQ(figure("AtlasLabel_current_mine_limit"), "20");
    EXPECT_EQ(figure("AtlasLabel_next_speed"), std::to_string(Mine::getMineSpeedPerMinByLv(3)));
    EXPECT_FALSE(screen->getMineSpot()->isVisible()) << "40 diamonds do not pay 70";
    // The castle and the mine count towards the same daily mission, one step for each upgrade.
    EXPECT_EQ(player().Mission[DailyMission::UPGRADE_CASTLE_OR_MINE]->progress, dailyUpgrades + 2);
    EXPECT_EQ(storeOpenings, 0);

    relaunchProfile();
    EXPECT_EQ(player().FortLevel, 2);
    EXPECT_EQ(player().MineLevel, 2);
    EXPECT_EQ(player().getCoin(), 3000);
    EXPECT_EQ(player().getDiamond(), 40);
}

TEST_F(CastleLayerTest, RefusalsSpendNothingShowTheirNoticeAndOpenTheStoreOnlyForAShortfall) {
    struct Case {
        const char* what;
        bool mine;
        int rank, level, money;
        // Held by reference and not copied, so a row has to name a string that outlives the table.
        const std::string& key;
        int shortfall;  // 0: the store stays shut
    };
    // The rows fix which refusal wins. The castle looks at the coins first: at its cap with 100
    // coins it reports the coins and asks for 5000 - 100 = 4900. The mine at 100 reports its
    // highest level even when diamonds are short, yet still asks the store for 200 - 150 = 50. A
    // plain shortage asks for the difference, as with 3000 - 2999 = 1. At level 100 the castle
    // gives the rank notice and the mine its own.
    const Case cases[] = {
        {"castle, too few coins", false, 5, 3, 2999, ToastLayer::COIN_NOT_ENOUGH, 1},
        {"castle at the rank's cap", false, 5, 14, 9000, ToastLayer::RANK_NOT_ENOUGH, 0},
        {"castle at 100", false, 95, 100, 9000, ToastLayer::RANK_NOT_ENOUGH, 0},
        {"castle at its cap and short", false, 5, 14, 100, ToastLayer::COIN_NOT_ENOUGH, 4900},
        {"mine, too few diamonds", true, 5, 2, 10, ToastLayer::DIAMOND_NOT_ENOUGH, 60},
        {"mine at the rank's cap", true, 5, 14, 500, ToastLayer::RANK_NOT_ENOUGH, 0},
        {"mine at 100", true, 95, 100, 500, ToastLayer::ALREADY_MAX_LV, 0},
        {"mine at 100 and short", true, 95, 100, 150, ToastLayer::ALREADY_MAX_LV, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("en");
        CastleLayer* screen = openCastle();
        ASSERT_NE(screen, nullptr);
        player().Rank = c.rank;
        // A reference into the profile, so the check after the tap reads the live level and not a
        // saved number.
        int& level = c.mine ? player().MineLevel : player().FortLevel;
        level = c.level;
        if (c.mine)
            player().updateDiamond(c.money - player().getDiamond());
        else
            player().updateCoin(c.money - player().getCoin());
        // Both currencies are remembered, so a refusal that charged the wrong one would show too.
        const int coins = player().getCoin();
        const int diamonds = player().getDiamond();
        EXPECT_EQ(tapNode(c.mine ? screen->getMineButton() : screen->getFortButton()), "");
        run(0.5f);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(player().getCoin(), coins);
        EXPECT_EQ(player().getDiamond(), diamonds);
        EXPECT_EQ(notice(), TextTable::text(c.key));
        EXPECT_EQ(storeOpenings, c.shortfall > 0 ? 1 : 0);
        if (c.shortfall > 0) {
            EXPECT_EQ(ShopLayer::s_nDirectPayNum, c.shortfall);
            EXPECT_EQ(ShopLayer::s_tDirectPayType,
                      c.mine ? ShopLayer::ShopPopDilogType::DIAMOND : ShopLayer::ShopPopDilogType::COIN);
        }
        // Ends this case's game and restores the real store, so the next row starts afresh and
        // openCastle again finds the real factory to save.
        TearDown();
    }
}

TEST_F(CastleLayerTest, TheMineSpotShowsWhenTheDiamondsPayAndTheOfferWallWaitsForTheTutorial) {
    start("en");
    player().Rank = 5;
    player().MineLevel = 3;
    // The mine at level 3 costs 50 + 30 = 80 diamonds, so the money pays exactly and equality is
    // enough for the spot to show.
    player().updateDiamond(80 - player().getDiamond());
    CastleLayer* screen = openCastle(Tutorial::kLastStep);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->getMineSpot()->isVisible());
    EXPECT_EQ(screen->getOfferwallButton(), nullptr) << "no offer wall during the tutorial";
    TearDown();

    start("zh");
    player().Rank = 5;
    player().MineLevel = 14;
    // 500 diamonds would easily pay the 190 for level 14, so the rank's cap is what hides the spot
    // here.
    player().updateDiamond(500 - player().getDiamond());
    screen = openCastle();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->getMineSpot()->isVisible()) << "the mine is at the rank's cap";
    ASSERT_NE(screen->getOfferwallButton(), nullptr);
    EXPECT_EQ(screen->getOfferwallButton()->getPosition(),
              (eng::Vec2{CastleLayer::kOfferwallX, CastleLayer::kOfferwallY}));
    EXPECT_NE(find("mainmenu_free.png"), nullptr);
}

TEST_F(CastleLayerTest, AfterAnEndlessTrialTheScreenShowsTheMinesOwnRate) {
    start("en");
    player().Rank = 60;
    player().MineLevel = 50;
    // These two statics tell the game which mode was played last; they are set as an endless trial
    // leaves them, before the castle is opened.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    CastleLayer* screen = openCastle();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(figure("AtlasLabel_current_speed"), std::to_string(Mine::getMineSpeedPerMinByLv(50)));
    // Gives the check above its force: if both levels had the same rate, a figure taken from level
    // 40 would pass unnoticed.
    EXPECT_NE(Mine::getMineSpeedPerMinByLv(50), Mine::getMineSpeedPerMinByLv(40));
    // Both statics outlive this test and would make later ones run as if after a trial.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
}

TEST_F(CastleLayerTest, FiguresCaptionsAndButtonsStayInsideTheirSectionsAndApart) {
    for (const char* language : {"en", "zh"})
        for (int width : {1136, 960}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            start(language, width);
            // High levels make the figures long, which is the hardest case for staying inside the
            // panels and apart from each other.
            player().Rank = 95;
            player().FortLevel = 99;
            player().MineLevel = 99;
            CastleLayer* screen = openCastle();
            ASSERT_NE(screen, nullptr);
            screen->refreshUI();
            run(0.1f);
            // A picture missing for this language or width fails here, before any measuring.
            EXPECT_EQ(takeMissingAsset(), "");
            struct Section {
                const char* panel;
                std::vector<std::string> parts;
            };
            const Section sections[] = {
                {"Image_castle_bg",
                 {"Image_castle_hp", "Image_troop_hp", "Image_stamina", "AtlasLabel_current_hp",
                  "AtlasLabel_next_hp", "AtlasLabel_current_troop_hp", "AtlasLabel_next_troop_hp",
                  "AtlasLabel_current_stamina", "AtlasLabel_next_stamina", "AtlasLabel_castle_coin_needed",
                  "AtlasLabel_fort_current_level", "Button_upgrade_castle"}},
                {"Image_mine_bg",
                 {"Image_mine_rate", "Image_mine_limit", "AtlasLabel_current_speed", "AtlasLabel_next_speed",
                  "AtlasLabel_current_mine_limit", "AtlasLabel_next_mine_limit",
                  "AtlasLabel_mine_coin_needed", "AtlasLabel_mine_current_level", "Button_upgrade_mine"}},
            };
            for (const Section& section : sections) {
                const eng::Rect panel = worldRect(find(section.panel));
                for (std::size_t i = 0; i < section.parts.size(); ++i) {
                    eng::Node* part = find(section.parts[i]);
                    ASSERT_NE(part, nullptr) << section.parts[i];
                    EXPECT_TRUE(inside(worldRect(part), panel)) << section.parts[i];
                    // Compares each part with those before it, so every pair is met once: the
                    // castle's 12 parts make 66 pairs and the mine's 9 make 36.
                    for (std::size_t j = 0; j < i; ++j)
                        EXPECT_FALSE(overlap(worldRect(part), worldRect(find(section.parts[j]))))
                            << section.parts[i] << " and " << section.parts[j];
                }
            }
            // The offer wall button belongs to neither section's list, so its distance from the
            // mine button is checked separately.
            ASSERT_NE(screen->getOfferwallButton(), nullptr);
            EXPECT_FALSE(
                overlap(worldRect(screen->getOfferwallButton()), worldRect(screen->getMineButton())));
            shot(std::string("castle_") + std::to_string(width));
            // Each combination of language and width needs its own start, and the store has to be
            // restored before the next openCastle.
            TearDown();
        }
}

}  // namespace
