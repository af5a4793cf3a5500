/*
 * Builds an offer panel from one layout, changes it by pack type and then waits for a purchase
 * report. create checks the type, init binds the widgets, and initWidgets dresses them for the
 * pack first and for English second. A press on the buy button just sends a payment request;
 * update looks for a waiting report and handleBuyGiftPackage shows what it gave. The parent
 * decides where the grant and the closing call go: a GameCompleteLayer if it is one, otherwise the
 * hub or its open store. Once m_bClosing is set, presses and updates are ignored.
 */
#include "shop/GiftBagLayer.h"

#include <string>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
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
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TouchEventType;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kBackSound = "Audio/MainMenu/back_click";
constexpr const char* kBattlePayEvent = "BattleCompletePay";

constexpr int kLayoutZ = 1;
// Negative, so the frame is drawn behind the layout's own widgets, which are its siblings under
// m_pRoot.
constexpr int kFrameZ = -1;
constexpr eng::Vec2 kFramePosition{480, 298};
constexpr eng::Vec2 kRibbonPosition{480, 477};
constexpr float kLabelSpacing = -5;

// Moves of the pictures by pack, in points.
constexpr float kBigContentShift = -8;
constexpr float kBigTextShift = -15;
constexpr float kMonthContentShift = -10;
constexpr float kMonthTipsRaise = 12;
// The double badge swings between these two factors of its layout scale, taking kDoubleStep
// seconds each way.
constexpr float kDoubleHigh = 1.3f;
constexpr float kDoubleLow = 1.1f;
constexpr float kDoubleStep = 0.3f;
// English moves.
constexpr float kEnglishBigTitleScale = 0.9f;
constexpr float kEnglishBigTitleShift = 7;
// The English shifts add to the moves of the pack set-up, which has already run. The dragon
// caption goes -15 and then +15, so it ends where the layout put it; the fire ball count goes -15
// and then +10, a net -5.
constexpr float kEnglishDragonTextShift = 15;
constexpr float kEnglishFireBallScale = 1.2f;
constexpr float kEnglishFireBallLabelShift = 10;
constexpr float kEnglishAmountShift = -4;
constexpr float kEnglishMonthTitleShift = 70;
constexpr float kEnglishPromotionShift = 210;

Player& player() {
    return *Player::getInstance();
}

void moveX(eng::Node* node, float dx) {
    node->setPositionX(node->getPositionX() + dx);
}

}  // namespace

void GiftBagLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* { return create(args.type); };
    factory.back = [](eng::Layer* layer) {
        if (auto* panel = dynamic_cast<GiftBagLayer*>(layer))
            panel->hideGiftBagLayer();
    };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::GiftBag, std::move(factory));
    GameCompleteLayer::setPopupFactory(
        GameCompleteLayer::Popup::GiftBag,
        [](GameCompleteLayer*, int type) -> eng::Layer* { return create(type); });
}

// Accepts types 0 to 2 and returns null for others, such as -1 or 3. That check is what lets the
// switches on m_type treat their default branch as the month card.
GiftBagLayer* GiftBagLayer::create(int type) {
    if (type < NEW_PLAYER || type > MONTH_CARD)
        return nullptr;
    auto* layer = new GiftBagLayer(type);
    // The layer has not been handed to autorelease yet, so a failed one has to be deleted by hand;
    // after autorelease this delete would free it twice.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

int GiftBagLayer::productOf(int type) {
    switch (type) {
        case NEW_PLAYER:
            return ShopLayer::kNewPlayerPack;
        case BIG:
            return ShopLayer::kBigPack;
        default:
            return ShopLayer::kMonthCard;
    }
}

// Succeeds only when the layout holds the full set of widgets bound below. The other methods rely
// on that and use these pointers without null checks, so a widget added to the class belongs in
// the test as well.
bool GiftBagLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return false;
    const auto image = [this](const char* name) {
        return Helper::bind<ImageView>(m_pRoot, kLayoutFile, name);
    };
    const auto atlas = [this](const char* name) {
        return Helper::bind<eng::ui::TextAtlas>(m_pRoot, kLayoutFile, name);
    };
    m_pClose = Helper::bind<eng::ui::Button>(m_pRoot, kLayoutFile, "Button_close");
    m_pBuy = Helper::bind<eng::ui::Button>(m_pRoot, kLayoutFile, "Button_buy");
    m_pTitle = image("Image_title");
    for (int i = 0; i < 3; ++i) {
        // The temporary string lives until the end of the full expression, so its c_str() stays
        // valid during the call. The layout counts from 1: index 0 is Image_card_board_1.
        m_pCardBoard[i] = image(("Image_card_board_" + std::to_string(i + 1)).c_str());
        m_pBoard[i] = image(("Image_board_" + std::to_string(i + 1)).c_str());
    }
    m_pContentText = image("Image_content_text");
    m_pPromotion = image("Image_promotion");
    m_pPrice = image("Image_price");
    m_pTips = image("Image_tips");
    m_pCardLabel = atlas("AtlasLabel_card");
    m_pCoinLabel = atlas("AtlasLabel_coin");
    m_pDiamondLabel = atlas("AtlasLabel_diamond");
    m_pText3 = image("Image_text_3");
    m_pDiamondRow = image("Image_diamond");
    m_pStaminaRow = image("Image_stamina");
    m_pArenaRow = image("Image_jjc");
    m_pDouble = image("Image_double");
    m_pBuyText = image("Image_buy_text");
    m_pText = image("Image_text");
    m_pCard = image("Image_card");
    m_pFree = image("Image_free");
    bool bound = m_pClose && m_pBuy && m_pTitle && m_pContentText && m_pPromotion && m_pPrice && m_pTips &&
                 m_pCardLabel && m_pCoinLabel && m_pDiamondLabel && m_pText3 && m_pDiamondRow &&
                 m_pStaminaRow && m_pArenaRow && m_pDouble && m_pBuyText && m_pText && m_pCard && m_pFree;
    for (int i = 0; i < 3; ++i) bound = bound && m_pCardBoard[i] && m_pBoard[i];
    if (!bound)
        return false;
    initWidgets();
    // Taken before updates are scheduled, because update compares the profile with these two
    // values and closes a month card panel once either differs.
    m_bMonthCardHeld = player().MonthPay;
    m_nMonthCardSince = player().MonthPayTime;
    scheduleUpdate();
    return true;
}

