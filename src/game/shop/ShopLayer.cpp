/*
 * Fills the store from its layout, turns presses into payment requests and shows the purchases the
 * host reports back. A press on a pack records the choice and goes through choosePack, which pays
 * at once or, for a direct request left in s_nDirectPayNum, opens a confirm dialog that calls back
 * into this class for its content and its OK. Sending a payment changes no balance here: update
 * polls for a grant, and award4Payment then refreshes the labels and the hub. s_eBuyType decides
 * what a dialog shows and does, so it has to be set before one is opened.
 */
#include "shop/ShopLayer.h"

#include <charconv>
#include <string>

#include "cards/CardView.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/VipLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::Text;
using eng::ui::TextAtlas;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;
using Content = PopDialogContentFactory::PopDialogType;

// The last choice, kept in s_eBuyType. It selects the dialog's content in createPopDialogContent
// and the effect of its OK button; BUY_MONTH_CARD has no dialog content, as that choice goes to
// the gift panel.
enum BuyType { BUY_DIAMOND = 0, BUY_COIN = 1, BUY_MONTH_CARD = 2, BUY_GAIN_VIP = 4 };

constexpr int kDialogZ = 1;
constexpr int kNoticeZ = 1;
constexpr int kMarkerZ = 2;
constexpr int kMonthCardCost = 9;
constexpr int kMonthCardDiamonds = 300;
// Already the price to show, unlike the pack costs, from which shownPrice takes a cent. The cent
// is therefore added back before the call: 9.99 + 0.01 - 0.01 gives $9.99.
constexpr double kMonthCardShownPrice = 9.99;
constexpr double kCentsOff = 0.01;
// Must stay equal to GiftBagLayer::MONTH_CARD, the type the panel is created with.
constexpr int kMonthCardPanel = 2;
constexpr float kConfirmDelay = 0.1f;
constexpr float kScrollToCoins = 0.01f;
constexpr float kPulseScale = 1.05f;
constexpr float kPulseTime = 0.3f;
constexpr float kVipFontSize = 18;
constexpr float kBalanceFontSize = 32;
constexpr float kPriceFontSize = 24;
constexpr float kMonthFontSize = 30;
constexpr float kDiamondSpacing = -4;
constexpr float kCoinSpacing = -6;
constexpr float kChineseAmountShift = 25;
const eng::Vec2 kPriceShift{-20, 2};
const eng::Vec2 kMonthPriceShift{-15, 2};
const eng::Color4B kVipColour{115, 204, 255, 255};
const eng::Color4B kOutline{0, 0, 0, 255};
const eng::Vec2 kFreeNoticeAt{480, 320};
/// The VIP progress in the VIP button's info node; English moves it right of its picture.
const eng::Vec2 kVipProgressAt{65, -25};
constexpr float kEnglishVipProgressShift = 20;
/// The English VIP line: its pictures and the two level digits in the VIP button's info node.
constexpr const char* kVipDigits = "Game/card_mine_cost_atlas.png";
constexpr float kVipDigitWidth = 24, kVipDigitHeight = 31;
constexpr float kVipDigitScale = 0.6f;
const eng::Vec2 kCurrentVipAt{0, 19};
const eng::Vec2 kVipLevelAt{36, 15};
const eng::Vec2 kNextVipAt{-16, -11};
const eng::Vec2 kVipPointAt{-45, -25};
const eng::Vec2 kMonthDiamondsAt{0, 43};

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kPayEvent = "MainMenuPay";

/// The English pictures of the layout's Chinese ones.
constexpr std::array<std::pair<const char*, const char*>, 13> kEnglishPictures = {{
    {"Image_title", "en_shop_title.png"},
    {"Shop_FirstPurchImage", "en_shop_doubleLabel.png"},
    {"Image_increase_20", "en_shop_increase20.png"},
    {"Image_increase_20_2", "en_shop_increase20.png"},
    {"Image_increase_30", "en_shop_increase30.png"},
    {"Image_increase_30_2", "en_shop_increase30.png"},
    {"Image_increase_40", "en_shop_increase40.png"},
    {"Image_increase_40_2", "en_shop_increase40.png"},
    {"Image_monthly_reward", "en_shop_monthIntro.png"},
    {"Image_mc_price", "en_shop_rmb.png"},
    {"Image_free", "en_shop_free.png"},
    {"Image_buy_free", "en_shop_get.png"},
    {"Shop_MonthCardTitle", "en_shop_monthcard.png"},
}};

