// The dialog contents built in the running game, in both languages: each kind's texts and amounts, where
// its labels and icons stand, the shared font size it leaves, and the kinds it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "game/look/LookFixture.h"
#include "progress/SettingLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "util/GameConstants.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace {

using F = PopDialogContentFactory;

// Looks the key up at the moment of the call, so an expected text follows the language the test
// has started in. Call it after startIn; the case tables do so directly or inside a lambda that
// runs later.
std::string T(const char* key) {
    return TextTable::text(key);
}

// Collects the direct children that are labels, in child order, and goes no deeper. The tests lean
// on that order: index 0 is the title or question, and the reward lines follow it.
std::vector<eng::Label*> labelsOf(eng::Node& content) {
    std::vector<eng::Label*> labels;
    for (const auto& child : content.getChildren())
        if (auto* label = dynamic_cast<eng::Label*>(child.get()))
            labels.push_back(label);
    return labels;
}

std::vector<std::string> textsOf(eng::Node& content) {
    std::vector<std::string> texts;
    for (eng::Label* label : labelsOf(content)) texts.push_back(label->getString());
    return texts;
}

/// The icon of that frame on the content, or null.
eng::Sprite* iconOf(eng::Node& content, const std::string& frame) {
    // Sprites are matched by the identity of the cached frame, not by a name. If the lookup gives
    // null, the check on wanted below keeps a sprite that has no frame from counting as a match.
    eng::SpriteFrame* wanted = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frame);
    for (const auto& child : content.getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(child.get());
            sprite && wanted && sprite->getSpriteFrame() == wanted)
            return sprite;
    // Null means either that no child shows the frame or that the frame was not found in the
    // cache. A test that expects null therefore needs another check that the frame is loaded.
    return nullptr;
}

class PopDialogContentFactoryTest : public LookTest {
  protected:
    // An ASSERT in this helper leaves only the helper, not the test that called it, so a test
    // started in the wrong language goes on and reports its own failures as well.
    void startIn(const std::string& language) {
        start(language);
        // Each start is in its own language, whatever an earlier one chose.
        ASSERT_EQ(Util::sUseEnglish, language == "en");
        // iconOf looks frames up by name in the shared cache, so the sheets with the dialog icons
        // and the card slot pictures have to be in it before a test searches for one.
        for (const char* atlas : {"Game/cardview.plist", "english1.plist"})
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
    }
    // Builds a content and records a failure if there is none, but still returns the null
    // reference. A caller that wants to stop before using the content has to assert on it itself.
    eng::Ref<eng::Node> make(F::PopDialogType kind, int number) {
        eng::Ref<eng::Node> content = F::createContent(kind, number);
        EXPECT_TRUE(content);
        return content;
    }
};

