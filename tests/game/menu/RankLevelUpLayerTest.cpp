/*
 * These tests raise the profile's level through real experience and check what the level-up notice
 * then shows. The notice compares two snapshots held in static fields, so gainLevels takes the
 * first one before any experience is added, and open then shows the notice on a parent layer. The
 * tests read labels by name and compare them with the player data. They also cover closing the
 * notice and the layout in both languages at three widths.
 */
#include <string>

#include "battle/Fort.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Text.h"
#include "game/look/LookFixture.h"
#include "menu/RankLevelUpLayer.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;

constexpr const char* kFigures[] = {"PreLvLabel",          "CurrentLvLabel",       "PreStaminaLabel",
                                    "CurrentStaminaLabel", "PreStaminaLimitLabel", "CurrentStaminaLimitLabel",
                                    "PreCityLvLimitLabel", "CurrentCityLimitLabel"};
constexpr const char* kCaptions[] = {"RankLvLabel", "StaminaLabel", "StaminaLimitLabel", "CityLvLabel",
                                     "UnlockLabel"};

class RankLevelUpLayerTest : public LookTest {
  protected:
    /// Puts the profile at `from`, records the figures, then gains `levels` levels through real experience.
    static void gainLevels(int from, int levels) {
        Player& player = *Player::getInstance();
        player.Rank = from;
        // Starting from zero experience keeps the profile at exactly `from`, with nothing carried
        // into the first gain.
        player.CurrentLvExp = 0;
        // The earlier figures must be recorded before the loop, otherwise both sides of the notice
        // would show the new level.
        RankLevelUpLayer::getPreStatus();
        // The missing experience is worked out anew on each turn, because the need and the current
        // amount change with the level. Each call therefore adds what completes one level.
        for (int i = 0; i < levels; ++i) player.updateRankExp(player.getNextLevelExp() - player.CurrentLvExp);
    }
    RankLevelUpLayer* open() {
        // A screen of 960 x 640 centred on the view, as the result and missions screens are.
        constexpr float kScreenWidth = 960;
        parent_ = eng::Layer::create();
        parent_->setContentSize({kScreenWidth, kDesignHeight});
        // Half the spare width goes to the left: a view 1136 wide gives (1136 - 960) / 2 = 88, and
        // one 960 wide gives 0.
        parent_->setPositionX((eng::Director::getInstance()->getVisibleSize().width - kScreenWidth) / 2);
        show(parent_);
        RankLevelUpLayer* notice = RankLevelUpLayer::showRankLvUpLayer(parent_);
        run(0.5f);
        return notice;
    }
    [[nodiscard]] std::string textOf(const std::string& name) const {
        // The cast yields null both for a name not found and for a node that is no text, so a
        // failed comparison names the label instead of crashing.
        auto* text = dynamic_cast<eng::ui::Text*>(find(name));
        return text ? text->getString() : "<" + name + " not shown>";
    }
    eng::Layer* parent_ = nullptr;
};

TEST_F(RankLevelUpLayerTest, TheUnlockLineNamesWhatTheNewLevelItselfOpens) {
    struct Case {
        int from, levels;
        const char* english;
        const char* chinese;
    };
    // The third case passes level 3 on its way from 2 to 4. Level 3 opens the arena, yet the line
    // must read None, since only the level reached counts.
    const Case cases[] = {{2, 1, "Arena", "竞技场"},
                          {19, 1, "Trial", "英雄的试炼"},
                          {2, 2, "None", "无"},
                          {5, 1, "None", "无"}};
    for (const char* language : {"en", "zh"}) {
        for (const Case& c : cases) {
            start(language);
            gainLevels(c.from, c.levels);
            open();
            // Wrapping one side in std::string compares the characters; two plain pointers would
            // compare addresses.
            EXPECT_EQ(textOf("UnlockDetailLabel"), language == std::string("en") ? c.english : c.chinese)
                << language << " from " << c.from << " by " << c.levels;
            EXPECT_EQ(textOf("PreLvLabel"), std::to_string(c.from));
            EXPECT_EQ(textOf("CurrentLvLabel"), std::to_string(c.from + c.levels));
        }
    }
}

TEST_F(RankLevelUpLayerTest, StaminaGrowsByTheGrantAndTheCastleCapFollowsTheLevelUpToOneHundred) {
    start("en");
    Player& player = *Player::getInstance();
    player.Stamina = player.getFullStamina();
    gainLevels(9, 1);
    open();
    EXPECT_GT(RankLevelUpLayer::s_nCurrentStamina, RankLevelUpLayer::s_nPreStamina);
    EXPECT_EQ(RankLevelUpLayer::s_nCurrentStamina, player.Stamina);
    EXPECT_EQ(textOf("CurrentStaminaLabel"), std::to_string(player.Stamina));
    // The figures here fit level plus 9: 9 gives 18 and 10 gives 19. In the loop below, 91 gives
    // 100, while 96 would give 105 and is held at 100.
    EXPECT_EQ(RankLevelUpLayer::s_nPreCityLv, 18);
    EXPECT_EQ(textOf("CurrentCityLimitLabel"), "19");

    for (const auto& [from, cap] : {std::pair{90, 100}, std::pair{95, 100}}) {
        gainLevels(from, 1);
        // No notice is opened in this loop, so the second snapshot is taken by hand; without it
        // the fields would keep the values of the earlier gain.
        RankLevelUpLayer::getCurrentStatus();
        EXPECT_EQ(RankLevelUpLayer::s_nCurrentCityLv, cap) << from;
        EXPECT_EQ(RankLevelUpLayer::s_nCurrentCityLv, Fort::getMaxLv());
    }
}

TEST_F(RankLevelUpLayerTest, TheCloseButtonClosesOnceEvenWhenTappedAgainDuringTheAnimation) {
    start("en");
    gainLevels(2, 1);
    RankLevelUpLayer* notice = open();
    ASSERT_NE(notice, nullptr);
    ASSERT_EQ(parent_->getChildrenCount(), 2u);  // the notice and its grey layer
    ASSERT_EQ(tap("Button_close"), "");
    // The grey layer went with the first tap; the closing notice takes no second one.
    EXPECT_EQ(parent_->getChildrenCount(), 1u);
    (void)tap("Button_close");
    // Half a second lets the closing animation run out, after which the notice has left the parent
    // as well.
    run(0.5f);
    EXPECT_EQ(parent_->getChildrenCount(), 0u);
    EXPECT_EQ(find("Button_close"), nullptr);
}

TEST_F(RankLevelUpLayerTest, LooksRightInBothLanguagesAndSizes) {
    for (const char* language : {"en", "zh"}) {
        for (int width : {1136, 960, 1400}) {
            start(language, width, 640);
            gainLevels(19, 1);
            open();
            ASSERT_NE(find("small_dlg_bg_2.png"), nullptr);
            const eng::Rect page = worldRect(find("small_dlg_bg_2.png"));
            for (const char* name : kFigures) {
                ASSERT_NE(find(name), nullptr) << name;
                EXPECT_TRUE(inside(worldRect(find(name)), page)) << name;
            }
            for (const char* caption : kCaptions) {
                ASSERT_NE(find(caption), nullptr) << caption;
                const eng::Rect box = worldRect(find(caption));
                EXPECT_TRUE(inside(box, page)) << caption;
                for (const char* figure : kFigures)
                    EXPECT_FALSE(overlap(box, worldRect(find(figure)))) << caption << " over " << figure;
            }
            // One picture per language is enough; the other widths are checked by the rectangles
            // alone.
            if (width == 1136)
                shot("level_up");
        }
    }
}

}  // namespace
