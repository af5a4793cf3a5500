/*
 * Checks the panel of power-up hints on the hub: where its buttons lead, how it closes and how its
 * captions are laid out. The first two tests enter the hub through the loading screen and open the
 * panel there, and the first swaps the target screen's factory to see whether it is asked for. The
 * layout test shows the panel alone, without a hub, and compares world rectangles in two languages
 * and three window widths.
 */
#include <string>

#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/menu/HubLookTest.h"
#include "menu/InhencePowerLayer.h"
#include "menu/MainMenuScene.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;

class InhencePowerLayerTest : public HubLookTest {};

TEST_F(InhencePowerLayerTest, EachHintOpensItsScreenAndClosesTheHints) {
    // The two arrays run in parallel: button n must open screen n. Both need at least kHintCount
    // entries, or the loop reads past their end.
    const char* buttons[] = {"inhence_button1", "inhence_button2", "inhence_button3"};
    const MainMenuScene::Screen screens[] = {MainMenuScene::Screen::Bag, MainMenuScene::Screen::CardShop,
                                             MainMenuScene::Screen::Castle};
    for (int n = 0; n < InhencePowerLayer::kHintCount; ++n) {
        start("en");
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        // The hint's target stands in for the real screen, so that the test sees it asked for.
        bool opened = false;
        MainMenuScene::ScreenFactory target;
        target.create = [&opened](const MainMenuScene::ScreenArgs&) -> eng::Layer* {
            opened = true;
            return eng::Layer::create();
        };
        const MainMenuScene::ScreenFactory kept = MainMenuScene::getScreenFactory(screens[n]);
        MainMenuScene::setScreenFactory(screens[n], target);
        hub->showInhenceLayer();
        run(1);
        ASSERT_TRUE(hub->isOpen(MainMenuScene::Screen::Inhence));
        EXPECT_EQ(tap(buttons[n]), "");
        run(1);
        EXPECT_TRUE(opened) << buttons[n];
        EXPECT_FALSE(hub->isOpen(MainMenuScene::Screen::Inhence)) << buttons[n];
        MainMenuScene::setScreenFactory(screens[n], kept);
    }
}

TEST_F(InhencePowerLayerTest, TheCloseButtonAndTheBackKeyCloseTheHints) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    // Both rounds use one hub, so the second also shows that the hints can be opened again after
    // closing.
    for (bool byKey : {false, true}) {
        hub->showInhenceLayer();
        run(1);
        ASSERT_TRUE(hub->isOpen(MainMenuScene::Screen::Inhence));
        EXPECT_EQ(byKey ? backKey() : tap("inhence_closeButton"), "");
        run(1);
        EXPECT_FALSE(hub->isOpen(MainMenuScene::Screen::Inhence)) << (byKey ? "key" : "button");
    }
}

TEST_F(InhencePowerLayerTest, CaptionsSitInTheirRowsClearOfTheHintsAndButtons) {
    for (const char* language : {"en", "zh"}) {
        for (int width : {1136, 960, 1400}) {
            start(language, width, 640);
            // The hub has its frame's stones loaded.
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("UI/CommonBG/Stone.plist");
            InhencePowerLayer* hints = InhencePowerLayer::create();
            ASSERT_NE(hints, nullptr);
            // Centres the 960-wide layer: a visible width of 1136 moves it by 88, 960 by 0 and
            // 1400 by 220.
            hints->setPositionX((eng::Director::getInstance()->getVisibleSize().width - 960) / 2);
            show(hints);
            run(0.5f);
            for (int n = 1; n <= InhencePowerLayer::kHintCount; ++n) {
                const std::string row = "Inhence_back" + std::to_string(n);
                eng::Node* back = find(row);
                ASSERT_NE(back, nullptr) << row;
                ASSERT_FALSE(back->getChildren().empty());
                // The caption is taken as the row's last child, so the row must have children, and
                // one added after the caption would be measured in its place.
                const eng::Rect caption = worldRect(back->getChildren().back().get());
                EXPECT_TRUE(inside(caption, worldRect(back))) << row;
                // The caption must stay inside its row and touch none of its neighbours: the tip,
                // the button and the icon with the same number.
                EXPECT_FALSE(overlap(caption, worldRect(find("Image_tip_" + std::to_string(n))))) << row;
                EXPECT_FALSE(overlap(caption, worldRect(find("inhence_button" + std::to_string(n))))) << row;
                EXPECT_FALSE(overlap(caption, worldRect(find("Image_icon_" + std::to_string(n))))) << row;
            }
            // One width is enough for the picture, taken once in each language.
            if (width == 1136)
                shot("power_up_hints");
        }
    }
}

}  // namespace