Player& player() {
    return *Player::getInstance();
}

MainMenuScene* hub() {
    return MainMenuScene::s_ptrMainMenu;
}

/// "$" and the price less a cent, in the shortest form: 2 reads $1.99.
std::string shownPrice(double dollars) {
    std::array<char, 32> digits{};
    // Going through float rounds off the tiny error a double subtraction can leave, and to_chars
    // then writes the fewest digits that read back as that float. Zeros are not padded: 1.51 would
    // read $1.5.
    const auto price = static_cast<float>(dollars - kCentsOff);
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), price);
    return "$" + (error == std::errc{} ? std::string(digits.data(), end) : std::to_string(price));
}

eng::Vec2 visibleCentreIn(const eng::Node* node) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director->getVisibleSize();
    return node->convertToNodeSpace(director->getVisibleOrigin() +
                                    eng::Vec2(visible.width / 2, visible.height / 2));
}

void useSharedFont(Text* text, float size) {
    if (!text)
        return;
    text->setFontName(GameConstants::FONT_RESOURCE);
    text->setFontSize(size);
}

}  // namespace

// ----- The screen -----

void ShopLayer::registerScreen() {
    // Hands the hub three hooks. The back and refresh hooks cast without a check, so the hub must
    // call them with a layer that this factory created.
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    factory.back = [](eng::Layer* layer) {
        // Back follows the same path as the close button. Ended is passed because the callback
        // ignores other touch types, and the null sender is never read.
        static_cast<ShopLayer*>(layer)->shopCloseButtonCallBack(nullptr, TouchEventType::Ended);
    };
    factory.refresh = [](eng::Layer* layer) { static_cast<ShopLayer*>(layer)->refreshShopLayer(); };
    MainMenuScene::setScreenFactory(Screen::Shop, std::move(factory));
}

ShopLayer* ShopLayer::create() {
    return eng::create<ShopLayer>();
}

bool ShopLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    initWidgets();
    // initWidgets reports a missing layout by leaving m_pRoot null. The scroll view is required
    // too, since ShowDirectPayConfirm uses it without a null check.
    if (!m_pRoot || !m_pMonthCardButton || !m_pScrollView)
        return false;
    scheduleUpdate();
    return true;
}

