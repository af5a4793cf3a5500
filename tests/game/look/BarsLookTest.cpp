/*
 * Puts the two resource bars on screen with real layers and reads their layout back as rectangles,
 * which are then compared with each other and with the screen's edges. Each pass resets the
 * player, starts the game in one language and size, draws a background, adds a bar, runs briefly,
 * then measures, taps and takes a picture. The player singleton is the shared state: its figures
 * are set before a bar is refreshed. Only one bar is on show at a time, as both are searched by
 * the same widget names.
 */
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "data/Player.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "game/look/LookFixture.h"
#include "ui/common/ResourceDlgLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/RotateView.h"

namespace {

/// Where the full bar sits: 45 right of centre.
constexpr float kFullBarShift = 45;

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] float right() const { return x + w; }
    [[nodiscard]] float top() const { return y + h; }
    // Edges may stick out by up to the slack, so a box from 0 to 100 still holds one from -0.5 to
    // 100.5.
    [[nodiscard]] bool holds(const Box& o, float slack = 0.5f) const {
        return o.x >= x - slack && o.right() <= right() + slack && o.y >= y - slack &&
               o.top() <= top() + slack;
    }
};

/// Both bars with the largest figures a player reaches, over the menus' wood and stones, at the sizes of
/// the screens the game runs on.
class BarsLookTest : public LookTest {
  protected:
    /// The visible nodes by widget name, or by image (the first of each).
    std::map<std::string, Box> boxes(const char* key = "name") const {
        std::map<std::string, Box> found;
        // Every listed node must carry the key as a string. A repeated name leaves the earlier
        // entry in place, because emplace does not overwrite.
        for (const auto& node : tree()) {
            const auto& r = node["rect"];
            found.emplace(node[key].get<std::string>(), Box{r[0], r[1], r[2], r[3]});
        }
        return found;
    }
    void backdrop(float width) {
        auto* wood = eng::ui::ImageView::create("UI/CommonBG/WoodBG.png", false);
        wood->setPosition({width / 2, kDesignHeight / 2});
        show(wood, -2);
        // The sheet has to be in the cache before the stone can be created by its frame name.
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("UI/CommonBG/Stone.plist");
        eng::Sprite* stone = eng::Sprite::createWithSpriteFrameName("StoneUp.png");
        // Anchored at its top middle, the stone hangs from a point 1 below the screen's upper
        // edge, whatever its height.
        stone->setAnchorPoint({0.5f, 1});
        stone->setPosition(width / 2, kDesignHeight - 1);
        show(stone, -1);
    }
    /// Every figure of the bar sits in its plate's well, between the icon and the plus button, and the
    /// plates, icons and buttons stay on the screen.
    void checkPlates(float width) {
        const std::map<std::string, Box> all = boxes();
        const Box screen{0, 0, width, kDesignHeight};
        struct Plate {
            const char* plate;
            const char* icon;
            const char* plus;
            std::vector<const char*> digits;
        };
        for (const Plate& p :
             {Plate{"Image_add_coin_bg", "Image_coin_icon", "Button_add_coin", {"AtlasLabel_coin_num"}},
              Plate{"Image_add_diamond_bg",
                    "Image_diamond_icon",
                    "Button_add_diamond",
                    {"AtlasLabel_diamond_num"}},
              Plate{"Image_add_stamina_bg",
                    "Image_stamina_icon",
                    "Button_add_stamina",
                    {"AtlasLabel_stamina_num", "AtlasLabel_total_stamina_num"}}}) {
            SCOPED_TRACE(p.plate);
            // A failure here leaves only this helper: the plates after it go unchecked, but the
            // calling test carries on.
            ASSERT_TRUE(all.count(p.plate) && all.count(p.icon) && all.count(p.plus));
            const Box plate = all.at(p.plate), icon = all.at(p.icon), plus = all.at(p.plus);
            EXPECT_TRUE(screen.holds(plate) && screen.holds(icon) && screen.holds(plus));
            // The well reaches 4 under the icon and 4 under the plus button. With the icon ending
            // at 100 and the button starting at 200, it starts at 96 and is 204 - 96 = 108 wide.
            const Box well{icon.right() - 4, plate.y, plus.x + 4 - (icon.right() - 4), plate.h};
            for (const char* digits : p.digits) {
                ASSERT_TRUE(all.count(digits)) << digits;
                EXPECT_TRUE(well.holds(all.at(digits))) << digits;
            }
            // Icon and plus button stand on the plate's height.
            EXPECT_LT(icon.y, plate.y + plate.h / 2);
            // Bottom below and top above the plate's middle means the part crosses that line; it
            // may still be taller than the plate.
            EXPECT_GT(icon.top(), plate.y + plate.h / 2);
            EXPECT_LT(plus.y, plate.y + plate.h / 2);
            EXPECT_GT(plus.top(), plate.y + plate.h / 2);
        }
    }
    /// The three plates and the plus buttons take touches where they show.
    void checkTouches() {
        for (const char* name :
             {"Image_add_coin_bg", "Image_add_diamond_bg", "Button_add_coin", "Button_add_diamond"})
            EXPECT_EQ(tap(name), "") << name;
    }
    static void largestFigures() {
        Player& player = *Player::getInstance();
        // The update is passed a difference, not a total: a player with 500 coins gets 1999999499.
        // This lets the helper be called again later from any balance.
        player.updateCoin(1999999999 - player.getCoin());
        player.updateDiamond(1999999999 - player.getDiamond());
        player.Stamina = 140;
    }
};