void GiftBagLayer::initWidgets() {
    addChild(m_pRoot, kLayoutZ);
    setContentSize(m_pRoot->getContentSize());
    for (eng::ui::TextAtlas* label : {m_pCardLabel, m_pCoinLabel, m_pDiamondLabel})
        label->setSpacing(kLabelSpacing);
    m_pBuyText->loadTexture("gift_bag_buy_text.png");
    if (eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName("small_dlg_4.png")) {
        frame->setPosition(kFramePosition);
        m_pRoot->addChild(frame, kFrameZ);
    }
    if (eng::Sprite* ribbon = eng::Sprite::createWithSpriteFrameName("small_dlg_title_bg_red.png")) {
        ribbon->setPosition(kRibbonPosition);
        m_pRoot->addChild(ribbon);
    }
    switch (m_type) {
        case NEW_PLAYER:
            setNewPlayerPack();
            break;
        case BIG:
            setBigPack();
            break;
        default:
            setMonthCard();
            break;
    }
    // The price always comes with the content and promotion pictures.
    m_pPrice->setVisible(false);
    // Has to follow the switch: the English pass replaces pictures the pack set-up has loaded and
    // adds its shifts to positions that set-up has moved. Run earlier, its pictures would be
    // overwritten by the Chinese ones.
    if (Util::sUseEnglish)
        setEnglishPictures();
    for (eng::ui::Button* button : {m_pClose, m_pBuy})
        button->addTouchEventListener(
            [this](eng::ui::Widget* sender, TouchEventType type) { buttonClicked(sender, type); });
}

void GiftBagLayer::setAmounts() {
    m_pCardLabel->setString(std::to_string(m_nItemNum));
    m_pCoinLabel->setString(std::to_string(m_nCoin));
    m_pDiamondLabel->setString(std::to_string(m_nDiamond));
}

void GiftBagLayer::setNewPlayerPack() {
    m_nCoin = kNewPlayerCoins;
    m_nDiamond = kNewPlayerDiamonds;
    m_nItemNum = 1;
    setAmounts();
    m_pContentText->setVisible(true);
    for (ImageView* image : {m_pPromotion, m_pPrice, m_pTips}) image->setVisible(false);
}

// The item depends on the profile: with HasBoughtGiftBag set the pack shows one dragon card
// without a count, otherwise kBigFireBalls fire balls with it. The flag is read while the panel is
// built, so a change during its life does not alter the pictures.
void GiftBagLayer::setBigPack() {
    m_nCoin = kBigCoins;
    m_nDiamond = kBigDiamonds;
    m_pTitle->loadTexture("gift_bag_title_for_bigger.png");
    m_pContentText->loadTexture("gift_bag_text_for_bigger.png");
    moveX(m_pContentText, kBigContentShift);
    m_pContentText->setVisible(true);
    for (ImageView* image : {m_pPromotion, m_pPrice, m_pTips}) image->setVisible(false);
    m_pBoard[0]->loadTexture("gift_bag_card_bg_4.png");
    if (player().HasBoughtGiftBag) {
        m_nItemNum = 1;
        m_pText->loadTexture("gift_bag_dragon_card_text.png");
        moveX(m_pText, kBigTextShift);
        m_pCard->loadTexture("gift_bag_dragon_card.png");
        m_pCardLabel->setVisible(false);
    } else {
        m_nItemNum = kBigFireBalls;
        m_pText->loadTexture("gift_bag_fire_ball_text.png");
        m_pCard->loadTexture("gift_bag_fire_ball.png");
        moveX(m_pCardLabel, kBigTextShift);
        moveX(m_pText, kBigTextShift);
    }
    setAmounts();
}