// Runs once, from init. Binding comes first, then the fixed texts, then a refresh with live
// values, and the language's own adjustments last. Repeating it would add the relative label
// shifts again, whereas refreshShopLayer may be called as often as needed.
void ShopLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    addCommonFrame(m_pRoot->getLocalZOrder(), true, true, -3);

    m_pScrollView = Helper::bind<eng::ui::ScrollView>(m_pRoot, "Shop_ScrollView");
    m_pMonthCardButton = Helper::bind<Button>(m_pRoot, "Shop_MonthCardButton");
    m_pVipButton = Helper::bind<Button>(m_pRoot, "Shop_VipButton");
    m_pFreeButton = Helper::bind<Button>(m_pRoot, "Shop_FreeButton");
    m_pCloseButton = Helper::bind<Button>(m_pRoot, "Shop_CloseButton");
    m_pMonthDouble = Helper::bind<eng::ui::Widget>(m_pRoot, "Shop_MonthDouble");
    m_pMonthLabel = Helper::bind<Text>(m_pRoot, "Shop_MonthLabel");
    m_pMonthCostLabel = Helper::bind<Text>(m_pRoot, "Shop_MonthCostLabel");
    m_pVipInfoLabel = Helper::bind<Text>(m_pRoot, "Shop_VipInforLabel");
    m_pVipProgressLabel = Helper::bind<Text>(m_pRoot, "Shop_VipProgressLabel2");
    m_pGoldLabel = Helper::bind<Text>(m_pRoot, "Shop_GoldLabel");
    m_pCrystalLabel = Helper::bind<Text>(m_pRoot, "Shop_CrystalLabel");
    m_pCurrentLabel = Helper::bind<Text>(m_pRoot, "Shop_CurrentLabel");
    m_pFirstPurchaseBanner = Helper::bind<eng::ui::Widget>(m_pRoot, "Shop_FirstPurchImage");
    // Needs m_pFirstPurchaseBanner bound already, because the banner joins the first-purchase
    // markers there.
    bindPacks();

    for (const char* hidden : {"Shop_MonthCardInforButton", "Shop_MonthCardDetailLabel"})
        if (auto* widget = Helper::bind<eng::ui::Widget>(m_pRoot, hidden))
            widget->setVisible(false);
    if (m_pFirstPurchaseBanner) {
        // Builds new actions on each call, so the two halves of the loop do not share one. A loop
        // is 1 to 1.05 and back, twice: four steps of 0.3 seconds, 1.2 seconds in all.
        const auto pulse = [] {
            return eng::Sequence::create(eng::ScaleTo::create(kPulseTime, kPulseScale),
                                         eng::ScaleTo::create(kPulseTime, 1));
        };
        m_pFirstPurchaseBanner->runAction(
            eng::RepeatForever::create(eng::Sequence::create(pulse(), pulse())));
    }

    for (Button* button : {m_pMonthCardButton, m_pVipButton, m_pFreeButton}) {
        if (button)
            button->addTouchEventListener(
                [this](eng::ui::Widget* sender, TouchEventType type) { shopButtonCallBack(sender, type); });
    }
    if (m_pCloseButton)
        m_pCloseButton->addTouchEventListener(
            [this](eng::ui::Widget* sender, TouchEventType type) { shopCloseButtonCallBack(sender, type); });

    useSharedFont(m_pVipInfoLabel, kVipFontSize);
    for (const char* name : {"Shop_VipProgressLabel1", "Shop_VipProgressLabel2"})
        if (auto* label = Helper::bind<Text>(m_pRoot, name)) {
            label->setFontName(GameConstants::FONT_RESOURCE);
            label->setTextColor(kVipColour);
        }
    useSharedFont(m_pGoldLabel, kBalanceFontSize);
    useSharedFont(m_pCrystalLabel, kBalanceFontSize);
    useSharedFont(m_pCurrentLabel, kBalanceFontSize);
    if (m_pCurrentLabel)
        m_pCurrentLabel->setString(Util::sUseEnglish ? "Balance:" : "当前拥有:");
    setAllTextLabel();
    refreshShopLayer();

    if (!Util::sUseEnglish) {
        for (TextAtlas* amount : m_amountLabels)
            amount->setPositionX(amount->getPositionX() + kChineseAmountShift);
        return;
    }
    useEnglishPictures();
}

