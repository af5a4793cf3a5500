/*
 * Shows the daily sign-in calendar and pays the reward of the current day once a network login has
 * confirmed it. Building reads the login counter and the claimed flag to mark each day as past,
 * claimed or open. A tap on the open day starts the login; its reply runs through
 * cloudLoginCallback and loginCallback to handleGetReward, which pays, saves and reports. The
 * login moves the profile's counter on while m_nCurrentDay keeps the value read at building, so
 * the two differ by one during a claim and each is used on purpose. Coins and diamonds are then
 * confirmed in a dialog whose content this layer supplies, while cards go to the card drawing
 * code.
 */
#include "rewards/SignInLayer.h"

#include <string>

#include "battle/Unit.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/DailyMission.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/CardShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/ToastLayer.h"

namespace {

using eng::ui::Button;
using eng::ui::TouchEventType;

constexpr const char* kClaimSound = "Audio/MainMenu/draw_card";
constexpr const char* kInsetFrame = "small_dlg_bg_3.png";
constexpr eng::Vec2 kInsetPosition{479, 295};
constexpr float kInsetScaleX = 2.07f;
constexpr float kInsetScaleY = 1.15f;
constexpr const char* kClaimedFrame = "sign_in_has_get.png";
constexpr const char* kSelectTipFrame = "sign_in_select_tip.png";
constexpr float kSelectFadeSeconds = 0.5f;
constexpr int kFrameOffset = -2;
constexpr float kRewardSpacing = -2;
const eng::Color4B kDayShadow{104, 58, 21, 255};
constexpr eng::Size kDayShadowOffset{1, -1};
constexpr int kCardLevel = 1;

Player& player() {
    return *Player::getInstance();
}

// English art has the same frame name with a prefix: "sign_in_has_get.png" becomes
// "en_sign_in_has_get.png".
std::string languageFrame(const char* frame) {
    return Util::sUseEnglish ? std::string("en_") + frame : std::string(frame);
}

/// The centre of the visible area in the space of a screen, wherever the hub has put it.
eng::Vec2 visibleCentre(const eng::Node* screen) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size size = director->getVisibleSize();
    const eng::Vec2 origin = director->getVisibleOrigin();
    // Toasts are placed as children of the screen, so its own position is taken off: with the
    // visible centre at 480 and the screen at x = 100, the result is x = 380.
    return {origin.x + size.width / 2 - screen->getPositionX(),
            origin.y + size.height / 2 - screen->getPositionY()};
}

/// Where the reward figure moves in English: the card days' "1" sits lower, the five-star and four-star
/// cards' slightly left, the longer amounts further left.
eng::Vec2 englishRewardShift(int day) {
    // These cases repeat the card days of rewardOfDay: 2, 3 and 5 give three stars, 7 five and 15
    // four. A card day moved in that table must move here too.
    switch (day) {
        case 2:
        case 3:
        case 5:
            return {0, -2};
        case 7:
        case 15:
            return {-5, 0};
        default:
            return {-10, 0};
    }
}

}  // namespace

// ----- Rules -----

SignInLayer::Reward SignInLayer::rewardOfDay(int day) {
    // The second value is an amount for COIN and DIAMOND but a star count for CARD. Day 1 sits at
    // index 0.
    static const std::array<Reward, kDays> kTable{{
        {COIN, 1000},
        {CARD, 3},
        {CARD, 3},
        {DIAMOND, 50},
        {CARD, 3},
        {DIAMOND, 50},
        {CARD, 5},
        {DIAMOND, 50},
        {COIN, 2000},
        {DIAMOND, 60},
        {COIN, 2500},
        {DIAMOND, 70},
        {COIN, 3000},
        {DIAMOND, 80},
        {CARD, 4},
    }};
    // A day outside the calendar yields zero coins, so a login counter beyond the last day never
    // indexes past the table.
    if (day < 1 || day > kDays)
        return {COIN, 0};
    return kTable[static_cast<std::size_t>(day - 1)];
}

// Each VIP level adds a tenth: 50 diamonds at level 3 give 50 * 13 / 10 = 65. The division drops
// any remainder, but the coin and diamond amounts in the table are multiples of ten and divide
// exactly. Multiplying first matters, since (10 + 3) / 10 alone would be 1.
int SignInLayer::withVipBonus(int amount, int vipLevel) {
    // In whole numbers: a float tenth per level rounds some amounts one short.
    if (vipLevel <= 0)
        return amount;
    return amount * (10 + vipLevel) / 10;
}