TEST_F(BarsLookTest, BothBarsAtEverySizeInBothLanguages) {
    struct Size {
        int width, height;
    };
    for (const char* language : {"en", "zh"}) {
        for (const Size size : {Size{1136, 640}, Size{960, 640}, Size{1920, 1080}}) {
            const std::string tag = std::to_string(size.width) + "x" + std::to_string(size.height);
            SCOPED_TRACE(std::string(language) + " " + tag);
            // A new player for each pass keeps the figures of the previous size or language out of
            // this one.
            Player::resetInstance();
            start(language, size.width, size.height);
            // Positions are worked out from the visible width the director reports after the
            // start, not from the requested screen width.
            const float width = eng::Director::getInstance()->getVisibleSize().width;
            backdrop(width);
            largestFigures();

            ResourceShowLayer* full = ResourceShowLayer::create();
            ASSERT_NE(full, nullptr);
            // Centres the bar, then shifts it: 900 wide on a width of 1136 gives 568 - 450 + 45 =
            // 163.
            full->setPosition(width / 2 - full->getContentSize().width / 2 + kFullBarShift, 0);
            full->refreshUI();
            // The second refresh follows a fall from 140 to 12, so the checks and the picture see
            // a bar that was updated, not just filled once.
            Player::getInstance()->Stamina = 12;
            full->refreshUI();
            full->updateStaminaRecoverTime(4, 59);
            full->showStaminaRecoverTime(true);
            show(full);
            run(0.1f);
            checkPlates(width);
            const std::map<std::string, Box> all = boxes();
            ASSERT_TRUE(all.count("AtlasLabel_stamina_num_minute") && all.count("Image_maohao"));
            // Both sides may overlap the separator by less than 2: if it spans 500 to 510, the
            // minutes must end before 502 and the seconds begin after 508.
            EXPECT_LT(all.at("AtlasLabel_stamina_num_minute").right(), all.at("Image_maohao").x + 2);
            EXPECT_GT(all.at("AtlasLabel_stamina_num_second").x, all.at("Image_maohao").right() - 2);
            EXPECT_EQ(all.count("Button_back"), 0u);
            checkTouches();
            shot("bars_full_" + tag);
            // Must go before the dialog bar is measured: the lookup keeps the first node of a
            // name, so leftover plates could stand in for the new ones.
            full->removeFromParent();

            // Brings stamina back from 12 to 140, so this bar is checked with three digits.
            largestFigures();
            ResourceDlgLayer* dialogBar = ResourceDlgLayer::create();
            ASSERT_NE(dialogBar, nullptr);
            dialogBar->setPosition((width - dialogBar->getContentSize().width) / 2, 0);
            dialogBar->refreshUI();
            show(dialogBar);
            run(0.1f);
            checkPlates(width);
            // The map holds a name once at most, so 1 means the button is present, not that it is
            // the only one.
            EXPECT_EQ(boxes().count("Button_back"), 1u);
            EXPECT_EQ(boxes().count("Image_maohao"), 0u);
            checkTouches();
            shot("bars_dialog_" + tag);
            dialogBar->removeFromParent();
        }
    }
}

TEST_F(BarsLookTest, TheMapLiesUnderTheFullBarAsTheHubPlacesIt) {
    constexpr const char* kLeft = "UI/MainMenu/main_menu_left.png";
    constexpr const char* kRight = "UI/MainMenu/main_menu_right.png";
    constexpr float kMapScale = 0.75f;
    // The map's picture reaches this high on the screen, under the header.
    constexpr float kMapTop = 590;
    for (const char* language : {"en", "zh"}) {
        for (const int width : {1136, 960}) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            Player::resetInstance();
            start(language, width, 640);
            const float visible = eng::Director::getInstance()->getVisibleSize().width;
            auto* sky = eng::LayerColor::create({150, 205, 235, 255});
            show(sky, -3);
            RotateView* map = RotateView::create(eng::Sprite::create(kLeft), eng::Sprite::create(kRight));
            ASSERT_NE(map, nullptr);
            map->setScale(kMapScale);
            map->setPosition(visible / 2, 400 - map->getContentSize().height * 1.5f);
            show(map, -1);
            ResourceShowLayer* full = ResourceShowLayer::create();
            ASSERT_NE(full, nullptr);
            full->setPosition(visible / 2 - full->getContentSize().width / 2 + kFullBarShift, 0);
            full->refreshUI();
            show(full);
            run(0.1f);

            // Keyed by picture path here, since the two halves of the map are looked up by their
            // image.
            const std::map<std::string, Box> images = boxes("image");
            ASSERT_TRUE(images.count(kLeft) && images.count(kRight));
            const Box left = images.at(kLeft), right = images.at(kRight);
            EXPECT_EQ(left.h, right.h);
            // The overlap is in the picture's own units and the boxes are in screen units, hence
            // the scale: an overlap of 8 would measure 6 on screen.
            EXPECT_NEAR(right.x, left.right() - RotateView::kImageOverlap * kMapScale, 0.5f);
            // From here on the joined halves must span the full visible width, and the left one
            // must reach from the bottom edge up to the header, so no sky shows between.
            EXPECT_LE(left.x, 0);
            EXPECT_GE(right.right(), visible);
            EXPECT_LE(left.y, 0);
            EXPECT_GE(left.top(), kMapTop);
            // The coin plate must still take its tap with the map lying behind it.
            EXPECT_EQ(tap("Image_add_coin_bg"), "");
            shot("bars_over_map_" + std::to_string(width));
        }
    }
}

}  // namespace
