/*
 * Checks the daily sign-in rewards first as plain rules on static functions, then through the
 * running hub. The hub tests open the sign-in screen, tap a day and compare the player's coins,
 * diamonds, cards and LoginCounter with the values from before the tap. LoginCounter ties the
 * steps together: it names the day that is due, and a paid claim moves it on. One hub run has the
 * service and steps its clock a day at a time; the other has none and expects the tap to pay
 * nothing.
 */
#include <algorithm>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "rewards/SignInLayer.h"
#include "shop/CardShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace {

using look::worldRect;
using Screen = MainMenuScene::Screen;

Player& player() {
    return *Player::getInstance();
}

// The rows fit amount * (10 + vip) / 10 in integers: 80 at VIP 3 is 1040 / 10 = 104, and 70 at VIP
// 7 is 1190 / 10 = 119.
TEST(SignInRules, TheVipBonusIsATenthALevelInWholeNumbers) {
    struct Case {
        int amount, vip, paid;
    };
    // 3000 at VIP 3 is where a float tenth came out one short.
    const Case cases[] = {{1000, 0, 1000}, {1000, 3, 1300}, {80, 3, 104},
                          {3000, 3, 3900}, {70, 7, 119},    {50, 1, 55}};
    for (const Case& c : cases)
        EXPECT_EQ(SignInLayer::withVipBonus(c.amount, c.vip), c.paid) << c.amount << " at VIP " << c.vip;
}

