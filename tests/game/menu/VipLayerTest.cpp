// The VIP screen: the level rule, the privilege lines by page and language, the points on their plate, the
// page buttons, the top level, and purchases granted while it is open.

#include <string>

#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "util/Util.h"

namespace {

using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

Player& player() {
    return *Player::getInstance();
}

// A plain TEST without the fixture: the level rule is static and needs just the player's points,
// so no game is launched.
TEST(VipLevel, PointsGiveTheLevelAndThePointsToTheNext) {
    struct Case {
        int points, level, toNext;
    };
    // The pairs sit on both sides of a threshold. At 29 points one is missing to level 2; at 30
    // the level is reached and the next is another 30 away. From 500 on the level stays at 10 and
    // the remainder at 0, so 900 does not give a negative number.
    const Case cases[] = {{0, 0, 10},  {9, 0, 1},   {10, 1, 20},  {29, 1, 1},
                          {30, 2, 30}, {499, 9, 1}, {500, 10, 0}, {900, 10, 0}};
    const int kept = player().VIPPoint;
    for (const Case& c : cases) {
        player().VIPPoint = c.points;
        EXPECT_EQ(VipLayer::getCurVipLv(), c.level) << c.points;
        EXPECT_EQ(VipLayer::getPointsToNextLevel(), c.toNext) << c.points;
    }
    // The player is a singleton shared with the other tests, so its points are put back. The loop
    // uses EXPECT, which does not return early, so a failed case still gets here.
    player().VIPPoint = kept;
}

TEST(VipLevel, ThePrivilegeLinesFollowThePageInEachLanguage) {
    const bool kept = Util::sUseEnglish;
    struct Case {
        bool english;
        int line, page;
        const char* text;
    };
    const Case cases[] = {
        {true, 2, 1, "Extra 1 PVP tickets."},
        {true, 3, 1, "Extra 1 Trial tickets."},
        {true, 2, 4, "Extra 3 PVP tickets."},
        {true, 3, 4, "Extra 3 Trial tickets."},
        {true, 4, 4, "40% extra golds for winning."},
        {true, 5, 4, "40% extra bonus for sign in."},
        {false, 2, 4, "竞技场次数增加4次"},
        {false, 3, 4, "战斗中所有单位属性提高8%"},
        {false, 5, 10, "每日签到钻石和金币奖励增加100%"},
        {true, 7, 3, "Unlock Sweep for PVE stages"},
    };
    for (const Case& c : cases) {
        Util::sUseEnglish = c.english;
        EXPECT_EQ(VipLayer::getPrivilegeText(c.line, c.page), c.text) << c.line << " on page " << c.page;
    }
    Util::sUseEnglish = kept;
    EXPECT_FALSE(VipLayer::isPrivilegeShown(6, 1));
    EXPECT_TRUE(VipLayer::isPrivilegeShown(6, 2));
    EXPECT_FALSE(VipLayer::isPrivilegeShown(7, 2));
    EXPECT_TRUE(VipLayer::isPrivilegeShown(7, 3));
    EXPECT_TRUE(VipLayer::isPrivilegeShown(1, 1));
}

class VipLayerTest : public HubLookTest {
  protected:
    void TearDown() override {
        // The list of finished payments is static, so one left behind by a failed test could
        // otherwise be granted in the next.
        ShopLayer::s_paymentsDone.clear();
        JniUtil::onAddPayment(-1);
        HubLookTest::TearDown();
    }
    // Enters the hub once and reuses it on later calls. The points are set before the screen opens
    // because they decide its first page. Returns null when the hub or the screen did not open.
    VipLayer* openVip(int points) {
        if (!hub)
            hub = enterHub();
        if (!hub)
            return nullptr;
        player().VIPPoint = points;
        hub->showVipLayer();
        run(0.5f);
        return hub->isOpen(Screen::Vip) ? dynamic_cast<VipLayer*>(*hub->getScreenSlot(Screen::Vip)) : nullptr;
    }
    // A label that is missing and one that is invisible both read "<hidden>", which cannot be
    // mistaken for a figure such as "0".
    [[nodiscard]] static std::string figure(VipLayer* vip, const char* name) {
        auto* label = eng::ui::Helper::bind<eng::ui::TextAtlas>(vip->getRoot(), name);
        return label && label->isVisible() ? label->getString() : "<hidden>";
    }