std::pair<int, int> SignInLayer::cardOfCounter(int counter) {
    // The counter is read after the login has moved it on, so each case is the card day plus one:
    // 3, 4, 6 and 8 stand for days 2, 3, 5 and 7. Day 15 arrives as 16 and takes the default. A
    // change of card days in rewardOfDay needs the matching change here.
    switch (counter) {
        case 3:
            return {Unit::UNIT_CAMP_SHOOTER, 5};
        case 4:
            return {Unit::UNIT_CAMP_CHARIOT, 4};
        case 6:
            return {Unit::UNIT_CAMP_CHARIOT, 6};
        case 8:
            return {Unit::UNIT_CAMP_FOOTMAN, 3};
        default:
            return {Unit::UNIT_CAMP_RIDER, 6};
    }
}

// ----- Building -----

void SignInLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* { return create(args.flag); };
    // The hub's back action runs the same path as a finished tap on the close button; the callback
    // ignores its sender, so null will do.
    factory.back = [](eng::Layer* layer) {
        static_cast<SignInLayer*>(layer)->buttonCloseCallback(nullptr, TouchEventType::Ended);
    };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::SignIn, std::move(factory));
}

SignInLayer* SignInLayer::create(bool claimedToday) {
    auto* layer = new (std::nothrow) SignInLayer();
    if (!layer)
        return nullptr;
    // The flag must be in place before init, because initDay reads it to choose between the
    // claimed mark and the blinking tip.
    layer->m_bSignedToday = claimedToday;
    if (!layer->init()) {
        // A failed layer has not been passed to autorelease yet, so it is deleted directly here.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void SignInLayer::onEnter() {
    BackkeyInterface::onEnter();
}

void SignInLayer::onExit() {
    BackkeyInterface::onExit();
}

bool SignInLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    initRewardVector();
    initWidgets();
    // initWidgets assigns m_pCloseButton as its very last step, so a null here means that building
    // stopped early.
    return m_pCloseButton != nullptr;
}

void SignInLayer::initRewardVector() {
    m_rewards.clear();
    for (int day = 1; day <= kDays; ++day) m_rewards.push_back(rewardOfDay(day));
}

void SignInLayer::initWidgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return;
    addChild(root);
    setContentSize(root->getContentSize());
    addCommonFrame(root->getLocalZOrder(), true, true, kFrameOffset);
    using eng::ui::Helper;
    using eng::ui::Widget;
    auto* close = Helper::bind<Button>(root, "Button_close");
    m_pVipButton = Helper::bind<Button>(root, "Button_vip");
    if (!close || !m_pVipButton)
        return;
    close->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { buttonCloseCallback(sender, type); });
    m_pVipButton->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { buttonVipCallback(sender, type); });
    // Taken once and not refreshed after the login, so that handleGetReward can still look up the
    // day being claimed.
    m_nCurrentDay = player().LoginCounter;
    // Sized before the loop because initDay writes by index; a day whose button is missing keeps a
    // null entry.
    m_dayButtons.assign(kDays, nullptr);
    for (int day = 1; day <= kDays; ++day) initDay(root, day);
    // The parchment inset lies over the layout's backdrop and under the days.
    if (eng::Sprite* inset = eng::Sprite::createWithSpriteFrameName(kInsetFrame)) {
        inset->setPosition(kInsetPosition);
        inset->setScale(kInsetScaleX, kInsetScaleY);
        root->addChild(inset);
    }
    if (Util::sUseEnglish) {
        if (auto* title = Helper::bind<eng::ui::ImageView>(root, "Image_title"))
            title->loadTexture("en_sign_in_title.png");
        for (int day = 1; day <= kDays; ++day) {
            auto* text = Helper::bind<eng::ui::ImageView>(root, "Image_reward_text_" + Util::TtoS(day));
            if (!text)
                continue;
            const RewardType type = rewardOfDay(day).first;
            text->loadTexture(type == COIN      ? "en_sign_in_coin.png"
                              : type == DIAMOND ? "en_sign_in_diamond.png"
                                                : "sign_in_card_text.png");
        }
        // The VIP screen's upgrade picture, pressed too, so that no Chinese caption shows in English.
        m_pVipButton->loadTextureNormal("en_buy_vip_button.png");
        m_pVipButton->loadTexturePressed("en_buy_vip_button.png");
    }
    m_pCloseButton = close;
}