// Walks a table of kinds and numbers and compares the full list of label texts, so that an extra
// label, a lost one or a changed order fails as surely as a wrong amount.
TEST_F(PopDialogContentFactoryTest, EachKindShowsItsTextsAndAmounts) {
    startIn("en");
    // The spaces between the diamond amount and the plus sign are part of the expected string, so
    // a change of the gap in the content must be matched here.
    const std::string gapB = "          +";
    // arrange and texts are functions, not values, because the cases share one player: each has to
    // set its state just before its own content is built, or a later row would overwrite an
    // earlier one.
    struct Case {
        F::PopDialogType kind;
        int number;
        std::function<void()> arrange;
        std::function<std::vector<std::string>()> texts;
    };
    // Returns the action that sets the flag later. The inner lambda copies the argument, since the
    // parameter itself is gone by the time the loop calls arrange.
    auto firstPurchase = [](bool set) { return [set] { Player::getInstance()->ShopFirstPurchase = set; }; };
    auto nothing = [] {};
    const std::vector<Case> cases = {
        // The worked cases: the purchase line at level 2, the month card with no VIP points named, the
        // second diamond pack before and after the first purchase.
        {F::PRIME_TOTAL_PURCHASE, 2, nothing,
         [&] {
             // Level 2 expects 60 and 30, and level 0 further down expects 20 and 10. Both fit 20
             // and 10 multiplied by the level plus one, so the level counts from zero.
             return std::vector{T("pop_dialog_prime_total_purchase"),
                                T("pop_dialog_diamond_bonus") + "60" + gapB + "30"};
         }},
        {F::MISSION_GET_MONTH_CARD, 0, nothing,
         [&] {
             // The second figure is 1 although the case passes 0. The hard chapter and the video
             // mission below expect the same, while a number such as 5 or 30 appears as it was
             // given.
             return std::vector{T("pop_dialog_mission_get_month_card"),
                                T("pop_dialog_diamond_bonus") + "100" + gapB + "1"};
         }},
        {F::BUY_DIAMOND_CONFIRM, 5, firstPurchase(false),
         [&] { return std::vector{T("pop_dialog_buy_confirm") + "1200      "}; }},
        {F::BUY_DIAMOND_CONFIRM, 5, firstPurchase(true),
         [&] {
             // The same pack with the flag set: 1200 becomes 2400 and the bonus note is appended
             // after the run of spaces. The row above has the flag cleared and must show neither.
             return std::vector{T("pop_dialog_buy_confirm") + "2400      " +
                                T("pop_dialog_double_diamond_bonus")};
         }},
        {F::BUY_COIN_CONFIRM, 1, firstPurchase(false),
         [&] { return std::vector{T("pop_dialog_buy_confirm") + "12000      "}; }},
        {F::BUY_COIN_CONFIRM, 7, firstPurchase(true),
         [&] {
             return std::vector{T("pop_dialog_buy_confirm") + "140000      " +
                                T("pop_dialog_double_coin_bonus")};
         }},
        // A negative product index still names a pack.
        {F::BUY_COIN_CONFIRM, -3, firstPurchase(false),
         [&] { return std::vector{T("pop_dialog_buy_confirm") + "12000      "}; }},
        {F::PRIME_TOTAL_PURCHASE, 0, nothing,
         [&] {
             return std::vector{T("pop_dialog_prime_total_purchase"),
                                T("pop_dialog_diamond_bonus") + "20" + gapB + "10"};
         }},
        {F::PRIME_KILL_ENEMY, 30, nothing,
         [&] {
             // The number passed in, 30, is the second figure here, and the 10 diamonds stand
             // before it. In the purchase line above, by contrast, the number changes both
             // figures.
             return std::vector{T("pop_dialog_prime_kill_enemy"),
                                T("pop_dialog_diamond_bonus") + "10" + gapB + "30"};
         }},
        // A perfect chapter pays what its row shows and its claim grants.
        {F::PRIME_PERFECT_PASS_HARD, 0, nothing,
         [&] {
             return std::vector{T("pop_dialog_prime_perfect_pass"),
                                T("pop_dialog_diamond_bonus") + "20" + gapB + "1"};
         }},
        {F::PRIME_PERFECT_PASS_NORMAL, 5, nothing,
         [&] {
             return std::vector{T("pop_dialog_prime_perfect_pass"),
                                T("pop_dialog_diamond_bonus") + "20" + gapB + "5"};
         }},
        {F::MISSION_WATCH_VIDEO, 0, nothing,
         [&] {
             return std::vector{T("pop_dialog_mission_watch_video"),
                                T("pop_dialog_diamond_bonus") + "10" + gapB + "1"};
         }},
        // Daily missions: experience and coins from the reward tables; kind 7 names its coins.
        {F::MISSION_NORMAL_STAGE, 0, nothing,
         [&] {
             // Three labels: the title, the experience and the coins. The coins are a label of
             // their own with just a plus sign, so they can be placed apart from the experience.
             return std::vector{T("pop_dialog_mission_normal_stage"),
                                T("pop_dialog_mission_rank_bonus") + "30", std::string("+500")};
         }},
        {F::MISSION_HARD_STAGE, 0, nothing,
         [&] {
             return std::vector{T("pop_dialog_mission_hard_stage"), T("pop_dialog_mission_rank_bonus") + "30",
                                T("coin") + "500"};
         }},
        {F::MISSION_CITY_OR_MINE, 0, nothing,
         [&] {
             return std::vector{T("pop_dialog_mission_city_or_mine"),
                                T("pop_dialog_mission_rank_bonus") + "30", std::string("+500")};
         }},
        {F::MISSION_GET_STAMINA, 0, nothing,
         [&] {
             // One reward line instead of two: neither this mission nor the recommendation below
             // has a coin label, and a third entry would fail the comparison.
             return std::vector{T("pop_dialog_mission_get_stamina"), T("pop_dialog_stamina_bonus") + "30"};
         }},
        {F::MISSION_RECOMMEND, 0, nothing,
         [&] {
             return std::vector{T("pop_dialog_mission_recommend"), T("pop_dialog_mission_rank_bonus") + "10"};
         }},
        {F::MISSION_OFFERWALL, 0, nothing, [&] { return std::vector{T("pop_dialog_mission_offerwall")}; }},
        {F::SELL_CARD, 333, nothing,
         [&] {
             return std::vector{T("pop_dialog_sell_card"), T("pop_dialog_price") + "333      "};
         }},
        {F::BUY_CARD_SLOT, 2, nothing, [&] { return std::vector{T("pop_dialog_buy_card_slot") + "$2 ?"}; }},
        {F::BUY_CARD_SLOT, 200, nothing,
         [&] { return std::vector{T("pop_dialog_buy_card_slot") + "200      ?"}; }},
        {F::GET_COIN, 500, nothing, [&] { return std::vector{T("pop_dialog_get_coin") + "500     "}; }},
        {F::GET_DIAMOND, 20, nothing, [&] { return std::vector{T("pop_dialog_get_coin") + "20     "}; }},
        {F::NO_STAMINA, 0, nothing, [&] { return std::vector{T("pop_dialog_no_stamina")}; }},
        {F::EXIT_GAME, 0, nothing, [&] { return std::vector{T("pop_dialog_exit_game")}; }},
        {F::CARD_UPGRADE, 0, nothing, [&] { return std::vector{T("pop_dialog_card_upgrade")}; }},
        {F::VIDEO_FOR_CARD, 0, nothing,
         [&] { return std::vector<std::string>{"Watch a video to get card?"}; }},
        {F::COUNTER_CHART, 0, nothing,
         [&] {
             // Compared with a literal, as the video question above is. Neither text has a key in
             // the list that the last test checks in both tables, so a change of wording has to be
             // repeated here.
             return std::vector<std::string>{
                 "Footman overcomes Shooter,\nShooter overcomes Rider,\nRider overcomes "
                 "Footman,\nChariot is fatal to Castle!"};
         }},
        {F::GAIN_VIP, 0, [] { Player::getInstance()->VIPPoint = 10; },
         [&] {
             // With 10 points the second label still exists but is empty, so two entries are
             // expected and not one. The next rows move to 30 and 60 points, where the label names
             // the automatic unlock and then the cleared one.
             return std::vector{T("pop_dialog_gain_vip"), std::string()};
         }},
        {F::GAIN_VIP, 0, [] { Player::getInstance()->VIPPoint = 30; },
         [&] {
             return std::vector{T("pop_dialog_gain_vip"), T("pop_dialog_auto_unlock")};
         }},
        {F::GAIN_VIP, 0, [] { Player::getInstance()->VIPPoint = 60; },
         [&] {
             return std::vector{T("pop_dialog_gain_vip"), T("pop_dialog_clear_unlock")};
         }},
        {F::NO_DIAMOND, 0, nothing, [] { return std::vector<std::string>{}; }},
        {F::SWEEP_VIP, 0, nothing, [] { return std::vector<std::string>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " number " << c.number);
        // The order matters: the player's state is set first, the content is built from it, and
        // only then is the expected text worked out.
        c.arrange();
        eng::Ref<eng::Node> content = make(c.kind, c.number);
        // Stops the test here, because the next lines dereference the content.
        ASSERT_TRUE(content);
        EXPECT_EQ(content->getTag(), c.kind);
        // For the kinds with an empty list, NO_DIAMOND and SWEEP_VIP, this demands a content
        // without labels. The content itself must still exist and carry its tag.
        EXPECT_EQ(textsOf(*content), c.texts());
    }
}

// The amounts do not come in through the number but wait in two static counters of SettingLayer.
// Building the content uses them up.
TEST_F(PopDialogContentFactoryTest, AGiftCodesRewardIsShownOnceWhateverItHolds) {
    startIn("en");
    struct Case {
        int coins, diamonds;
        std::string text;
    };
    // The four combinations: coins alone, diamonds alone, both joined by a comma with the coins
    // first, and neither, which leaves just the opening words. A zero amount is left out, not
    // shown as 0.
    for (const Case& c : {Case{100, 0, T("pop_dialog_get") + "100" + T("coin")},
                          Case{0, 50, T("pop_dialog_get") + "50" + T("diamond")},
                          Case{300, 20, T("pop_dialog_get") + "300" + T("coin") + ", 20" + T("diamond")},
                          Case{0, 0, T("pop_dialog_get")}}) {
        SettingLayer::s_nCoinCount = c.coins;
        SettingLayer::s_nDiamondCount = c.diamonds;
        eng::Ref<eng::Node> content = make(F::GET_GIFT, 0);
        EXPECT_EQ(textsOf(*content), std::vector{c.text});
        // Both counters must be zero once the content is built. If one kept its value, the next
        // gift content would show the earlier reward again.
        EXPECT_EQ(SettingLayer::s_nCoinCount, 0);
        EXPECT_EQ(SettingLayer::s_nDiamondCount, 0);
    }
}

TEST_F(PopDialogContentFactoryTest, LabelsAndIconsStandWhereEachLanguagePutsThem) {
    // The plain x and y are the English place, zhX and zhY the Chinese one. The scale is the same
    // in both languages.
    struct Icon {
        F::PopDialogType kind;
        int number;
        const char* frame;
        float scale;
        float x, y, zhX, zhY;
    };
    // A number is given where it decides what is shown: 200 makes the card slot cost diamonds, so
    // the icon is there, while the price of 5 tested below is in dollars and has none.
    const std::vector<Icon> icons = {
        {F::NO_STAMINA, 0, "diamond.png", 0.8f, 97, 53, 97, 53},
        {F::BUY_CARD_SLOT, 200, "diamond.png", 0.8f, 82, 8, 96, 8},
        {F::MISSION_PVP, 0, "mission_xp.png", 1, -21, 5, -21, 5},
        {F::MISSION_PVP, 0, "coin.png", 0.8f, 80, 4, 80, 4},
        {F::MISSION_GET_STAMINA, 0, "physical_power.png", 1, 37, 5, 20, 5},
        {F::MISSION_RECOMMEND, 0, "diamond.png", 0.88f, 39, 5, 20, 5},
        {F::MISSION_WATCH_VIDEO, 0, "diamond.png", 0.88f, -16, 5, -45, 5},
        {F::PRIME_DRAGON, 3, "mission_vp.png", 1, 98, 5, 65, 5},
        {F::SELL_CARD, 100, "coin.png", 0.8f, 62, 9, 62, 9},
        {F::GET_COIN, 100, "coin.png", 0.8f, 35, -12, 35, 12},
        {F::GET_DIAMOND, 100, "diamond.png", 0.8f, 35, -12, 35, 12},
        {F::BUY_DIAMOND_CONFIRM, 4, "diamond.png", 0.8f, 57, 50, 65, 50},
        {F::BUY_COIN_CONFIRM, 0, "coin.png", 0.8f, 62, 50, 80, 50},
    };
    for (const char* language : {"en", "zh"}) {
        SCOPED_TRACE(language);
        startIn(language);
        const bool english = Util::sUseEnglish;
        for (const Icon& icon : icons) {
            SCOPED_TRACE(::testing::Message() << "kind " << icon.kind << " " << icon.frame);
            eng::Ref<eng::Node> content = make(icon.kind, icon.number);
            eng::Sprite* sprite = iconOf(*content, icon.frame);
            ASSERT_NE(sprite, nullptr);
            // The extra parentheses are needed: the commas inside the braces would otherwise split
            // the macro's arguments.
            EXPECT_EQ(sprite->getPosition(),
                      (english ? eng::Vec2{icon.x, icon.y} : eng::Vec2{icon.zhX, icon.zhY}));
            EXPECT_FLOAT_EQ(sprite->getScale(), icon.scale);
        }
        // Kind 3's two stamina icons; the second moves in Chinese.
        eng::Ref<eng::Node> stamina = make(F::NO_STAMINA, 0);
        // iconOf returns the first sprite with the frame, so comparing against it keeps exactly
        // that one, and the size check expects 1. The other stamina icon is reached by its child
        // index, 2, further down.
        std::vector<eng::Vec2> spots;
        for (const auto& child : stamina->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get());
                s && s == iconOf(*stamina, "physical_power.png"))
                spots.push_back(s->getPosition());
        ASSERT_EQ(spots.size(), 1u);
        EXPECT_EQ(spots[0], (eng::Vec2{-31, 53}));
        // One label and three icons. The diamond is the last child, which is why back() must stand
        // at 97, 53, the same place the table gives for it.
        EXPECT_EQ(stamina->getChildrenCount(), 4u);
        EXPECT_EQ(stamina->getChildren().back()->getPosition(), (eng::Vec2{97, 53}));
        EXPECT_EQ(stamina->getChildren()[2]->getPosition(),
                  (english ? eng::Vec2{20, 21} : eng::Vec2{-20, 17}));
        // The font configuration is shared by all contents, so this must be read before another
        // content is made. It shows the size that the stamina content left behind.
        EXPECT_EQ(GameConstants::s_ttfConifg.fontSize, english ? 24 : 26);

        // The card slot's picture is the language's own, and a price in dollars shows no diamond.
        eng::Ref<eng::Node> slot = make(F::BUY_CARD_SLOT, 5);
        eng::Sprite* picture = iconOf(*slot, english ? "en_card_slot_on_sale.png" : "card_slot_on_sale.png");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPosition(), (eng::Vec2{-130, 30}));
        // The null result is meaningful because the loop above has already found the same frame on
        // other contents in this language, so the frame is loaded and the icon is really absent.
        EXPECT_EQ(iconOf(*slot, "diamond.png"), nullptr);
        EXPECT_EQ(labelsOf(*slot)[0]->getPosition(), (eng::Vec2{30, 0}));
        EXPECT_EQ(labelsOf(*slot)[0]->getDimensions(), (eng::Size{350, 110}));

        // The counter chart sets its own size and leaves it; the next content starts again at 26.
        eng::Ref<eng::Node> chart = make(F::COUNTER_CHART, 0);
        // Read straight after the chart is made. The video content below must then find 26 in both
        // languages, which shows that the chart's 22 or 24 does not leak into it.
        EXPECT_EQ(GameConstants::s_ttfConifg.fontSize, english ? 22 : 24);
        EXPECT_EQ(labelsOf(*chart)[0]->getPosition(), (english ? eng::Vec2{0, 10} : eng::Vec2{0, -10}));
        EXPECT_EQ(labelsOf(*chart)[0]->getDimensions(), (eng::Size{380, 125}));
        // The English wording is already compared in the test of texts, so just the Chinese one is
        // checked here.
        if (!english) {
            EXPECT_EQ(labelsOf(*chart)[0]->getString(),
                      "步兵克制射手,射手克制骑兵,\n骑兵克制步兵,战车克制建筑!");
        }
        eng::Ref<eng::Node> video = make(F::VIDEO_FOR_CARD, 0);
        EXPECT_EQ(GameConstants::s_ttfConifg.fontSize, 26);
        EXPECT_EQ(labelsOf(*video)[0]->getPosition(), (eng::Vec2{0, 40}));
        if (!english) {
            EXPECT_EQ(labelsOf(*video)[0]->getString(), "观看视频来获得一次翻卡机会？");
        }
    }
}

