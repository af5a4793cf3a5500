#pragma once

#include <array>
#include <utility>
#include <vector>

#include "cloud/Networker.h"
#include "data/Player.h"
#include "engine/system/Clock.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/PopDialogParent.h"
#include "util/Util.h"

namespace eng {
class Object;
class Sprite;
namespace ui {
class Button;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The fifteen-day sign-in calendar. The profile's login counter names the day that is due; its reward is
/// claimed by a tap on that day's button, once per calendar day, and only through a login to the cloud
/// that counts a new server day. Coins and diamonds grow with the VIP level; card days grant a card and
/// show it in the card reveal. The hub opens the screen on its stack and rebuilds it on every opening.
class SignInLayer : public BackkeyInterface, public Networker, public PopDialogParent {
  public:
    enum RewardType { COIN = 0, DIAMOND = 1, CARD = 2 };
    using Reward = std::pair<RewardType, int>;

    static constexpr int kDays = 15;
    static constexpr const char* kLayoutFile = "UI/MainMenu/SignInLayer/SignInLayer_1.ExportJson";
    /// Tags of a day button's children: the grey cover, the signed tip, the reward figure, the select tip.
    static constexpr int kGrayTag = 1001;
    static constexpr int kSignedTipTag = 2001;
    static constexpr int kRewardTag = 5001;
    static constexpr int kSelectTipTag = 6001;
    /// Where the claimed mark sits on its day button.
    static constexpr eng::Vec2 kClaimedMarkPosition{76, 65};
    /// Above the grey cover and the signed tip.
    static constexpr int kClaimedMarkZ = 4;
    /// The z-orders of the notices and the reward dialog on the screen.
    static constexpr int kNoticeZ = 1;
    static constexpr int kFailureNoticeZ = 999;
    static constexpr int kDialogZ = 1;

    /// Whether the day of the month of the profile's last login (local time) is today's.
    [[nodiscard]] static bool LoggedInToday() {
        return eng::wallclock::local(Player::getInstance()->LoginTime).day == Util::getCurrentDay();
    }

    /// The reward of a day 1-15 (for a card, its stars).
    [[nodiscard]] static Reward rewardOfDay(int day);
    /// An amount of coins or diamonds with the bonus of a VIP level: a tenth more a level.
    [[nodiscard]] static int withVipBonus(int amount, int vipLevel);
    /// The (camp, kind) of the card a card day grants, by the login counter after the claiming login.
    [[nodiscard]] static std::pair<int, int> cardOfCounter(int counter);

    /// Registers the screen's factory with the hub.
    static void registerScreen();
    [[nodiscard]] static SignInLayer* create(bool claimedToday);

    void onEnter() override;
    void onExit() override;
    bool init() override;

    eng::Ref<eng::Node> createPopDialogContent() override;
    void popDialogOkButtonClicked() override;

    void buttonClickedCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void buttonCloseCallback(eng::Object* sender, eng::ui::TouchEventType type);
    void buttonVipCallback(eng::Object* sender, eng::ui::TouchEventType type);
    /// The reply of the claiming login.
    void cloudLoginCallback(bool success, void* payload);

    [[nodiscard]] int getCurrentDay() const { return m_nCurrentDay; }
    [[nodiscard]] bool isClaimedToday() const { return m_bSignedToday; }
    [[nodiscard]] eng::ui::Button* getDayButton(int day) const;
    [[nodiscard]] eng::ui::Button* getCloseButton() const { return m_pCloseButton; }
    [[nodiscard]] eng::ui::Button* getVipButton() const { return m_pVipButton; }

  protected:
    void closeByBackKey() override;

  private:
    void initRewardVector();
    void initWidgets();
    void initDay(eng::ui::Widget* root, int day);
    void loginCallback();
    void handleGetReward(bool reveal);
    void grantCard(int stars, bool reveal);
    void showDayTipToast(int day);
    void showButtonSelectTipAction(eng::ui::Button* button);
    void showGetCoinPopDialog();
    void showGetDiamondPopDialog();
    void addClaimedMark(eng::ui::Button* button);

    std::vector<Reward> m_rewards;
    int m_nCurrentDay = 1;
    bool m_bSignedToday = false;
    eng::ui::Button* m_pLastButton = nullptr;
    bool m_bDiamondDialog = false;
    int m_nShownAmount = 0;
    eng::ui::Button* m_pCloseButton = nullptr;
    eng::ui::Button* m_pVipButton = nullptr;
    std::vector<eng::ui::Button*> m_dayButtons;
};