// Finds widgets by built names, such as Shop_CrystalButton1 for pack 0, and collects labels,
// markers and tags in lists. Diamonds go in before coins, and setAllTextLabel reads the label
// lists in that order, so the two loops must not be swapped. A label is added only when found, so
// the layout has to hold the full set for positions and packs to agree.
void ShopLayer::bindPacks() {
    const auto bindPack = [this](const std::string& kind, std::size_t pack) {
        const std::string number = std::to_string(pack + 1);
        auto* button = Helper::bind<Button>(m_pRoot, "Shop_" + kind + "Button" + number);
        if (button)
            button->addTouchEventListener(
                [this](eng::ui::Widget* sender, TouchEventType type) { shopButtonCallBack(sender, type); });
        if (auto* amount = Helper::bind<TextAtlas>(m_pRoot, "Shop_" + kind + "Label" + number))
            m_amountLabels.push_back(amount);
        if (auto* cost = Helper::bind<Text>(m_pRoot, "Shop_" + kind + "CostLabel" + number))
            m_costLabels.push_back(cost);
        return button;
    };
    for (std::size_t i = 0; i < CRYSTAL_COUNT.size(); ++i) m_crystalButtons[i] = bindPack("Crystal", i);
    for (std::size_t i = 0; i < GOLD_COUNT.size(); ++i) m_goldButtons[i] = bindPack("Gold", i);
    const std::size_t packs = CRYSTAL_COUNT.size() + GOLD_COUNT.size();
    for (std::size_t i = 1; i <= packs; ++i) {
        if (auto* marker = Helper::bind<eng::ui::Widget>(m_pRoot, "Shop_double" + std::to_string(i)))
            m_firstPurchaseMarkers.push_back(marker);
        if (auto* tag = Helper::bind<ImageView>(m_pRoot, "Image_buy_" + std::to_string(i)))
            m_priceTags.push_back(tag);
    }
    if (m_pFirstPurchaseBanner)
        m_firstPurchaseMarkers.push_back(m_pFirstPurchaseBanner);
    // The free offer's tag goes in after the pack tags. useEnglishPictures gives the price picture
    // to the leading entries by count and so leaves this one with its picture from
    // kEnglishPictures.
    if (auto* tag = Helper::bind<ImageView>(m_pRoot, "Image_buy_free"))
        m_priceTags.push_back(tag);
}

void ShopLayer::useEnglishPictures() {
    for (const auto& [name, picture] : kEnglishPictures)
        if (auto* image = Helper::bind<ImageView>(m_pRoot, name))
            image->loadTexture(picture);
    for (std::size_t i = 0; i < CRYSTAL_COUNT.size() + GOLD_COUNT.size(); ++i)
        m_priceTags[i]->loadTexture("en_shop_rmb.png");
    if (m_pVipButton)
        m_pVipButton->loadTextureNormal("en_shop_VIP.png");
    if (m_pMonthLabel)
        m_pMonthLabel->setVisible(false);
    if (eng::Node* info = m_pMonthCardButton->getChildByTag(kInfoTag)) {
        if (eng::Sprite* diamonds = eng::Sprite::createWithSpriteFrameName("en_get_300_diamond_text.png")) {
            diamonds->setPosition(kMonthDiamondsAt);
            info->addChild(diamonds);
        }
    }
    if (auto* diamond = Helper::bind<eng::ui::Widget>(m_pRoot, "Shop_mc_diamond"))
        diamond->setVisible(false);
    // The VIP progress takes its English shift from every refresh (`refreshShopLayer`), once.
}

// Writes the texts that do not change while the store is open. It must run once, because the cost
// labels are shifted relative to where they stand.
void ShopLayer::setAllTextLabel() {
    const bool english = Util::sUseEnglish;
    // Shared by both fill calls and not reset between them, so coin pack i uses entry
    // CRYSTAL_COUNT.size() + i of the label lists.
    std::size_t label = 0;
    const auto fill = [&](const auto& counts, const auto& costs, float spacing, const char* unit) {
        for (std::size_t i = 0; i < counts.size(); ++i, ++label) {
            if (label < m_amountLabels.size()) {
                m_amountLabels[label]->setSpacing(spacing);
                m_amountLabels[label]->setString(std::to_string(counts[i]) + (english ? "" : unit));
            }
            if (label < m_costLabels.size()) {
                Text* cost = m_costLabels[label];
                useSharedFont(cost, kPriceFontSize);
                cost->setString(shownPrice(costs[i]));
                cost->setPosition(cost->getPosition() + kPriceShift);
            }
        }
    };
    fill(CRYSTAL_COUNT, CRYSTAL_COST, kDiamondSpacing, "钻石");
    fill(GOLD_COUNT, GOLD_COST, kCoinSpacing, "金币");
    if (m_pMonthCostLabel) {
        useSharedFont(m_pMonthCostLabel, kPriceFontSize);
        m_pMonthCostLabel->setString(shownPrice(kMonthCardShownPrice + kCentsOff));
        m_pMonthCostLabel->setPosition(m_pMonthCostLabel->getPosition() + kMonthPriceShift);
    }
    if (m_pMonthLabel) {
        useSharedFont(m_pMonthLabel, kMonthFontSize);
        m_pMonthLabel->enableOutline(kOutline, 1);
    }
}