void GiftBagLayer::setMonthCard() {
    m_pTitle->loadTexture("monthly_card_title.png");
    m_pContentText->loadTexture("gift_bag11.png");
    moveX(m_pContentText, kMonthContentShift);
    m_pContentText->setVisible(false);
    m_pPrice->setVisible(false);
    m_pTips->setPositionY(m_pTips->getPositionY() + kMonthTipsRaise);
    m_pTips->setVisible(true);
    m_pPromotion->setVisible(true);
    for (ImageView* board : m_pCardBoard) board->setVisible(false);
    for (ImageView* row : {m_pDiamondRow, m_pStaminaRow, m_pArenaRow}) row->setVisible(true);
    m_pDouble->setVisible(player().ShopFirstPurchase);
    if (player().ShopFirstPurchase) {
        // Both targets are multiples of the scale found here, read before the action starts. With
        // a layout scale of 0.5 the badge goes to 0.65 and 0.55 in turn, 0.3 seconds each, and
        // does not come back to 0.5.
        const float scale = m_pDouble->getScale();
        m_pDouble->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(kDoubleStep, kDoubleHigh * scale),
                                  eng::ScaleTo::create(kDoubleStep, kDoubleLow * scale))));
    }
}

// Loads the pictures common to the packs first; the switch then replaces some of them and adds
// moves. The order matters, since the last loadTexture on a widget wins.
void GiftBagLayer::setEnglishPictures() {
    m_pTitle->loadTexture("en_gift_bag_title.png");
    m_pContentText->loadTexture("en_gift_bag_text.png");
    m_pBuyText->loadTexture("en_gift_bag_buy_text2.png");
    m_pBuyText->loadTexture("en_gift_bag_buy_text.png");
    m_pText->loadTexture("en_gift_bag_card_text.png");
    m_pPromotion->loadTexture("en_gift_bag11.png");
    m_pText3->loadTexture("en_gift_bag_diamond_text.png");
    if (auto* coinText = Helper::bind<ImageView>(m_pRoot, kLayoutFile, "Image_text_2"))
        coinText->loadTexture("en_gift_bag_coin_text.png");
    const auto load = [this](const char* name, const char* frame) {
        if (auto* image = Helper::bind<ImageView>(m_pRoot, kLayoutFile, name))
            image->loadTexture(frame);
    };
    switch (m_type) {
        case NEW_PLAYER:
            m_pCardLabel->setVisible(false);
            break;
        case BIG:
            m_pTitle->loadTexture("en_gift_bag_title_for_bigger.png");
            m_pTitle->setScale(kEnglishBigTitleScale);
            moveX(m_pTitle, kEnglishBigTitleShift);
            m_pContentText->loadTexture("en_gift_bag_text_for_bigger.png");
            moveX(m_pContentText, kBigContentShift);
            if (player().HasBoughtGiftBag) {
                m_pText->loadTexture("en_gift_bag_dragon_card_text.png");
                moveX(m_pText, kEnglishDragonTextShift);
                m_pCardLabel->setVisible(false);
            } else {
                m_pText->loadTexture("en_luck_draw_fireball_text.png");
                m_pText->setScale(kEnglishFireBallScale);
                moveX(m_pCardLabel, kEnglishFireBallLabelShift);
            }
            moveX(m_pCoinLabel, kEnglishAmountShift);
            moveX(m_pDiamondLabel, kEnglishAmountShift);
            break;
        default:
            m_pPrice->setVisible(false);
            m_pTips->setVisible(false);
            m_pTitle->loadTexture("en_monthly_card_title.png");
            moveX(m_pTitle, kEnglishMonthTitleShift);
            moveX(m_pPromotion, kEnglishPromotionShift);
            load("Image_diamond_text", "en_gift_bag_diamond_text2.png");
            load("Image_diamond_content", "en_gift_bag_diamond_content.png");
            m_pDouble->loadTexture("en_gift_card_doubleLabel.png");
            load("Image_stamina_text", "en_gift_bag_stamina_text.png");
            load("Image_stamina_content", "en_gift_bag_stamina_content.png");
            load("Image_jjc_text", "en_gift_bag_jjc_text.png");
            load("Image_jjc_content", "en_gift_bag_jjc_content.png");
            break;
    }
}

// ----- Buying -----