TEST_F(PopDialogContentFactoryTest, TitlesRewardLinesAndBoxesKeepTheirPlaces) {
    startIn("en");
    // box tells whether the labels wrap in a fixed area of 350 by 110. Titles and reward lines
    // have no set size, which is the default Size.
    struct Place {
        F::PopDialogType kind;
        std::vector<eng::Vec2> labels;
        bool box;
    };
    // One row for each pattern of places: a title with two reward lines, a title with one, a lone
    // title, and the boxed questions, whose height differs by kind.
    const std::vector<Place> places = {
        {F::MISSION_EVOLVE, {{0, 60}, {-60, 5}, {130, 5}}, false},
        {F::PRIME_MINE, {{0, 60}, {0, 5}}, false},
        {F::MISSION_OFFERWALL, {{0, 50}}, false},
        {F::GET_COIN, {{0, 10}}, true},
        {F::BUY_DIAMOND_CONFIRM, {{0, 10}}, true},
        {F::GET_GIFT, {{0, -10}}, true},
        {F::EXIT_GAME, {{0, 15}}, true},
        {F::CARD_UPGRADE, {{0, 10}}, true},
        {F::NO_STAMINA, {{0, 10}}, true},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(::testing::Message() << "kind " << place.kind);
        eng::Ref<eng::Node> content = make(place.kind, 4);
        std::vector<eng::Label*> labels = labelsOf(*content);
        // An assert, not an expect, since the loop indexes the expected places by the label's
        // position and would run past their end if the content had more labels.
        ASSERT_EQ(labels.size(), place.labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(labels[i]->getPosition(), place.labels[i]);
            EXPECT_EQ(labels[i]->getTextColor(), (eng::Color4B{126, 81, 22, 255}));
            EXPECT_EQ(labels[i]->getDimensions(), (place.box ? eng::Size{350, 110} : eng::Size{}));
        }
    }
    // 30 points give the second label a text, as the test of texts shows; with 10 it would be
    // empty.
    Player::getInstance()->VIPPoint = 30;
    std::vector<eng::Label*> vip = labelsOf(*make(F::GAIN_VIP, 0));
    ASSERT_EQ(vip.size(), 2u);
    EXPECT_EQ(vip[1]->getPosition(), (eng::Vec2{-15, -8}));
    EXPECT_EQ(vip[1]->getHorizontalAlignment(), eng::TextHAlignment::Left);
}