// Brings balances, first-purchase markers and VIP figures in line with the profile. It sets
// absolute values and positions, so it can run any number of times; the hub reaches it through the
// refresh hook, and award4Payment calls it after a grant.
void ShopLayer::refreshShopLayer() {
    if (m_pGoldLabel)
        m_pGoldLabel->setString(std::to_string(player().getCoin()));
    if (m_pCrystalLabel)
        m_pCrystalLabel->setString(std::to_string(player().getDiamond()));
    setFirstPurchaseVisible(player().ShopFirstPurchase);
    const int level = VipLayer::getCurVipLv();
    if (m_pVipInfoLabel)
        m_pVipInfoLabel->setString("当前等级:VIP" + std::to_string(level) + "\n\n充值到下一级：");
    if (m_pVipProgressLabel) {
        // Index of the points shown as the next goal. Level 0 reads VIP_PRICE[0]; at kMaxVipLevel
        // the index is held at kMaxVipLevel - 1, so the top level goes on showing the last step.
        const auto next = static_cast<std::size_t>(std::min(level, VipLayer::kMaxVipLevel - 1));
        m_pVipProgressLabel->setString(std::to_string(player().VIPPoint) + "/" +
                                       std::to_string(VipLayer::VIP_PRICE[next]));
        // English keeps the progress right of its picture on every refresh, not only the first.
        m_pVipProgressLabel->setPosition(kVipProgressAt +
                                         eng::Vec2(Util::sUseEnglish ? kEnglishVipProgressShift : 0, 0));
    }
    if (Util::sUseEnglish)
        addEnglishVipLine();
}

// Replaces the Chinese VIP text with pictures and two digit labels the first time, guarded by
// m_bEnglishVipLine, and afterwards just updates the digits. Without the info node it builds
// nothing and returns.
void ShopLayer::addEnglishVipLine() {
    eng::Node* info = m_pVipButton ? m_pVipButton->getChildByTag(kInfoTag) : nullptr;
    const int level = VipLayer::getCurVipLv();
    if (!m_bEnglishVipLine && m_pVipInfoLabel && m_pVipInfoLabel->isVisible() && info) {
        m_pVipInfoLabel->setVisible(false);
        m_bEnglishVipLine = true;
        const auto picture = [info](const char* frame, eng::Vec2 at) {
            if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame)) {
                sprite->setPosition(at);
                info->addChild(sprite);
            }
        };
        const auto digits = [info](const char* name, eng::Vec2 at) {
            TextAtlas* label = TextAtlas::create("0", kVipDigits, kVipDigitWidth, kVipDigitHeight, '0');
            if (!label)
                return;
            label->setName(name);
            label->setScale(kVipDigitScale);
            label->setPosition(at);
            info->addChild(label);
        };
        picture("en_shop_current_vip.png", kCurrentVipAt);
        digits("Shop_VipLevel", kVipLevelAt);
        digits("Shop_VipNextLevel", kNextVipAt);
        picture("en_shop_vip_point.png", kVipPointAt);
    }
    if (!info)
        return;
    // The digits follow the level, so a level gained while the store is open shows at once.
    if (auto* current = dynamic_cast<TextAtlas*>(info->getChildByName("Shop_VipLevel")))
        current->setString(std::to_string(level));
    // Capped at the top: level 0 shows 0 and 1, while at kMaxVipLevel both digits are the same.
    if (auto* next = dynamic_cast<TextAtlas*>(info->getChildByName("Shop_VipNextLevel")))
        next->setString(std::to_string(std::min(level + 1, VipLayer::kMaxVipLevel)));
}

void ShopLayer::setFirstPurchaseVisible(bool visible) {
    for (eng::ui::Widget* marker : m_firstPurchaseMarkers) {
        marker->setVisible(visible);
        marker->setLocalZOrder(kMarkerZ);
    }
    if (m_pMonthDouble)
        m_pMonthDouble->setVisible(visible);
}