TEST(SignInRules, CardDaysGiveTheirFiveCardsByTheCounterAfterTheClaim) {
    struct Case {
        int day, stars, camp, kind;
    };
    const Case cases[] = {{2, 3, Unit::UNIT_CAMP_SHOOTER, 5},
                          {3, 3, Unit::UNIT_CAMP_CHARIOT, 4},
                          {5, 3, Unit::UNIT_CAMP_CHARIOT, 6},
                          {7, 5, Unit::UNIT_CAMP_FOOTMAN, 3},
                          {15, 4, Unit::UNIT_CAMP_RIDER, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(SignInLayer::rewardOfDay(c.day), SignInLayer::Reward(SignInLayer::CARD, c.stars)) << c.day;
        // cardOfCounter takes the counter as it stands once the day is paid, not the day itself:
        // day 2 asks with 3, and the last day asks with 1 because the counter wraps.
        const int counterAfter = c.day == SignInLayer::kDays ? 1 : c.day + 1;
        EXPECT_EQ(SignInLayer::cardOfCounter(counterAfter), std::make_pair(c.camp, c.kind)) << c.day;
    }
}

class SignInLayerTest : public HubLookTest {
  protected:
    // Gives null when the hub did not open the screen, so callers assert on the pointer first. The
    // caller decides claimedToday; it is not worked out here.
    SignInLayer* open(bool claimedToday) {
        hub->showSignInLayer(claimedToday);
        run(1);
        return hub->isOpen(Screen::SignIn) ? dynamic_cast<SignInLayer*>(*hub->getScreenSlot(Screen::SignIn))
                                           : nullptr;
    }
    void close() {
        hub->hideSignInLayer();
        run(1);
    }
    // Taps the middle of the node where it lies at this moment. The callers take an empty string
    // as a tap that went through.
    std::string tapNode(eng::Node* node) {
        const eng::Rect r = worldRect(node);
        return tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    /// Taps the day and waits for the login's reply; a card day's reveal is closed again.
    void claim(SignInLayer* screen, int day) {
        // A failed ASSERT leaves just this helper, not the test that called it, so the test's own
        // checks still run afterwards.
        ASSERT_EQ(tapNode(screen->getDayButton(day)), "");
        run(1);
        // Coin and diamond days raise no reveal, so there is nothing to close.
        if (!hub->getCardRevealLayer())
            return;
        run(5);
        const eng::Size size = eng::Director::getInstance()->getVisibleSize();
        ASSERT_EQ(tap(size.width / 2, size.height * 0.9f), "");
        run(1);
    }
    [[nodiscard]] std::string noticeText() const {
        auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
        return notice ? notice->getText() : std::string();
    }
    /// The host calls since the last look, and how many of them carry the argument.
    [[nodiscard]] nlohmann::json takeCalls() { return nlohmann::json::parse(driver().takeCallsJson()); }
    // The whole string must match, so "1" does not count "SIGNIN DAY 1". A call without an
    // argument reads as empty instead of throwing.
    [[nodiscard]] static int count(const nlohmann::json& calls, const std::string& argument) {
        return static_cast<int>(std::ranges::count_if(
            calls, [&](const nlohmann::json& call) { return call.value("argument", "") == argument; }));
    }
    /// Moves the wall clock, and with it the service's, one day on.
    std::string nextDay() {
        std::ostringstream out;
        return driver().execute(drive::Command{0, "clock", {"86400"}}, out);
    }
    // A missing child and a hidden one both give false. Where a test needs the child to be gone,
    // it compares getChildByTag with nullptr instead.
    static bool shows(eng::ui::Button* button, int tag) {
        eng::Node* child = button->getChildByTag(tag);
        return child && child->isVisible();
    }
    // The mark is recognised by its exact position among the button's children, so moving it
    // without kClaimedMarkPosition makes this false.
    static bool hasClaimedMark(eng::ui::Button* button) {
        return std::ranges::any_of(button->getChildren(), [](const auto& child) {
            return child->getPosition() == SignInLayer::kClaimedMarkPosition;
        });
    }

    MainMenuScene* hub = nullptr;
};

TEST_F(SignInLayerTest, TheCalendarIsFollowedOverThirtyOneDaysOfTheServiceClock) {
    start("en", 1136, 640, "local");
    ASSERT_NE(hub = enterHub(), nullptr);
    run(1);
    ASSERT_EQ(player().LoginCounter, 1) << "the first launch registers with the service";
    // The price table is indexed from zero, so entry 2 is the threshold of VIP 3, as the next line
    // confirms.
    player().VIPPoint = VipLayer::VIP_PRICE[2];
    ASSERT_EQ(VipLayer::getCurVipLv(), 3);
    (void)driver().takeCallsJson();

    // Day 1 is due at once: 1000 coins and 30 % more at VIP 3.
    SignInLayer* screen = open(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(shows(screen->getDayButton(1), SignInLayer::kSelectTipTag));
    shot("sign_in_due");
    int coins = player().getCoin();
    claim(screen, 1);
    shot("sign_in_claimed");
    EXPECT_EQ(player().getCoin(), coins + 1300);
    EXPECT_EQ(player().LoginCounter, 2);
    EXPECT_EQ(player().GetSignInRewardDay, Util::getCurrentDay());
    EXPECT_EQ(CardShopLayer::m_nRefreshPrice, 0) << "the recruit board's next refresh is free";
    nlohmann::json calls = takeCalls();
    EXPECT_EQ(count(calls, "1"), 1) << "awardClaimed carries the day just claimed";
    EXPECT_EQ(count(calls, "SIGNIN DAY 1"), 1);
    eng::ui::Button* first = screen->getDayButton(1);
    EXPECT_TRUE(shows(first, SignInLayer::kGrayTag));
    EXPECT_TRUE(shows(first, SignInLayer::kSignedTipTag));
    EXPECT_TRUE(hasClaimedMark(first));
    EXPECT_EQ(first->getChildByTag(SignInLayer::kSelectTipTag), nullptr);

    // A second login the same day counts nothing: the next day's tap only tips.
    coins = player().getCoin();
    // The handler is called directly, so the result does not depend on whether the button of a day
    // not yet due accepts touches.
    screen->buttonClickedCallback(screen->getDayButton(2), eng::ui::TouchEventType::Ended);
    run(1);
    EXPECT_EQ(noticeText(), "Login 2 days to get this reward! Need network access!");
    EXPECT_EQ(player().LoginCounter, 2);
    close();
    run(3);

    // Reopened on the day of the claim: the mark is on the day before the counter, no day is due.
    screen = open(Util::getCurrentDay() == player().GetSignInRewardDay);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isClaimedToday());
    EXPECT_TRUE(hasClaimedMark(screen->getDayButton(1)));
    EXPECT_EQ(screen->getDayButton(2)->getChildByTag(SignInLayer::kSelectTipTag), nullptr);
    close();

    // Thirty more days: each pays its own reward once, card days add their card, day 15 wraps to 1.
    for (int n = 2; n <= 31; ++n) {
        ASSERT_EQ(nextDay(), "");
        run(1);
        const int day = player().LoginCounter;
        // The claims go round the calendar: with 15 days, n = 15 gives 14 % 15 + 1 = 15, n = 16
        // gives 1 again, and n = 31 gives 1 for the third time.
        ASSERT_EQ(day, (n - 1) % SignInLayer::kDays + 1) << "on day " << n;
        screen = open(Util::getCurrentDay() == player().GetSignInRewardDay);
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(screen->isClaimedToday()) << "on day " << n;
        coins = player().getCoin();
        const int diamonds = player().getDiamond();
        const std::size_t cards = player().CardInBox.size();
        claim(screen, day);
        const auto [type, amount] = SignInLayer::rewardOfDay(day);
        // A day pays one kind of reward, so the coin difference must be exactly 0 on diamond and
        // card days. At VIP 3 the bonus is amount * 13 / 10, as in the rule test.
        EXPECT_EQ(player().getCoin() - coins, type == SignInLayer::COIN ? amount * 13 / 10 : 0)
            << "day " << day;
        EXPECT_EQ(player().getDiamond() - diamonds, type == SignInLayer::DIAMOND ? amount * 13 / 10 : 0)
            << "day " << day;
        ASSERT_EQ(player().CardInBox.size(), cards + (type == SignInLayer::CARD ? 1 : 0)) << "day " << day;
        if (type == SignInLayer::CARD) {
            const Card& card = *player().CardInBox.back();
            // The claim has already moved LoginCounter on, so this is the counter after the claim
            // that cardOfCounter expects.
            const auto [camp, kind] = SignInLayer::cardOfCounter(player().LoginCounter);
            ASSERT_TRUE(card.prototype);
            EXPECT_EQ(card.prototype->getCamp(), camp) << "day " << day;
            EXPECT_EQ(card.prototype->getIndex(), kind) << "day " << day;
            EXPECT_EQ(card.stars, amount) << "the stars take no VIP bonus";
        }
        EXPECT_EQ(player().LoginCounter, day == SignInLayer::kDays ? 1 : day + 1);
        // Taking the calls in each pass empties the log, so day 1 at n = 16 is not counted
        // together with day 1 at n = 31.
        calls = takeCalls();
        EXPECT_EQ(count(calls, Util::TtoS(day)), 1) << "day " << day;
        EXPECT_EQ(count(calls, "SIGNIN DAY " + Util::TtoS(day)), 1) << "day " << day;
        close();
        run(3);
    }
}

TEST_F(SignInLayerTest, WithoutTheServiceTheDayStaysDueAndTheBackKeyCloses) {
    // Started without the "local" argument of the test above, so no login registers and
    // LoginCounter stays 0.
    start("zh");
    ASSERT_NE(hub = enterHub(), nullptr);
    // Never registered: no day is due, every tap tips.
    ASSERT_EQ(player().LoginCounter, 0);
    SignInLayer* screen = open(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getDayButton(1)->getChildByTag(SignInLayer::kSelectTipTag), nullptr);
    screen->buttonClickedCallback(screen->getDayButton(1), eng::ui::TouchEventType::Ended);
    run(0.5f);
    EXPECT_EQ(noticeText(), "Login 1 days to get this reward! Need network access!");
    close();
    run(3);

    // Setting the counter by hand makes day 3 due although no service answers: days 1 and 2 count
    // as claimed, and the tap on day 3 has to be refused.
    player().LoginCounter = 3;
    const int coins = player().getCoin();
    const std::size_t cards = player().CardInBox.size();
    screen = open(false);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->getDayButton(2)->isTouchEnabled());
    EXPECT_TRUE(shows(screen->getDayButton(2), SignInLayer::kGrayTag));
    ASSERT_TRUE(shows(screen->getDayButton(3), SignInLayer::kSelectTipTag));
    ASSERT_EQ(tapNode(screen->getDayButton(3)), "");
    run(1);
    EXPECT_EQ(noticeText(), TextTable::text(ToastLayer::CONNECT_TO_NET_FAILED));
    shot("sign_in_refused");
    EXPECT_EQ(player().LoginCounter, 3);
    // A refused claim must not record a reward day, or the screen would take the day as claimed
    // when it is next opened.
    EXPECT_EQ(player().GetSignInRewardDay, -1);
    EXPECT_EQ(player().getCoin(), coins);
    EXPECT_EQ(player().CardInBox.size(), cards);
    EXPECT_TRUE(shows(screen->getDayButton(3), SignInLayer::kSelectTipTag)) << "the day stays due";
    EXPECT_EQ(backKey(), "");
    run(1);
    EXPECT_FALSE(hub->isOpen(Screen::SignIn));
}

}  // namespace