/// The first run of digits in a text, or -1.
int firstNumberIn(const std::string& text) {
    // Searches bytes, which also works for Chinese text in UTF-8, because no byte of a multi-byte
    // character equals an ASCII digit. Digits of another script are not found.
    const auto begin = text.find_first_of("0123456789");
    if (begin == std::string::npos)
        return -1;
    // The conversion stops at the first character that is not a digit, so "Win 3 of 5" gives 3. A
    // sign before the digits is skipped by the search and does not count.
    return std::stoi(text.substr(begin));
}

// Ties the wording of the titles to the goal table: changing a goal without changing the figure in
// either language's title fails here.
TEST_F(PopDialogContentFactoryTest, ADailyMissionsTitleCountsWhatItsGoalAsks) {
    struct Title {
        F::PopDialogType kind;
        int type;
    };
    // The pairs are written out because the dialog kinds and the mission types are separate
    // enumerations whose names do not match one to one; GET_STAMINA, for example, belongs to the
    // goal NEW_STAGE.
    const std::vector<Title> titles = {
        {F::MISSION_NORMAL_STAGE, DailyMission::NORMAL_STAGE_WIN},
        {F::MISSION_HARD_STAGE, DailyMission::HARD_STAGE_WIN},
        {F::MISSION_PVP, DailyMission::ARENA_WIN},
        {F::MISSION_TRIAL, DailyMission::TRIAL_WIN},
        {F::MISSION_EVOLVE, DailyMission::EVOLVE},
        {F::MISSION_DRAW_CARD, DailyMission::BUY_CARD},
        {F::MISSION_CITY_OR_MINE, DailyMission::UPGRADE_CASTLE_OR_MINE},
        {F::MISSION_GET_STAMINA, DailyMission::NEW_STAGE},
        {F::MISSION_WATCH_VIDEO, DailyMission::WATCH_VIDEO},
    };
    for (const char* language : {"en", "zh"}) {
        startIn(language);
        for (const Title& title : titles) {
            // Index 0 picks the title. The reward lines after it contain figures too, such as 30
            // for experience, which must not be mistaken for the goal.
            const std::string text = labelsOf(*make(title.kind, 0))[0]->getString();
            const int count = firstNumberIn(text);
            // A title without a figure names its count in words ("a card", "twice").
            if (count >= 0) {
                EXPECT_EQ(count, DailyMission::DAILY_MISSION_GOAL[static_cast<std::size_t>(title.type)])
                    << language << ": " << text;
            }
        }
    }
}

