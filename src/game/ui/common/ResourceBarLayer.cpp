/*
 * Builds a resource bar from its style's layout, fills its labels from the player profile and
 * turns its touches into calls on the hub scene. Values flow one way: a purchase changes the
 * profile first, and the labels are then rewritten from it. Pressing the stamina button reveals
 * the countdown, releasing it opens a dialog owned by the bar, and either answer hides the
 * countdown again. The hub pointer is tested before each use, so the bar also works without one.
 */
#include "ui/common/ResourceBarLayer.h"

#include <string>

#include "data/Player.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/ClockText.h"
#include "util/Util.h"

namespace {
constexpr const char* BACK_SOUND = "Audio/MainMenu/back_click";
constexpr const char* BUY_STAMINA_ITEM = "BuyStamina";

using ClockText::twoDigits;

Player& player() {
    return *Player::getInstance();
}

// Stamina equal to or above the full value counts as full.
bool staminaBelowFull() {
    return player().Stamina < player().getFullStamina();
}

/// Whether a screen is open on the hub's stack; with no hub there is none.
bool screenOpenOnHub() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    return hub && hub->getLayerCount() > 0;
}
}  // namespace

// ----- Building -----

bool ResourceBarLayer::init() {
    // The order matters: the widgets are looked up under the root that `loadLayout` stores, and
    // everything after this line uses them without a null check.
    if (!Layer::init() || !loadLayout() || !bindWidgets())
        return false;
    setSpacings();
    m_pBackButton->setVisible(m_style.showsBackButton);
    // The bar starts with its countdown hidden; a later call with true has to bring it up.
    showStaminaRecoverTime(false);
    bindTouches();
    return true;
}

bool ResourceBarLayer::loadLayout() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(m_style.layoutFile);
    if (!m_pRoot)
        return false;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    return true;
}

bool ResourceBarLayer::bindWidgets() {
    using eng::ui::Button;
    using eng::ui::Helper;
    using eng::ui::ImageView;
    using eng::ui::TextAtlas;
    // All lookups run first and are judged together at the end, so one missing widget makes `init`
    // fail, even a widget that this bar's style would keep hidden.
    m_pMinuteNum = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_stamina_num_minute");
    m_pSecondNum = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_stamina_num_second");
    m_pColon = Helper::bind<ImageView>(m_pRoot, "Image_maohao");
    m_pBackButton = Helper::bind<Button>(m_pRoot, "Button_back");
    m_pCoinNum = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_coin_num");
    m_pDiamondNum = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_diamond_num");
    m_pStaminaNum = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_stamina_num");
    m_pAddCoinButton = Helper::bind<Button>(m_pRoot, "Button_add_coin");
    m_pAddDiamondButton = Helper::bind<Button>(m_pRoot, "Button_add_diamond");
    m_pAddStaminaButton = Helper::bind<Button>(m_pRoot, "Button_add_stamina");
    m_pTotalStaminaNum = Helper::bind<TextAtlas>(m_pRoot, "AtlasLabel_total_stamina_num");
    m_pCoinPlate = Helper::bind<ImageView>(m_pRoot, "Image_add_coin_bg");
    m_pDiamondPlate = Helper::bind<ImageView>(m_pRoot, "Image_add_diamond_bg");
    m_pStaminaPlate = Helper::bind<ImageView>(m_pRoot, "Image_add_stamina_bg");
    return m_pMinuteNum && m_pSecondNum && m_pColon && m_pBackButton && m_pCoinNum && m_pDiamondNum &&
           m_pStaminaNum && m_pAddCoinButton && m_pAddDiamondButton && m_pAddStaminaButton &&
           m_pTotalStaminaNum && m_pCoinPlate && m_pDiamondPlate && m_pStaminaPlate;
}