void ShopLayer::onEnter() {
    BackkeyInterface::onEnter();
    // A value of 0 or more in s_nDirectPayNum means a pack was asked for before the store opened,
    // and its press is played kConfirmDelay seconds after entry. Negative means an ordinary visit.
    if (s_nDirectPayNum >= 0)
        runAction(eng::Sequence::create(eng::DelayTime::create(kConfirmDelay),
                                        eng::CallFunc::create([this] { ShowDirectPayConfirm(); })));
    if (MainMenuScene* menu = hub())
        Tutorial::hideUnlockClickTip(menu->getChargeButton());
}

void ShopLayer::ShowDirectPayConfirm() {
    // The payment index is turned into a button position by taking off the first index of its
    // kind: kFirstCoinPack + 2 selects entry 2 of m_goldButtons. at() throws for a position
    // outside the container, so the type and number have to name a real pack.
    const int index = getPayIndex(s_tDirectPayType, s_nDirectPayNum);
    switch (s_tDirectPayType) {
        case ShopPopDilogType::COIN:
            shopButtonCallBack(m_goldButtons.at(static_cast<std::size_t>(index - kFirstCoinPack)),
                               TouchEventType::Ended);
            m_pScrollView->scrollToRight(kScrollToCoins);
            break;
        case ShopPopDilogType::DIAMOND:
            shopButtonCallBack(m_crystalButtons.at(static_cast<std::size_t>(index - kFirstDiamondPack)),
                               TouchEventType::Ended);
            break;
        case ShopPopDilogType::MONTH_CARD:
            shopButtonCallBack(m_pMonthCardButton, TouchEventType::Ended);
            break;
    }
    // Cleared after the press and not before: choosePack tests it to tell a direct request, which
    // needs the dialog, from an ordinary press. Once it is -1, later presses pay without asking.
    s_nDirectPayNum = -1;
}

// ----- Buttons -----

void ShopLayer::shopButtonCallBack(eng::ui::Widget* sender, TouchEventType type) {
    // The null test covers a direct request whose button the layout lacks. Without it a null
    // sender would equal the first missing pack button in the loops below and choose that pack.
    if (type != TouchEventType::Ended || !sender)
        return;
    Util::playSound(kClickSound);
    // The position settles the whole choice: entry i supplies the amount, the cost and the payment
    // index kFirstDiamondPack + i, so the tables and the product numbering must keep the same
    // order.
    for (std::size_t i = 0; i < m_crystalButtons.size(); ++i) {
        if (sender == m_crystalButtons[i]) {
            s_eBuyType = BUY_DIAMOND;
            s_nAmount = CRYSTAL_COUNT[i];
            s_nCost = CRYSTAL_COST[i];
            choosePack(kFirstDiamondPack + static_cast<int>(i));
            return;
        }
    }
    for (std::size_t i = 0; i < m_goldButtons.size(); ++i) {
        if (sender == m_goldButtons[i]) {
            s_eBuyType = BUY_COIN;
            s_nAmount = GOLD_COUNT[i];
            s_nCost = GOLD_COST[i];
            choosePack(kFirstCoinPack + static_cast<int>(i));
            return;
        }
    }
    MainMenuScene* menu = hub();
    if (sender == m_pMonthCardButton) {
        if (player().MonthPay) {
            Util::showToastLayer(this, kNoticeZ, visibleCentreIn(this), ToastLayer::HAS_BOUGHT_MONTH_CARD);
            return;
        }
        s_eBuyType = BUY_MONTH_CARD;
        s_nCost = kMonthCardCost;
        s_nAmount = kMonthCardDiamonds;
        m_nPayIndex = kMonthCard;
        // The month-card panel asks the host for the card itself.
        if (menu)
            menu->showGiftBagLayer(kMonthCardPanel);
    } else if (sender == m_pVipButton) {
        if (menu)
            menu->showVipLayer();
    } else if (sender == m_pFreeButton) {
        JniUtil::showOfferwall();
        Util::showToastLayer(this, kNoticeZ, kFreeNoticeAt, ToastLayer::WAIT_FOR_NETWORK);
    }
}