TEST_F(PopDialogContentFactoryTest, KindsOutsideTheNumberingGiveNoContent) {
    startIn("en");
    // 0 and 48 have to lie outside the range from kFirstKind to kLastKind, because the loop below
    // demands a content for every number in it. A new kind that takes 48 needs this list changed.
    for (int kind : {0, -1, 48, 1000})
        EXPECT_FALSE(F::createContent(static_cast<F::PopDialogType>(kind), 1)) << kind;
    for (int kind = F::kFirstKind; kind <= F::kLastKind; ++kind)
        EXPECT_EQ(F::createContent(static_cast<F::PopDialogType>(kind), 1)->getTag(), kind);
}

TEST_F(PopDialogContentFactoryTest, BothTablesHoldEveryTextTheContentsRead) {
    // Written out by hand, so a key that the contents begin to read has to be added here too. The
    // loop over all kinds below catches a missing text from the other side.
    const std::vector<std::string> keys = {"pop_dialog_no_stamina",
                                           "pop_dialog_buy_card_slot",
                                           "pop_dialog_mission_normal_stage",
                                           "pop_dialog_mission_hard_stage",
                                           "pop_dialog_mission_pvp",
                                           "pop_dialog_mission_shilian",
                                           "pop_dialog_mission_evolve",
                                           "pop_dialog_mission_draw_card",
                                           "pop_dialog_mission_city_or_mine",
                                           "pop_dialog_mission_get_stamina",
                                           "pop_dialog_stamina_bonus",
                                           "pop_dialog_mission_get_month_card",
                                           "pop_dialog_mission_recommend",
                                           "pop_dialog_mission_watch_video",
                                           "pop_dialog_mission_offerwall",
                                           "pop_dialog_sell_card",
                                           "pop_dialog_price",
                                           "pop_dialog_prime_normal_stage",
                                           "pop_dialog_prime_hard_stage",
                                           "pop_dialog_prime_star_card",
                                           "pop_dialog_prime_city",
                                           "pop_dialog_prime_mine",
                                           "pop_dialog_prime_upgrade_team_lv",
                                           "pop_dialog_prime_kill_enemy",
                                           "pop_dialog_prime_kill_enemies",
                                           "pop_dialog_prime_use_shooter",
                                           "pop_dialog_prime_use_rider",
                                           "pop_dialog_prime_use_footman",
                                           "pop_dialog_prime_dragon",
                                           "pop_dialog_prime_perfect_pass",
                                           "pop_dialog_prime_total_purchase",
                                           "pop_dialog_get_coin",
                                           "pop_dialog_buy_confirm",
                                           "pop_dialog_double_diamond_bonus",
                                           "pop_dialog_double_coin_bonus",
                                           "pop_dialog_get",
                                           "pop_dialog_gain_vip",
                                           "pop_dialog_clear_unlock",
                                           "pop_dialog_auto_unlock",
                                           "pop_dialog_exit_game",
                                           "pop_dialog_card_upgrade",
                                           "pop_dialog_mission_rank_bonus",
                                           "pop_dialog_diamond_bonus",
                                           "coin",
                                           "diamond"};
    // A guard on the list itself: a key dropped by mistake fails here, and adding one means
    // raising the number.
    ASSERT_EQ(keys.size(), 45u);
    for (const char* language : {"en", "zh"}) {
        startIn(language);
        for (const std::string& key : keys) EXPECT_TRUE(TextTable::has(key)) << language << " " << key;
        // Every kind reads only keys that the table has: none asks for a missing text or picture.
        Player::getInstance()->VIPPoint = 60;
        // With 200 the card slot takes its diamond price, and with 60 points the VIP content reads
        // the text for the cleared unlock. The other branches of these two are not built in this
        // loop.
        for (int kind = F::kFirstKind; kind <= F::kLastKind; ++kind)
            EXPECT_TRUE(F::createContent(static_cast<F::PopDialogType>(kind), 200));
        // Asked once all kinds have been built, and once per language, so that a failure names the
        // language whose text or picture is missing.
        EXPECT_EQ(takeMissingAsset(), "") << language;
    }
}

}  // namespace