void ResourceBarLayer::setSpacings() {
    m_pCoinNum->setSpacing(m_style.coinSpacing);
    m_pDiamondNum->setSpacing(m_style.diamondSpacing);
    m_pStaminaNum->setSpacing(m_style.staminaSpacing);
    m_pTotalStaminaNum->setSpacing(m_style.totalStaminaSpacing);
    m_pMinuteNum->setSpacing(m_style.countdownSpacing);
    m_pSecondNum->setSpacing(m_style.countdownSpacing);
}

void ResourceBarLayer::bindTouches() {
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    // Adapts a member function to the widget's listener. Each plate shares the handler of its plus
    // button, so touching either has the same effect.
    auto bind = [this](Widget* widget, void (ResourceBarLayer::*handler)(eng::Object*, TouchEventType)) {
        widget->addTouchEventListener(
            [this, handler](Widget* sender, TouchEventType type) { (this->*handler)(sender, type); });
    };
    bind(m_pAddCoinButton, &ResourceBarLayer::addCoinButtonCallback);
    bind(m_pCoinPlate, &ResourceBarLayer::addCoinButtonCallback);
    bind(m_pAddDiamondButton, &ResourceBarLayer::addDiamondButtonCallback);
    bind(m_pDiamondPlate, &ResourceBarLayer::addDiamondButtonCallback);
    bind(m_pAddStaminaButton, &ResourceBarLayer::addStaminaButtonCallback);
    bind(m_pStaminaPlate, &ResourceBarLayer::addStaminaButtonCallback);
    bind(m_pBackButton, &ResourceBarLayer::handleLayerBackCallBack);
}

// ----- Values and countdown -----

void ResourceBarLayer::refreshUI() {
    m_pStaminaNum->setString(Util::TtoS(player().Stamina));
    m_pTotalStaminaNum->setString(Util::TtoS(player().getFullStamina()));
    m_pDiamondNum->setString(Util::TtoS(player().getDiamond()));
    m_pCoinNum->setString(Util::TtoS(player().getCoin()));
}

bool ResourceBarLayer::countdownAllowed() {
    // Worked out afresh on each call from the profile and the hub; nothing is cached, so a screen
    // opening or stamina filling up takes effect at the next call.
    return staminaBelowFull() && !screenOpenOnHub();
}

void ResourceBarLayer::setCountdownVisible(bool visible) {
    // The three parts are switched together, so the colon never stands without its digits.
    m_pMinuteNum->setVisible(visible);
    m_pColon->setVisible(visible);
    m_pSecondNum->setVisible(visible);
}

void ResourceBarLayer::showStaminaRecoverTime(bool show) {
    // The style has the last word: a bar without a countdown keeps it hidden whatever the caller
    // asks.
    setCountdownVisible(m_style.hasCountdown && show && countdownAllowed());
}

void ResourceBarLayer::updateStaminaRecoverTime(int minutes, int seconds) {
    // The digits are written even while hidden, so they are current when the countdown next
    // appears. For 4 minutes 7 seconds the labels read 04 and 07.
    m_pMinuteNum->setString(twoDigits(minutes));
    m_pSecondNum->setString(twoDigits(seconds));
    // This can only hide. A tick never reveals the countdown; that is left to
    // `showStaminaRecoverTime`.
    if (!countdownAllowed())
        setCountdownVisible(false);
}

void ResourceBarLayer::showScaleAction(eng::Node* node) {
    // Both targets are absolute scales, not factors of the node's present one: with the 0.7 and
    // 0.6 style, a node that stood at 1 ends at 0.6.
    node->runAction(eng::Sequence::create(eng::ScaleTo::create(PULSE_SECONDS, m_style.pulseScale),
                                          eng::ScaleTo::create(PULSE_SECONDS, m_style.restScale)));
}

// ----- Buttons -----

void ResourceBarLayer::addCoinButtonCallback(eng::Object*, eng::ui::TouchEventType type) {
    openStoreOnRelease(type);
}