void GiftBagLayer::buttonClicked(eng::ui::Widget* sender, TouchEventType type) {
    // Acts on the release of a press only, and not at all once the panel is closing, so a late tap
    // cannot send another payment.
    if (type != TouchEventType::Ended || m_bClosing)
        return;
    if (sender == m_pClose) {
        hideGiftBagLayer();
        Util::playSound(kBackSound);
        return;
    }
    if (sender != m_pBuy)
        return;
    // During a battle that has reached its result screen, pressing buy clears the count of losses,
    // whether or not the payment goes through later.
    if (MainGame* game = MainGame::getInstance(); game && game->getGameCompleteLayer())
        GameCompleteLayer::s_nLoseTimes = 0;
    // Grants nothing by itself. The pack is given when a report turns up in update, so pressing
    // twice sends two requests.
    JniUtil::payment(getProductIndex());
    Util::playSound(kClickSound);
}

GameCompleteLayer* GiftBagLayer::resultScreen() const {
    return dynamic_cast<GameCompleteLayer*>(getParent());
}

// Picks the node that takePaidProduct works on: the result screen first, even when a hub exists,
// then the open store, then the hub. Null comes out when there is neither result screen nor hub.
eng::Node* GiftBagLayer::grantHost() const {
    if (GameCompleteLayer* result = resultScreen())
        return result;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // The month card's notice goes on the store when the panel was opened from it, or the store would
    // cover it; the panel itself closes with the grant.
    if (hub && hub->isOpen(MainMenuScene::Screen::Shop))
        return *hub->getScreenSlot(MainMenuScene::Screen::Shop);
    return hub;
}

Networker* GiftBagLayer::grantCloud() const {
    if (GameCompleteLayer* result = resultScreen())
        return result;
    return MainMenuScene::s_ptrMainMenu;
}

// Takes at most one report a frame. The report may be for another product than this panel's; it is
// granted all the same, and the panel then stays open.
void GiftBagLayer::update(float) {
    if (m_bClosing)
        return;
    const PaidGrant grant = ShopLayer::takePaidProduct(grantHost(), grantCloud());
    if (grant.index != PaymentReports::kNone)
        handleBuyGiftPackage(grant);
    // The store beneath the month card's panel may have taken the report first.
    if (m_type == MONTH_CARD &&
        (player().MonthPay != m_bMonthCardHeld || player().MonthPayTime != m_nMonthCardSince))
        hideGiftBagLayer();
}

// Order matters here: the card is revealed and the hub refreshed while the panel still has its
// parent, and closing comes last because it can take the panel out of the tree.
void GiftBagLayer::handleBuyGiftPackage(const PaidGrant& grant) {
    GameCompleteLayer* result = resultScreen();
    if (MainGame* game = MainGame::getInstance(); result && game && game->getGameCompleteLayer() == result)
        eng::Analytics::event(kBattlePayEvent);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    const bool own = grant.index == getProductIndex();
    // The month card's grant showed its own notice; a pack's card is revealed.
    if (grant.card)
        revealCard(grant.card, result);
    ShopLayer::playGrantSound(grant);
    if (hub) {
        hub->refreshUI();
        if (grant.vipRose)
            hub->checkVip();
    }
    if (own)
        hideGiftBagLayer();
}

// Chooses the screen for the reveal. A live hub wins even when resultScreen is given; with
// neither, the call goes to the store's reveal, which returns without showing anything when there
// is no hub.
void GiftBagLayer::revealCard(const eng::Ref<Card>& card, GameCompleteLayer* resultScreen) {
    if (!card)
        return;
    // On the hub the store's reveal keeps the card in the hub's reveal slot; over a battle's result there is
    // no hub, and the reveal covers the visible area from the result screen.
    if (MainMenuScene::s_ptrMainMenu || !resultScreen) {
        ShopLayer::revealGrantedCard(card);
        return;
    }
    CardView* view = CardView::registeredViewOf(card.get());
    if (!view)
        return;
    if (DrawCardEffectLayer* reveal = DrawCardEffectLayer::revealOne(view, resultScreen)) {
        const float visible = eng::Director::getInstance()->getVisibleSize().width;
        // Moves the reveal by half the difference between the layer's width and the visible one.
        // For content 960 wide and 1200 visible the shift is (960 - 1200) / 2 = -120.
        moveX(reveal, (resultScreen->getContentSize().width - visible) / 2);
    }
}

// ----- Closing -----

void GiftBagLayer::closeByBackKey() {
    Util::playSound(kBackSound);
    hideGiftBagLayer();
}

// The flag is raised before the holder is told, so calls that arrive while closing is under way
// return at once. A panel held by neither a result screen nor the hub removes itself.
void GiftBagLayer::hideGiftBagLayer() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (GameCompleteLayer* result = resultScreen()) {
        result->hideGiftBagLayer();
        return;
    }
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu; hub && getParent() == hub) {
        hub->hideGiftBagLayer();
        return;
    }
    removeFromParent();
}
