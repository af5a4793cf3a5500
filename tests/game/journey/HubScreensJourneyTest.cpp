#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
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
         {"en_mainmenu_fight_btn.png", "1-5"},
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

/// The share of the pixels of two shots of one size that differ by more than a shimmer in some channel.
double differingShare(const eng::Image& a, const eng::Image& b) {
    constexpr int kShimmer = 48;
    const auto& pa = a.getPixels();
    const auto& pb = b.getPixels();
    if (pa.size() != pb.size() || pa.empty())
        return 1;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pa.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(pa[i + c]) - int(pb[i + c])) > kShimmer) {
                ++differing;
                break;
            }
    return double(differing) / double(pa.size() / 4);
}

TEST_F(HubScreensJourneyTest, AScreenOpenedAgainAfterItsPicturesWereLetGoShowsThemAsBefore) {
    struct Screen {
        const char* what;
        const char* tap;
        const char* atlas;  // the screen's own sheet
    };
    const Screen screens[] = {
        {"recruit shop", "en_mainmenu_market_btn.png", "UI/MainMenu/CardShopLayer/CardShopLayer"},
        {"missions", "en_mainmenu_mission_btn.png", "UI/MainMenu/MisstionLayer/MisstionLayer"},
        {"castle", "en_mainmenu_castle_btn.png", "UI/MainMenu/CastleLayer/CastleLayer"},
        {"store", "Button_Charge", "UI/MainMenu/ShopLayer/ShopLayer"},
    };
    pastTheTutorial(6);
    const std::filesystem::path shots = std::filesystem::path(dataFolder_) / "shots";
    std::filesystem::create_directories(shots);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    eng::TextureCache& textures = eng::TextureCache::getInstance();
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.what);
        const std::string plist = std::string(s.atlas) + ".plist", sheet = std::string(s.atlas) + ".png";
        const auto open = [&](const std::string& shot) {
            ASSERT_EQ(tapCentre(s.tap), "") << visibleNames();
            ASSERT_EQ(run("wait 1.5"), "");  // fails on any picture asked for and not found
            ASSERT_NE(MainMenuScene::s_ptrMainMenu->getTopLayer(), nullptr) << visibleNames();
            ASSERT_TRUE(frames.isSpriteFramesWithFileLoaded(plist));
            ASSERT_EQ(run("shot " + (shots / shot).string()), "");
        };
        const auto close = [&] {
            ASSERT_EQ(run("key back"), "");
            ASSERT_EQ(run("wait 1.5"), "");
            ASSERT_EQ(MainMenuScene::s_ptrMainMenu->getTopLayer(), nullptr) << visibleNames();
        };
        open("first.png");
        close();
        // Closed, nothing draws from its sheet: the sheet's frames have gone, and its texture goes as soon as
        // the room kept for unheld textures runs out.
        EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded(plist));
        textures.removeUnusedTextures(0);
        EXPECT_EQ(textures.getTextureForKey(sheet), nullptr);
        open("again.png");
        eng::Image first, again;
        ASSERT_TRUE(first.initWithFile((shots / "first.png").string()));
        ASSERT_TRUE(again.initWithFile((shots / "again.png").string()));
        // The hub below keeps moving (clouds, flags, birds); the screen itself must look as it did.
        EXPECT_LT(differingShare(first, again), 0.03);
        close();
    }
}

}  // namespace