// Stores the index before branching, since the dialog's OK handler pays for m_nPayIndex later on.
// An ordinary press goes straight to the host; a direct request is confirmed first.
void ShopLayer::choosePack(int index) {
    m_nPayIndex = index;
    if (s_nDirectPayNum < 0) {
        JniUtil::payment(index);
        return;
    }
    Util::showPopDialog(this, this, kDialogZ, PopDialogLayer::OK_AND_CANCEL);
}

// Takes no notice of its sender, which lets the back hook pass null. isClosing keeps a second tap
// from asking the hub to hide the store again.
void ShopLayer::shopCloseButtonCallBack(eng::ui::Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended || isClosing())
        return;
    if (MainMenuScene* menu = hub())
        menu->hideShopLayer();
    Util::playSound(kBackSound);
}

eng::Ref<eng::Node> ShopLayer::createPopDialogContent() {
    switch (s_eBuyType) {
        case BUY_DIAMOND:
            return PopDialogContentFactory::createContent(Content::BUY_DIAMOND_CONFIRM, m_nPayIndex);
        case BUY_COIN:
            return PopDialogContentFactory::createContent(Content::BUY_COIN_CONFIRM, m_nPayIndex);
        case BUY_GAIN_VIP:
            return PopDialogContentFactory::createContent(Content::GAIN_VIP, 0);
        default:
            return {};
    }
}

void ShopLayer::popDialogOkButtonClicked() {
    // The VIP notice shares this handler with the purchases. It has to return here: m_nPayIndex
    // can still hold the last chosen product, and falling through would send a payment for it.
    if (s_eBuyType == BUY_GAIN_VIP) {
        m_bGainVip = false;
        return;
    }
    JniUtil::payment(m_nPayIndex);
}

// ----- Reports of the host -----

void ShopLayer::update(float) {
    MainMenuScene* menu = hub();
    // While either screen is open the store leaves reports in place. GiftBagLayer::update collects
    // them itself and closes the panel when its own product is among them.
    if (menu && (menu->isOpen(Screen::Vip) || menu->isOpen(Screen::GiftBag)))
        return;
    const PaidGrant grant = takePaidProduct(this, this);
    if (grant.index == PaymentReports::kNone)
        return;
    award4Payment(grant);
    eng::Analytics::event(kPayEvent);
}

// Shows the effects of a grant. Labels and hub are brought up to date first and the card reveal is
// started last; grant.card may be empty, in which case nothing is revealed.
void ShopLayer::award4Payment(const PaidGrant& grant) {
    m_bGainVip = grant.vipRose;
    refreshShopLayer();
    MainMenuScene* menu = hub();
    if (grant.index == kMonthCard && menu)
        menu->setMissionButtonCompleteSpot();
    checkIfGainVip();
    if (menu)
        menu->refreshUI();
    playGrantSound(grant);
    if (grant.card)
        revealGrantedCard(grant.card);
}

// Opens the VIP notice when the grant calls for it. s_eBuyType is overwritten first because the
// dialog's content and OK handler depend on it; m_bGainVip stays set until OK is pressed or the
// next grant replaces it.
void ShopLayer::checkIfGainVip() {
    if (!m_bGainVip)
        return;
    s_eBuyType = BUY_GAIN_VIP;
    Util::showPopDialog(this, this, kDialogZ, PopDialogLayer::OK_ONLY);
    if (MainMenuScene* menu = hub())
        menu->checkVip();
}

// Uses the hub as the parent of the reveal, so with no card or no hub it does nothing.
// GiftBagLayer::revealCard comes here too.
void ShopLayer::revealGrantedCard(const eng::Ref<Card>& card) {
    MainMenuScene* menu = hub();
    if (!card || !menu)
        return;
    CardView* view = CardView::registeredViewOf(card.get());
    // Comes before the view test, so the card's armature is requested even when no view is
    // registered and the reveal is skipped.
    menu->createCacheArmature(card->prototype.get());
    if (!view)
        return;
    DrawCardEffectLayer::revealOne(view, menu);
}