    MainMenuScene* hub = nullptr;
};

TEST_F(VipLayerTest, ThePointsToTheNextLevelStandInTheMiddleOfTheirPlateInBothLanguages) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        // The pointer still refers to the previous language's launch; without the reset openVip()
        // would skip enterHub() and use the old hub.
        hub = nullptr;
        VipLayer* vip = openVip(0);
        ASSERT_NE(vip, nullptr) << language;
        auto* number = eng::ui::Helper::bind<eng::ui::TextAtlas>(vip->getRoot(), "AtlasLabel_paid");
        auto* plate = eng::ui::Helper::bind<eng::ui::ImageView>(vip->getRoot(), "Image_paid_bg");
        ASSERT_TRUE(number && plate) << language;
        ASSERT_EQ(number->getString(), "10") << language;
        EXPECT_NEAR(look::worldRect(number).getMidX(), look::worldRect(plate).getMidX(), 2) << language;
        EXPECT_NEAR(look::worldRect(number).getMidY(), look::worldRect(plate).getMidY(), 2) << language;
    }
}

TEST_F(VipLayerTest, PagesTurnBetweenOneAndTenAndShowTheirLines) {
    start("en");
    VipLayer* vip = openVip(0);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->getPage(), 1);
    EXPECT_EQ(figure(vip, "AtlasLabel_cur_lv"), "0");
    EXPECT_EQ(figure(vip, "AtlasLabel_paid"), "10");
    EXPECT_FALSE(vip->getLine(6)->isVisible());
    vip->PreLvButtonClicked(vip->getLeftButton(), TouchEventType::Ended);
    EXPECT_EQ(vip->getPage(), 1);
    // Nine presses lead from page 1 to page 10; the other three must change nothing.
    for (int i = 0; i < 12; ++i) vip->NextLvButtonClicked(vip->getRightButton(), TouchEventType::Ended);
    EXPECT_EQ(vip->getPage(), 10);
    EXPECT_EQ(figure(vip, "AtlasLabel_view_lv"), "10");
    EXPECT_EQ(vip->getLine(4)->getString(), "100% extra golds for winning.");
    EXPECT_TRUE(vip->getLine(7)->isVisible());
    EXPECT_EQ(figure(vip, "AtlasLabel_cur_lv"), "0") << "turning pages leaves the player's own level";

    // The upgrade button leads to the missions screen's long-term tab.
    vip->UpgradeButtonClicked(vip->getUpgradeButton(), TouchEventType::Ended);
    run(1);
    EXPECT_TRUE(hub->isOpen(Screen::Mission));
}

// 500 points are exactly the threshold of level 10. With no next level, the missing points are
// hidden and the upgrade button takes no touches.
TEST_F(VipLayerTest, TheTopLevelOpensOnItsPageWithTheUpgradeDone) {
    start("zh");
    VipLayer* vip = openVip(500);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->getPage(), 10);
    EXPECT_EQ(figure(vip, "AtlasLabel_cur_lv"), "10");
    EXPECT_EQ(figure(vip, "AtlasLabel_paid"), "<hidden>");
    EXPECT_FALSE(vip->getUpgradeButton()->isTouchEnabled());
    EXPECT_EQ(vip->getLine(2)->getString(), "竞技场次数增加10次");
}

TEST_F(VipLayerTest, APurchaseReportedWhileOpenIsGrantedByItsIndex) {
    start("en");
    // 60 points make level 3, which is also the page shown, and leave 40 to level 4 at 100.
    VipLayer* vip = openVip(60);
    ASSERT_NE(vip, nullptr);
    EXPECT_EQ(vip->getPage(), 3);
    EXPECT_EQ(figure(vip, "AtlasLabel_paid"), "40");
    // Diamonds and cards are noted before the purchases, so the checks measure what was added,
    // whatever the player started with.
    const int diamonds = player().getDiamond();
    const std::size_t cards = player().CardInBox.size();
    JniUtil::onAddPayment(4);
    JniUtil::onAddPayment(ShopLayer::kNewPlayerPack);
    // The purchases are reported from outside the screen; these frames let the open screen pick
    // them up and grant them.
    run(0.5f);
    // The two purchases together add 2 * 200 + 500 = 900 diamonds.
    EXPECT_EQ(player().getDiamond(), diamonds + 2 * 200 + 500);
    EXPECT_EQ(player().CardInBox.size(), cards + 1);
    // An empty list shows that both payments were used up, so neither is left to be granted again.
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0U);
    EXPECT_NE(hub->getCardRevealLayer(), nullptr);

    // Points earned elsewhere reach the open screen through the hub's refresh.
    player().VIPPoint = 100;
    hub->refreshUI();
    EXPECT_EQ(figure(vip, "AtlasLabel_cur_lv"), "4");
}

}  // namespace