void ResourceBarLayer::addDiamondButtonCallback(eng::Object*, eng::ui::TouchEventType type) {
    openStoreOnRelease(type);
}

void ResourceBarLayer::openStoreOnRelease(eng::ui::TouchEventType type) {
    // Coins and diamonds share the one store screen, opened with no shortfall.
    if (type == eng::ui::TouchEventType::Ended && MainMenuScene::s_ptrMainMenu)
        MainMenuScene::s_ptrMainMenu->showShopLayer();
}

void ResourceBarLayer::handleLayerBackCallBack(eng::Object*, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    // The sound below plays even when there is no hub to handle the step back.
    if (MainMenuScene::s_ptrMainMenu)
        MainMenuScene::s_ptrMainMenu->handleLayerBack();
    Util::playSound(BACK_SOUND);
}

void ResourceBarLayer::addStaminaButtonCallback(eng::Object*, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Began) {
        // The press already shows the time to the next point, provided stamina is below full and
        // no screen is open.
        showStaminaRecoverTime(true);
    } else if (type == eng::ui::TouchEventType::Ended) {
        // The selector has to be set before the dialog opens, because `createPopDialogContent`
        // reads it while the dialog is being put up.
        m_nDialogType = BUY_STAMINA_DIALOG;
        Util::showPopDialog(this, this, BUY_STAMINA_DIALOG_TAG, PopDialogLayer::OK_AND_CANCEL);
    }
}

// ----- Buying stamina -----

eng::Ref<eng::Node> ResourceBarLayer::createPopDialogContent() {
    // An empty reference gives a dialog with only its frame, title and buttons.
    if (m_nDialogType != BUY_STAMINA_DIALOG)
        return {};
    return PopDialogContentFactory::createContent(PopDialogContentFactory::NO_STAMINA, 0);
}

void ResourceBarLayer::popDialogCancelButtonClicked() {
    // Undoes what the press on the stamina button showed.
    showStaminaRecoverTime(false);
}

void ResourceBarLayer::popDialogOkButtonClicked() {
    // The purchase comes first, so the countdown is settled against the stamina and open screens
    // that it leaves behind.
    handleBuyStamina();
    popDialogCancelButtonClicked();
    showStaminaRecoverTime(false);
}

void ResourceBarLayer::handleBuyStamina() {
    // Exactly 50 diamonds are enough to buy; 49 lead to the store.
    if (player().getDiamond() < STAMINA_PRICE)
        sendToStoreForDiamonds();
    else
        buyStamina();
}

void ResourceBarLayer::sendToStoreForDiamonds() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // Without the hub there is no store to open, so no shortfall is left behind for a later one.
    if (!hub)
        return;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The notice is a child of the hub, not of the bar, and its high z-order places it above the
    // hub's lower children.
    Util::showToastLayer(hub, NOTICE_Z, {visible.width / 2, visible.height / 2},
                         ToastLayer::DIAMOND_NOT_ENOUGH);
    // Recorded before the store opens, so that it is in place by then. A player with 30 diamonds
    // is 20 short. The caller has checked that the balance is below the price, so the amount is
    // always positive.
    ShopLayer::setDirectPay(ShopLayer::ShopPopDilogType::DIAMOND, STAMINA_PRICE - player().getDiamond());
    hub->showShopLayer();
}

void ResourceBarLayer::buyStamina() {
    // Price and stamina are both booked before the save, so the stored profile holds the whole
    // exchange and not one half of it.
    player().updateDiamond(-STAMINA_PRICE);
    player().updateStamina(STAMINA_BOUGHT, true);
    player().save2Flash();
    // The hub's refresh is preferred because other views may show the same values; alone, the bar
    // rewrites its own labels. Either must follow the booking, as labels are read from the
    // profile.
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->refreshUI();
    else
        refreshUI();
    showScaleAction(m_pStaminaNum);
    eng::Analytics::buy(BUY_STAMINA_ITEM, 1, STAMINA_PRICE);
}