// Marks one day against the counter. With the counter at 4 and nothing claimed today, days 1 to 3
// are grayed and day 4 blinks. With today's reward already claimed, day 3 also carries the claimed
// mark and day 4 waits without a tip. Missing pictures or labels are skipped, but without its
// button the day gets no marks or listener.
void SignInLayer::initDay(eng::ui::Widget* root, int day) {
    using eng::ui::Helper;
    const std::string n = Util::TtoS(day);
    const bool past = day < m_nCurrentDay;
    if (auto* gray = Helper::bind<eng::ui::ImageView>(root, "Image_gray_" + n)) {
        // loginCallback later looks up the gray cover and the signed tip by these tags among the
        // children of the day button.
        gray->setTag(kGrayTag);
        gray->setVisible(past);
    }
    if (auto* signedTip = Helper::bind<eng::ui::ImageView>(root, "Image_signed_tip_" + n)) {
        signedTip->setTag(kSignedTipTag);
        signedTip->setVisible(past);
    }
    if (auto* reward = Helper::bind<eng::ui::TextAtlas>(root, "AtlasLabel_reward_" + n)) {
        reward->setTag(kRewardTag);
        reward->setSpacing(kRewardSpacing);
        const Reward entry = rewardOfDay(day);
        // A card day shows one card; its table value is the star count and would read as an
        // amount.
        reward->setString(entry.first == CARD ? "1" : Util::TtoS(entry.second));
        if (Util::sUseEnglish)
            reward->setPosition(reward->getPosition() + englishRewardShift(day));
    }
    if (auto* label = Helper::bind<eng::ui::Text>(root, "Label_day_" + n)) {
        label->enableShadow(kDayShadow, kDayShadowOffset);
        if (Util::sUseEnglish)
            label->setString("Day " + n);
    }
    auto* button = Helper::bind<Button>(root, "Button_day_" + n);
    if (!button)
        return;
    button->setTag(day);
    m_dayButtons[static_cast<std::size_t>(day - 1)] = button;
    if (past)
        button->setTouchEnabled(false);
    // The counter already points at the next day once today's claim is done, so the day claimed
    // today is the one before it.
    if (day == m_nCurrentDay - 1 && m_bSignedToday) {
        addClaimedMark(button);
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            hub->clearSignInTip();
    }
    if (day == m_nCurrentDay && !m_bSignedToday)
        showButtonSelectTipAction(button);
    button->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { buttonClickedCallback(sender, type); });
}

// Gives null for a day out of range, and also for a day whose button the layout lacks.
Button* SignInLayer::getDayButton(int day) const {
    if (day < 1 || day > static_cast<int>(m_dayButtons.size()))
        return nullptr;
    return m_dayButtons[static_cast<std::size_t>(day - 1)];
}

void SignInLayer::addClaimedMark(Button* button) {
    if (eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName(languageFrame(kClaimedFrame))) {
        mark->setPosition(kClaimedMarkPosition);
        button->addChild(mark, kClaimedMarkZ);
    }
}

void SignInLayer::showButtonSelectTipAction(Button* button) {
    eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName(kSelectTipFrame);
    if (!tip)
        return;
    const eng::Size size = button->getContentSize();
    tip->setPosition(size.width / 2, size.height / 2);
    // One blink lasts a second, half fading out and half fading in, and repeats until
    // loginCallback removes the tip by its tag.
    tip->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::FadeOut::create(kSelectFadeSeconds), eng::FadeIn::create(kSelectFadeSeconds))));
    button->addChild(tip, 1, kSelectTipTag);
}

// ----- Taps -----

void SignInLayer::buttonClickedCallback(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    auto* button = dynamic_cast<Button*>(sender);
    if (!button)
        return;
    m_pLastButton = button;
    const int day = button->getTag();
    // Only the day the counter stands at can start a claim, and only while today's is open. After
    // day 4 is claimed and the counter reads 5, a tap on day 5 gets the notice instead.
    if (day == player().LoginCounter && !m_bSignedToday)
        cloudLogin([this](bool ok, void* payload) { cloudLoginCallback(ok, payload); }, this);
    else
        showDayTipToast(day);
}

void SignInLayer::cloudLoginCallback(bool success, void* /*payload*/) {
    // Both conditions are needed: a login that succeeds without opening a new day pays nothing and
    // ends in the same notice as a failed one.
    if (success && player().isNewLoginDay) {
        loginCallback();
        return;
    }
    Util::showToastLayer(this, kFailureNoticeZ, visibleCentre(this), ToastLayer::CONNECT_TO_NET_FAILED);
}

void SignInLayer::loginCallback() {
    // A second reply for the same claim (a late duplicate) finds the day taken and pays nothing.
    if (!m_pLastButton || m_bSignedToday)
        return;
    m_pLastButton->removeChildByTag(kSelectTipTag);
    m_pLastButton->setTouchEnabled(false);
    if (eng::Node* gray = m_pLastButton->getChildByTag(kGrayTag))
        gray->setVisible(true);
    if (eng::Node* signedTip = m_pLastButton->getChildByTag(kSignedTipTag))
        signedTip->setVisible(true);
    addClaimedMark(m_pLastButton);
    // Sets m_bSignedToday, which the guard at the top tests on the next reply.
    handleGetReward(true);
    Util::playSound(kClaimSound);
}

