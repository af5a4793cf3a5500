#include <string>
#include <vector>

#include "game/journey/JourneyFixture.h"
#include "menu/MainMenuScene.h"

namespace {

using HubScreensJourneyTest = JourneyTest;

TEST_F(HubScreensJourneyTest, EveryScreenOnTheHubsStackClosesByItsButtonAndByTheBackKey) {
    struct Screen {
        const char* what;
        std::vector<std::string> opening;  // taps from the bare hub
        const char* panel;
        const char* close;
        const char* below;  // the screen that shows again once it closes; null for the bare hub
    };
    const Screen screens[] = {
        {"stage map", {"en_mainmenu_fight_btn.png"}, "Panel_stage_select", "Button_back", nullptr},
        {"team preparation",
         {"en_mainmenu_fight_btn.png", "1-1"},
         "Panel_battle_preparing",
         "Button_back",
         "Panel_stage_select"},
        {"pre-battle shop",
         {"en_mainmenu_fight_btn.png", "1-5", "Button_fight"},
         "Panel_buy_skill",
         "Button_back",
         "Panel_battle_preparing"},
        {"naming", {"Button_player_icon"}, "Panel_pick_up_name", "PickName_OKButton", nullptr},
        {"power-up hints", {"Button_grow_stronger"}, "Panel_inhence", "inhence_closeButton", nullptr},
    };
    pastTheTutorial(6);
    // A team of one, which leaving team preparation keeps.
    for (const char* tap : {"en_mainmenu_fight_btn.png", "1-5"}) {
        ASSERT_EQ(tapCentre(tap), "");
        wait(1.5f);
    }
    ASSERT_EQ(tapCollectionCard(0), "");
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run("key back"), "");
        wait(1.5f);
    }
    for (const Screen& s : screens)
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(s.what) + (byKey ? " by the back key" : " by its button"));
            for (const std::string& tap : s.opening) {
                ASSERT_EQ(tapCentre(tap), "") << visibleNames();
                wait(1.5f);
            }
            // The pre-battle shop's first opening points at its free boss boost, over a dimmed screen.
            if (tapPointer())
                wait(1);
            ASSERT_NE(driver_->findVisible(s.panel), nullptr) << visibleNames();
            EXPECT_EQ(byKey ? run("key back") : tapCentre(s.close), "");
            wait(1.5f);
            EXPECT_EQ(driver_->findVisible(s.panel), nullptr) << visibleNames();
            if (s.below) {
                EXPECT_NE(driver_->findVisible(s.below), nullptr) << visibleNames();
            }
            // Back to the bare hub, one screen a press.
            for (int i = 0; i < 3 && !driver_->findVisible("Button_player_icon"); ++i) {
                ASSERT_EQ(run("key back"), "");
                wait(1.5f);
            }
            for (int i = 0; i < 3 && driver_->findVisible("Panel_stage_select"); ++i) {
                ASSERT_EQ(run("key back"), "");
                wait(1.5f);
            }
            EXPECT_EQ(MainMenuScene::s_ptrMainMenu->getTopLayer(), nullptr) << visibleNames();
        }
}

}  // namespace