// Records the claim, resets what a new day renews, pays, then refreshes the hub and saves. The
// payment has to come before the refresh and the save, so that the hub shows the new totals and
// the profile keeps them together with the claim day.
void SignInLayer::handleGetReward(bool reveal) {
    Player& me = player();
    me.GetSignInRewardDay = Util::getCurrentDay();
    m_bSignedToday = true;
    CardShopLayer::m_nRefreshPrice = 0;
    Player::saveFreeRefresh();
    me.Recommend = false;
    // The mission list may be too short or hold an empty slot, so both are checked before the
    // entry is touched.
    if (me.Mission.size() > DailyMission::SHARE && me.Mission[DailyMission::SHARE])
        me.Mission[DailyMission::SHARE]->claimed = false;
    const Reward entry = rewardOfDay(m_nCurrentDay);
    // Kept in a member because the dialog asks for its content through createPopDialogContent. Day
    // 4 at VIP level 2 shows and pays 50 * 12 / 10 = 60 diamonds. Card days ignore this figure, as
    // the bonus must not raise a star count.
    m_nShownAmount = withVipBonus(entry.second, VipLayer::getCurVipLv());
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // Without a hub or its resource bar only the animation is left out; the reward is still paid.
    ResourceShowLayer* bar = hub ? hub->getResourceShowLayer() : nullptr;
    switch (entry.first) {
        case COIN:
            if (bar)
                bar->showScaleAction(bar->getCoinLabel());
            me.updateCoin(m_nShownAmount);
            showGetCoinPopDialog();
            break;
        case DIAMOND:
            if (bar)
                bar->showScaleAction(bar->getDiamondLabel());
            me.updateDiamond(m_nShownAmount);
            showGetDiamondPopDialog();
            break;
        case CARD:
            grantCard(entry.second, reveal);
            break;
    }
    if (hub) {
        hub->refreshUI();
        hub->clearSignInTip();
    }
    me.save2Flash();
    // The day just claimed, not the counter that the login has already moved on.
    JniUtil::awardClaimed(m_nCurrentDay);
    JniUtil::eventLog("SIGNIN", "DAY", Util::TtoS(m_nCurrentDay));
}

void SignInLayer::grantCard(int stars, bool reveal) {
    // The stars come from the calendar table, while camp and kind come from the moved-on counter:
    // claiming day 2 reads counter 3 and gives a three-star shooter of kind 5. Passing
    // m_nCurrentDay instead would pick the wrong card.
    const auto [camp, kind] = cardOfCounter(player().LoginCounter);
    DrawCardEffectLayer::grantDrawnCard(camp, kind, kCardLevel, stars, reveal);
}

void SignInLayer::showDayTipToast(int day) {
    Util::showToastLayer(this, kNoticeZ, visibleCentre(this), "", false,
                         "Login " + Util::TtoS(day) + " days to get this reward! Need network access!");
}

void SignInLayer::showGetCoinPopDialog() {
    // Set before the dialog is opened, since createPopDialogContent chooses between coins and
    // diamonds by this flag.
    m_bDiamondDialog = false;
    Util::showPopDialog(this, this, kDialogZ, PopDialogLayer::OK_ONLY);
}

void SignInLayer::showGetDiamondPopDialog() {
    m_bDiamondDialog = true;
    Util::showPopDialog(this, this, kDialogZ, PopDialogLayer::OK_ONLY);
}

eng::Ref<eng::Node> SignInLayer::createPopDialogContent() {
    return PopDialogContentFactory::createContent(
        m_bDiamondDialog ? PopDialogContentFactory::GET_DIAMOND : PopDialogContentFactory::GET_COIN,
        m_nShownAmount);
}

// Nothing is left to do on OK: handleGetReward has paid before the dialog opens, so leaving it in
// any way loses nothing.
void SignInLayer::popDialogOkButtonClicked() {}

void SignInLayer::buttonCloseCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->hideSignInLayer();
    Util::playSound(kBackSound);
}

void SignInLayer::buttonVipCallback(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu) {
        // The pointer is a local copy, so opening the VIP screen does not rely on this layer once
        // it has been hidden.
        hub->hideSignInLayer();
        hub->showVipLayer();
    }
}

void SignInLayer::closeByBackKey() {
    buttonCloseCallback(nullptr, TouchEventType::Ended);
}
