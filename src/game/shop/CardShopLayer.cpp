/*
 * Runs the card shop: a board of kSlotCount cards, a redraw of that board and a pack of drawn
 * cards. initWidgets binds the layout once; on each entry onEnter decides whether a redraw is due,
 * and refreshCardBoard takes the profile's CardInShop into m_cards and fills the slots from it.
 * Purchases go from buyCardButtonClicked through pay, and only if that succeeds on to
 * refreshBoardBought, buyPack or buySlot; each path saves the profile and ends in afterPurchase. A
 * press on a card takes another way, through buttonClicked, and opens a preview. Slots count from
 * 1, m_slots and m_cards from 0, and slot 0 means none.
 */
#include "shop/CardShopLayer.h"

#include <algorithm>
#include <random>
#include <string>

#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardView.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Chapter.h"
#include "data/DailyMission.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TextAtlas;
using eng::ui::TouchEventType;
using eng::ui::Widget;
using Screen = MainMenuScene::Screen;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kDrawSound = "Audio/MainMenu/draw_card";
// These names are how fillSlot finds the nodes it added for an earlier card and removes them
// before it shows the next one.
constexpr const char* kFigureName = "armture";
constexpr const char* kSoldName = "soldText";
constexpr const char* kRecommendName = "recommend";
/// The tutorial step that buys the first coin card.
constexpr int kBuyStep = 11;
/// The last tutorial step before the store may open on a shortfall, and the offer wall shows.
constexpr int kLastTutorialStep = 21;
/// Normal progress above this has cleared the whole normal campaign.
constexpr int kCampaignCleared = 89;
constexpr int kNoticeZ = 10000;
constexpr int kDetailZ = 107;
constexpr float kDetailPop = 0.1f;
// Campaign progress is grouped in fives: the stored refresh stage is the first of its group, and
// the mission label shows the last.
constexpr int kBlock = 5;
constexpr int kBoardKind = Card::DRAW_CARD_SHOP;
constexpr int kPackKind = Card::DRAW_CARD_DIAMOND;
constexpr int kCardMission = 5;
// Cards of one or two stars are sold for coins, cards of three or more for diamonds.
constexpr int kMostCoinStars = 2;
constexpr float kFigureScale = 0.8f;
constexpr eng::Vec2 kFigureAt{96, 200};
constexpr eng::Vec2 kDragonAt{96, 270};
constexpr eng::Vec2 kPumpkinAt{96, 240};
constexpr eng::Vec2 kRecommendAt{23, 280};
constexpr int kRecommendZ = 9;
constexpr int kSoldZ = 10;
constexpr float kSoldScale = 0.7f;
// A card that was already sold shows its marker at 0.7 at once. A card bought just now starts at
// 1.1 and shrinks to 0.5 while it fades in.
constexpr float kSoldBoughtScale = 1.1f;
constexpr float kSoldBoughtEnd = 0.5f;
constexpr float kSoldSeconds = 0.3f;
constexpr std::array<eng::Vec2, 5> kStarAt = {eng::Vec2{36, 161}, eng::Vec2{58, 161}, eng::Vec2{81, 161},
                                              eng::Vec2{103, 161}, eng::Vec2{125, 161}};
// A row with fewer than five stars moves right by this much for each missing star, which keeps it
// near the middle of the card.
constexpr float kStarShift = 10;
constexpr eng::Vec2 kOfferwallAt{873, 170};
constexpr eng::Vec2 kTipAt{390, 60};
constexpr eng::Vec2 kTipClearedAt{390, 80};
const eng::Color3B kGrey{128, 128, 128};

Player& player() {
    return *Player::getInstance();
}

std::string frameName(const char* name) {
    return Util::sUseEnglish ? std::string("en_") + name : std::string(name);
}

void setImage(ImageView* image, const std::string& frame) {
    if (image)
        image->loadTexture(frame, true);
}

/// A new card of the same kind, level and stars as a board card.
eng::Ref<Card> copyOf(const Card& card) {
    return Card::createMyCard(card.prototype->camp, card.prototype->index, card.level, card.stars);
}

eng::Vec2 visibleCentre() {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    return eng::Director::getInstance()->getVisibleOrigin() + eng::Vec2{size.width / 2, size.height / 2};
}

}  // namespace

void CardShopLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    // Gives the hub the buy button of the first coin card on the board, or null when the layer is
    // of another class or the board has no such card.
    factory.pointed = [](eng::Layer* layer) -> eng::Node* {
        auto* shop = dynamic_cast<CardShopLayer*>(layer);
        return shop ? shop->getFirstCoinBuyButton().first : nullptr;
    };
    MainMenuScene::setScreenFactory(Screen::CardShop, std::move(factory));
}

CardShopLayer* CardShopLayer::create() {
    return eng::create<CardShopLayer>();
}

bool CardShopLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return false;
    m_pRoot = root;
    initWidgets(root);
    // Only these widgets are required, and every slot must have both of its buttons. Labels and
    // pictures may be missing, which is why the code tests them before use.
    return m_pScrollView && m_pRefreshButton && m_pPackBuyButton &&
           std::all_of(m_slots.begin(), m_slots.end(),
                       [](const Slot& slot) { return slot.buy && slot.card; });
}

void CardShopLayer::initWidgets(Widget* root) {
    addChild(root);
    setContentSize(root->getContentSize());
    addCommonFrame(root->getLocalZOrder(), false, true, -3);
    addOfferwallButton();
    m_pScrollView = Helper::bind<eng::ui::ScrollView>(root, "ScrollView_7");
    m_pRefreshButton = Helper::bind<Button>(root, "Button_refresh");
    m_pRefreshPrice = Helper::bind<TextAtlas>(root, "AtlasLabel_refresh_price");
    m_pChapter = Helper::bind<TextAtlas>(root, "AtlasLabel_chapter");
    m_pMission = Helper::bind<TextAtlas>(root, "AtlasLabel_mission");
    // The pack and every card button have an "Image_content" of their own: this one is the root's.
    for (const eng::Ref<eng::Node>& child : root->getChildren())
        if (child->getName() == "Image_content")
            m_pContent = dynamic_cast<ImageView*>(child.get());
    m_pOnSale = Helper::bind<ImageView>(root, "Image_on_sale");
    m_pPackPanel = Helper::bind(root, "Panel_cards");
    if (m_pPackPanel) {
        m_pPackHighlight = Helper::bind<ImageView>(m_pPackPanel, "Image_card_board_background");
        m_pPackButton = Helper::bind<Button>(m_pPackPanel, "Button_cards");
        m_pPackBuyButton = Helper::bind<Button>(m_pPackPanel, "Button_Buy");
        m_pPackPrice = Helper::bind<TextAtlas>(m_pPackPanel, "AtlasLabel_price_1");
        if (Widget* text = Helper::seekWidgetByName(m_pPackBuyButton, "Image_buy_text"))
            text->setTag(kBuyTextTag);
    }
    if (m_pRefreshPrice) {
        m_pRefreshPrice->setSpacing(-5);
        m_pRefreshPrice->setPositionY(m_pRefreshPrice->getPositionY() + 2);
        m_pRefreshPrice->setString(std::to_string(m_nRefreshPrice));
    }
    // Past stage 89 no further stage brings a redraw to announce, so the mission and chapter
    // figures and their caption are hidden.
    const bool cleared = player().getNormalStage() > kCampaignCleared;
    if (cleared) {
        for (Widget* hidden : {static_cast<Widget*>(m_pMission), static_cast<Widget*>(m_pChapter),
                               static_cast<Widget*>(m_pContent)})
            if (hidden)
                hidden->setVisible(false);
    } else {
        if (m_pMission)
            m_pMission->setSpacing(-8);
        if (m_pChapter)
            m_pChapter->setPositionX(m_pChapter->getPositionX() - 2);
    }
    if (m_pPackPrice) {
        m_pPackPrice->setSpacing(-3);
        m_pPackPrice->setString(std::to_string(kPackPrice));
    }
    // One handler serves the refresh button, both pack buttons and every slot's buy button; it
    // tells them apart by the sender's address.
    auto buy = [this](Widget* sender, TouchEventType type) { buyCardButtonClicked(sender, type); };
    for (Button* button : {m_pRefreshButton, m_pPackButton, m_pPackBuyButton})
        if (button)
            button->addTouchEventListener(buy);
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (!bindSlot(root, slot))
            continue;
        Slot& widgets = m_slots[slot - 1];
        // Earlier panels lie above later ones: slot 1 gets kSlotCount - 1 and the last slot gets
        // 0.
        widgets.panel->setLocalZOrder(kSlotCount - slot);
        widgets.card->addTouchEventListener(
            [this](Widget* sender, TouchEventType type) { buttonClicked(sender, type); });
        widgets.buy->addTouchEventListener(buy);
    }
    // This has to follow the binding of the slots, because it changes the pictures of widgets
    // bound above. Its position shifts are relative, so a second call would move the labels again.
    if (Util::sUseEnglish)
        useEnglishImages(root);
}

bool CardShopLayer::bindSlot(Widget* root, int slot) {
    Slot& widgets = m_slots[slot - 1];
    widgets.panel = Helper::bind(root, Helper::layoutFileOf(root), "Panel_card_" + std::to_string(slot));
    if (!widgets.panel)
        return false;
    Widget* panel = widgets.panel;
    const std::string_view file = Helper::layoutFileOf(root);
    widgets.card = Helper::bind<Button>(panel, file, "Button_cards");
    widgets.buy = Helper::bind<Button>(panel, file, "Button_Buy");
    widgets.highlight = Helper::bind<ImageView>(panel, file, "Image_card_board_background");
    widgets.background = Helper::bind<ImageView>(panel, file, "Image_background");
    widgets.type = Helper::bind<ImageView>(panel, file, "Image_type");
    widgets.coin = Helper::bind<ImageView>(panel, file, "Image_coin");
    for (int star = 0; star < 5; ++star)
        widgets.stars[star] = Helper::bind<ImageView>(panel, file, "Image_star_" + std::to_string(star + 1));
    // The layout's names do not match the figures shown: AtlasLabel_hp carries the level,
    // AtlasLabel_ap the hit points, AtlasLabel_defense the attack and AtlasLabel_speed the
    // defence. fillSlot relies on this mapping.
    widgets.level = Helper::bind<TextAtlas>(panel, file, "AtlasLabel_hp");
    widgets.hp = Helper::bind<TextAtlas>(panel, file, "AtlasLabel_ap");
    widgets.attack = Helper::bind<TextAtlas>(panel, file, "AtlasLabel_defense");
    widgets.defence = Helper::bind<TextAtlas>(panel, file, "AtlasLabel_speed");
    widgets.price = Helper::bind<TextAtlas>(panel, file, "AtlasLabel_price");
    // A slot without one of its buttons gets no listeners, and init then fails on it.
    if (!widgets.card || !widgets.buy)
        return false;
    widgets.card->setTag(slot);
    widgets.buy->setTag(slot);
    // Lets the grey that markSold puts on the button reach its children, the buy text among them.
    widgets.buy->setCascadeColorEnabled(true);
    if (Widget* text = Helper::seekWidgetByName(widgets.buy, "Image_buy_text"))
        text->setTag(kBuyTextTag);
    if (widgets.background)
        widgets.background->setPositionY(widgets.background->getPositionY() + 6);
    if (widgets.type)
        widgets.type->setPositionY(widgets.type->getPositionY() + 13);
    for (TextAtlas* label : {widgets.level, widgets.hp, widgets.attack, widgets.defence, widgets.price})
        if (label)
            label->setSpacing(-3);
    return true;
}

void CardShopLayer::useEnglishImages(Widget* root) {
    auto english = [](Widget* parent, const char* name, const char* frame) {
        if (auto* image = dynamic_cast<ImageView*>(Helper::seekWidgetByName(parent, name)))
            setImage(image, frame);
    };
    if (m_pPackBuyButton)
        english(m_pPackBuyButton, "Image_buy_text", "en_card_shop_buy_text.png");
    if (m_pPackButton)
        english(m_pPackButton, "Image_content", "en_card_shop_cards_content.png");
    for (const Slot& slot : m_slots)
        if (slot.buy)
            english(slot.buy, "Image_buy_text", "en_card_shop_buy_text.png");
    setImage(m_pOnSale, "en_card_shop_on_sale.png");
    if (m_pRefreshButton)
        m_pRefreshButton->loadTextures("en_card_shop_refresh_btn.png", "en_card_shop_refresh_btn.png", "",
                                       true);
    if (m_pContent) {
        setImage(m_pContent, "en_card_shop_bottom_board_content.png");
        m_pContent->setPositionY(m_pContent->getPositionY() + 20);
    }
    constexpr float kEnglishShift = 173;
    constexpr float kEnglishScale = 0.7f;
    for (TextAtlas* label : {m_pChapter, m_pMission})
        if (label) {
            label->setPositionX(label->getPositionX() + kEnglishShift);
            label->setScale(kEnglishScale);
        }
    // The tip is added in English only, and sits 20 higher once the campaign is cleared and the
    // labels are hidden.
    if (eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName("card_shop_tip_2.png")) {
        tip->setPosition(player().getNormalStage() > kCampaignCleared ? kTipClearedAt : kTipAt);
        root->addChild(tip);
    }
}

void CardShopLayer::onEnter() {
    BackkeyInterface::onEnter();
    const bool redraw = willRefreshCards();
    if (redraw) {
        const int stage = player().getNormalStage();
        // Rounds down to the first stage of the group of five: stage 13 gives 13 - 12 % 5 = 11,
        // stage 15 also gives 11, and stage 16 gives 16. Saving it here records that this group
        // has had its redraw.
        player().LastRefreshShopStage = stage - (stage - 1) % kBlock;
        player().save2Flash();
    }
    if (m_pMission)
        m_pMission->setString(std::to_string((player().normalMission - 1) / kBlock * kBlock + kBlock));
    if (m_pChapter) {
        m_pChapter->setSpacing(-6);
        m_pChapter->setString(std::to_string(player().normalChapter));
    }
    refreshCardBoard(redraw);
    // The board is kept from gliding up to and including the tutorial step that buys the first
    // card; buySlot turns the inertia on again when that step is done.
    if (m_pScrollView)
        m_pScrollView->setInertiaScrollEnabled(Tutorial::s_tutorialStep > kBuyStep);
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        Tutorial::hideUnlockClickTip(hub->getMapButton(MainMenuScene::MARKET));
}

void CardShopLayer::refreshCardBoard(bool redraw) {
    // A stored board of the wrong size, such as an empty one in a new profile, is drawn anew even
    // when no redraw was asked for. The new board is saved at once, so reopening the shop shows
    // the same cards.
    if (player().CardInShop.size() != kSlotCount || redraw) {
        player().CardInShop = Card::draw10Cards(kBoardKind, -1, false, kSlotCount);
        player().save2Flash();
    }
    m_cards = player().CardInShop;
    for (int slot = 1; slot <= kSlotCount && slot <= static_cast<int>(m_cards.size()); ++slot) fillSlot(slot);
}

// Shows one card in its slot. The widgets are reused from card to card, so everything an earlier
// card may have left behind, sold state included, is undone before the new card is drawn.
void CardShopLayer::fillSlot(int slot) {
    Slot& widgets = m_slots[slot - 1];
    const Card* card = m_cards[slot - 1].get();
    if (!widgets.panel || !card || !card->prototype)
        return;
    const Unit& unit = *card->prototype;
    // Three stars give a shift of (5 - 3) * 10 = 20, so the visible stars stand at x 56, 78 and
    // 101.
    const float shift = static_cast<float>(5 - card->stars) * kStarShift;
    for (int star = 0; star < 5; ++star) {
        if (ImageView* image = widgets.stars[star]) {
            image->setPosition(kStarAt[star] + eng::Vec2{shift, 0});
            image->setLocalZOrder(star + 2);
            image->setVisible(star < card->stars);
        }
    }
    widgets.panel->setColor(eng::Color3B::WHITE);
    for (const char* name : {kSoldName, kRecommendName})
        if (eng::Node* old = widgets.panel->getChildByName(name))
            old->removeFromParent();
    // The figure hangs on the card button, not on the panel like the two markers above, so it is
    // removed separately. Without this a redraw would stack a second figure on the first.
    if (eng::Node* old = widgets.card->getChildByName(kFigureName))
        old->removeFromParent();
    widgets.card->setTouchEnabled(true);
    widgets.card->setEnabled(true);
    widgets.buy->setTouchEnabled(true);
    widgets.buy->setEnabled(true);
    widgets.buy->setColor(eng::Color3B::WHITE);
    if (Util::sUseEnglish)
        if (auto* content = dynamic_cast<ImageView*>(Helper::seekWidgetByName(widgets.card, "Image_content")))
            setImage(content, "en_card_shop_content.png");
    setImage(widgets.background, getCardBackgroundSource(card->stars));
    setImage(widgets.type, getCardCampImageSource(unit.camp));
    if (widgets.level)
        widgets.level->setString(std::to_string(card->level));
    if (widgets.hp)
        widgets.hp->setString(std::to_string(unit.getCurrentPropertyByName(Unit::UNIT_PROPERTY_HP)));
    if (widgets.attack)
        widgets.attack->setString(std::to_string(unit.getCurrentPropertyByName(Unit::UNIT_PROPERTY_ATK)));
    if (widgets.defence)
        widgets.defence->setString(std::to_string(unit.getCurrentPropertyByName(Unit::UNIT_PROPERTY_DEF)));
    const auto [price, coins] = priceOf(*card);
    setImage(widgets.coin, coins ? "card_shop_coin.png" : "card_shop_crystal.png");
    if (widgets.price)
        widgets.price->setString(std::to_string(price));
    // Dragons and five-star cards are marked without a comparison. Three- and four-star cards must
    // hold the top level among the board's cards of the same stars, and lower cards are not marked
    // unless they are dragons.
    const bool recommended = unit.isDragon() || card->stars == 5 ||
                             ((card->stars == 3 || card->stars == 4) && showRecommend(card, card->stars));
    if (recommended)
        if (eng::Sprite* marker =
                eng::Sprite::createWithSpriteFrameName(frameName("card_shop_recommend.png"))) {
            marker->setName(kRecommendName);
            marker->setPosition(kRecommendAt);
            widgets.panel->addChild(marker, kRecommendZ);
        }
    // This must come after the reset above, which turns both buttons on and whitens the panel.
    if (card->sold)
        markSold(slot, kSoldScale);
    addFigure(slot);
}

// Greys the slot, turns off both buttons and puts the sold marker in the middle of the panel. An
// old marker is removed first, so repeated calls leave a single one. If the marker's picture is
// missing, the slot is still blocked.
void CardShopLayer::markSold(int slot, float scale) {
    Slot& widgets = m_slots[slot - 1];
    widgets.panel->setColor(kGrey);
    widgets.buy->setColor(kGrey);
    widgets.card->setEnabled(false);
    widgets.buy->setEnabled(false);
    if (widgets.highlight)
        widgets.highlight->setVisible(false);
    if (eng::Node* old = widgets.panel->getChildByName(kSoldName))
        old->removeFromParent();
    eng::Sprite* sold = eng::Sprite::createWithSpriteFrameName(frameName("card_shop_sold.png"));
    if (!sold)
        return;
    sold->setName(kSoldName);
    sold->setScale(scale);
    const eng::Size size = widgets.panel->getContentSize();
    sold->setPosition({size.width / 2, size.height / 2});
    widgets.panel->addChild(sold, kSoldZ);
}

void CardShopLayer::addFigure(int slot) {
    Slot& widgets = m_slots[slot - 1];
    const Card* card = m_cards[slot - 1].get();
    Unit* unit = card->prototype.get();
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // The hub prepares the figure's data once for each camp and index; this has to happen before
    // the armature is created by name below.
    if (hub && !hub->getCacheArmature(unit->camp, unit->index))
        hub->createCacheArmature(unit);
    const std::string path = Unit::ARMATURE_FILE[Unit::slotOf(unit->camp, unit->index)];
    const auto cut = path.rfind('/');
    // The armature's name is the last part of its path, so "a/b/c" gives "c"; a path without a
    // slash is used whole.
    eng::Armature* figure = eng::Armature::create(cut == std::string::npos ? path : path.substr(cut + 1));
    if (!figure)
        return;
    if (unit->isDragon())
        figure->setSkewY(180);
    figure->getAnimation()->play(Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_IDLE], -1, 1);
    figure->setName(kFigureName);
    figure->setScale(CardDisplayLayer::ARMATURE_IN_DISPLAY_SCALE[Unit::slotOf(unit->camp, unit->index)] *
                     kFigureScale);
    // Dragons stand 70 and pumpkins 40 above the other figures.
    figure->setPosition(unit->isDragon() ? kDragonAt : unit->isPumpkin() ? kPumpkinAt : kFigureAt);
    widgets.card->addChild(figure);
}

std::pair<int, bool> CardShopLayer::priceOf(const Card& card) {
    // A card without a prototype costs 0. The flag is true for coins and false for diamonds, as
    // pay expects it.
    return {card.prototype ? card.prototype->getBuyPrice() : 0, card.stars <= kMostCoinStars};
}

bool CardShopLayer::isStoreOpen() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    return hub && hub->isOpen(Screen::Shop);
}

// Takes the price from the balance and returns true, or returns false with the balance untouched.
// It makes no save call; refreshBoardBought, buyPack and buySlot save the profile together with
// what was bought. A price of 0 passes with an empty balance.
bool CardShopLayer::pay(int price, bool coin) {
    const int have = coin ? player().getCoin() : player().getDiamond();
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (have < price) {
        if (hub)
            Util::showToastLayer(hub, kNoticeZ, visibleCentre(),
                                 coin ? ToastLayer::COIN_NOT_ENOUGH : ToastLayer::DIAMOND_NOT_ENOUGH);
        // After the tutorial the store opens on the missing amount: with 300 coins and a price of
        // 500 it is asked for 200. During the tutorial only the notice appears.
        if (Tutorial::s_tutorialStep > kLastTutorialStep && hub) {
            ShopLayer::setDirectPay(
                coin ? ShopLayer::ShopPopDilogType::COIN : ShopLayer::ShopPopDilogType::DIAMOND,
                price - have);
            hub->showShopLayer();
        }
        Util::playSound(kClickSound);
        return false;
    }
    if (coin)
        player().updateCoin(-price);
    else
        player().updateDiamond(-price);
    if (hub)
        hub->refreshUI();
    return true;
}

int CardShopLayer::slotOfSender(eng::Object* sender) const {
    for (int slot = 1; slot <= kSlotCount; ++slot)
        if (sender == m_slots[slot - 1].buy || sender == m_slots[slot - 1].card)
            return slot;
    // Slots start at 1, so 0 is free to mean that the sender is no button of the board.
    return 0;
}

void CardShopLayer::buyCardButtonClicked(eng::Object* sender, TouchEventType type) {
    // While the store covers the shop, a press here must not buy anything.
    if (type != TouchEventType::Ended || isStoreOpen())
        return;
    if (sender == m_pRefreshButton) {
        // Both values are read now because refreshBoardBought replaces m_nRefreshPrice. Read
        // afterwards, a free redraw would be reported as a paid one.
        const bool paid = m_nRefreshPrice > 0;
        const int price = m_nRefreshPrice;
        if (!pay(price, false))
            return;
        refreshBoardBought();
        eng::Analytics::event("RECRUIT_REFRESH");
        JniUtil::eventLog("RECRUIT_REFRESH", "ISDIAMOND", paid ? "TRUE" : "FALSE");
        afterPurchase("ShopRefresh", price);
        return;
    }
    if (sender == m_pPackButton || sender == m_pPackBuyButton) {
        if (!pay(kPackPrice, false))
            return;
        buyPack();
        return;
    }
    // The sold test backs up the disabled buttons, so one board card is never charged twice.
    const int slot = slotOfSender(sender);
    if (slot == 0 || slot > static_cast<int>(m_cards.size()) || m_cards[slot - 1]->sold)
        return;
    const auto [price, coins] = priceOf(*m_cards[slot - 1]);
    if (!pay(price, coins))
        return;
    buySlot(slot);
}

void CardShopLayer::refreshBoardBought() {
    refreshCardBoard(true);
    // Whatever this redraw cost, the next one costs kRefreshPrice; saveFreeRefresh is called along
    // with it.
    m_nRefreshPrice = kRefreshPrice;
    Player::saveFreeRefresh();
    if (m_pRefreshPrice)
        m_pRefreshPrice->setString(std::to_string(m_nRefreshPrice));
    Util::playSound(kDrawSound);
}

void CardShopLayer::buyPack() {
    if (m_pPackHighlight)
        m_pPackHighlight->setVisible(false);
    DailyMission::checkDailyMission(kCardMission, kPackSize);
    Card::CardList drawn = Card::draw10Cards(kPackKind, -1, true, kPackSize);
    // The reveal shows the cards in list order, so shuffling hides any pattern in the order of the
    // draw.
    std::shuffle(drawn.begin(), drawn.end(), std::mt19937(std::random_device{}()));
    // The reveal reads this shared list. It is emptied first, so that cards of an earlier draw do
    // not show up again.
    DrawCardEffectLayer::s_CardView.clear();
    for (const eng::Ref<Card>& card : drawn) {
        if (!card || !card->prototype)
            continue;
        // Each card goes to the player whether or not the reveal opens; only cards for which a
        // view comes back are listed for it.
        if (CardView* view = Card::addCardToPlayer(copyOf(*card)))
            DrawCardEffectLayer::s_CardView.push_back(view);
    }
    // The pack is saved together with its payment before the effect opens, so leaving during the
    // reveal does not lose the cards.
    player().save2Flash();
    DrawCardEffectLayer::s_DrawCardType = DrawCardEffectLayer::kTenCards;
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        DrawCardEffectLayer::openOver(hub);
    JniUtil::eventLog("RECRUIT_10CARDS", "DIAMOND", std::to_string(kPackPrice));
    Util::playSound(kDrawSound);
    afterPurchase("CardPack", kPackPrice);
}

void CardShopLayer::buySlot(int slot) {
    Slot& widgets = m_slots[slot - 1];
    Card& card = *m_cards[slot - 1];
    const auto [price, coins] = priceOf(card);
    // The tutorial's purchase step ends here: the pointer is hidden, the step advances and the
    // board may glide again. It comes after payment, so a purchase that failed does not move the
    // tutorial on.
    if (Tutorial::s_tutorialStep == kBuyStep) {
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            Tutorial::hideClickTip(hub);
        Tutorial::nextStep();
        if (m_pScrollView)
            m_pScrollView->setInertiaScrollEnabled(true);
        eng::Analytics::finishLevel("tutor4");
    }
    DailyMission::checkDailyMission(kCardMission, 1);
    if (widgets.highlight)
        widgets.highlight->setVisible(false);
    // The mark is set before save2Flash below, so the sale is stored along with the card and the
    // payment.
    card.sold = true;
    markSold(slot, kSoldBoughtScale);
    if (eng::Node* sold = widgets.panel->getChildByName(kSoldName)) {
        // Starts invisible; the fade and the shrink from 1.1 to 0.5 run side by side for 0.3
        // seconds.
        sold->setOpacity(0);
        sold->runAction(
            eng::Spawn::create(eng::FadeIn::create(kSoldSeconds),
                               eng::EaseBackIn::create(eng::ScaleTo::create(kSoldSeconds, kSoldBoughtEnd))));
    }
    Card::addCardToPlayer(copyOf(card));
    Card::checkCardMission(card.stars);
    player().save2Flash();
    JniUtil::eventLog("RECRUIT_RECRUIT", coins ? "COIN" : "DIAMOND", std::to_string(price));
    Util::playSound(kDrawSound);
    // The currency is tested first, so a dragon sold for coins counts as CoinBuy and only one sold
    // for diamonds as BuyDragon.
    const char* item = coins ? "CoinBuy" : card.prototype->isDragon() ? "BuyDragon" : "DiamondBuy";
    afterPurchase(item, price);
}

void CardShopLayer::afterPurchase(const char* item, int price) {
    // An open bag would still show the old cards, so it is rebuilt and every card view is put back
    // to the bag's look. The purchase is reported whether or not the bag is open.
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        if (hub->isOpen(Screen::Bag))
            if (auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag))) {
                bag->refreshView4DropCards();
                for (CardView* view : CardView::s_lCardViews)
                    view->setCardViewType(CardView::CARD_VIEW_TYPE_BAG);
            }
    eng::Analytics::buy(item, 1, price);
}

void CardShopLayer::buttonClicked(eng::Object* sender, TouchEventType type) {
    const int slot = slotOfSender(sender);
    if (slot == 0 || slot > static_cast<int>(m_cards.size()))
        return;
    ImageView* highlight = m_slots[slot - 1].highlight;
    if (type == TouchEventType::Began) {
        if (highlight)
            highlight->setVisible(true);
        return;
    }
    // Every event other than Began takes the highlight off, so a cancelled press leaves none
    // behind; only Ended goes on to open the preview.
    if (highlight)
        highlight->setVisible(false);
    if (type != TouchEventType::Ended)
        return;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // While m_pDetail is set a preview is already open, and a second one would overwrite the
    // pointer.
    if (!hub || m_pDetail)
        return;
    // The preview's card belongs to no profile: the detail keeps it while its widget shows it.
    const eng::Ref<Card> preview = copyOf(*m_cards[slot - 1]);
    CardView* view = CardView::create(preview.get(), true);
    CardDisplayLayer* detail = view ? CardDisplayLayer::create() : nullptr;
    if (!detail) {
        // With no detail to take it over, the view is released here, or it would leak.
        if (view)
            view->release();
        return;
    }
    detail->keepCard(preview.get());
    detail->setShownCardView(view);
    view->release();  // the detail holds it now
    detail->setReleaseShownViewOnExit(true);
    // The previewed card is not the player's, and the detail has to know this before it is shown
    // and refreshed below.
    detail->setOwnCard(false);
    m_pDetail = detail;
    hub->showLayer(&m_pDetail, Screen::CardShopSubLayer, kDetailZ, kDetailPop, true);
    detail->refreshCardDisplayLayer(false, true);
}

std::pair<Button*, float> CardShopLayer::getFirstCoinBuyButton() const {
    // Takes the first card of at most two stars, sold or not, and gives its panel's x as a share
    // of the board's width, so half the width gives 0.5. Without such a card the result is a null
    // button and 0, which callers must expect.
    for (int slot = 1; slot <= kSlotCount && slot <= static_cast<int>(m_cards.size()); ++slot)
        if (m_cards[slot - 1]->stars <= kMostCoinStars && m_slots[slot - 1].panel)
            return {m_slots[slot - 1].buy, m_slots[slot - 1].panel->getPositionX() / kBoardWidth};
    return {nullptr, 0};
}

bool CardShopLayer::showRecommend(const Card* card, int stars) const {
    // Only a strictly higher level counts, so a card does not rule itself out and ties are all
    // marked: of three-star cards at levels 10, 12 and 12, both of level 12 qualify.
    return std::none_of(m_cards.begin(), m_cards.end(), [&](const eng::Ref<Card>& other) {
        return other && other->stars == stars && other->level > card->level;
    });
}

const char* CardShopLayer::getCardBackgroundSource(int stars) {
    static constexpr std::array<const char*, 5> kBackgrounds = {
        "card_shop_background_white.png", "card_shop_background_green.png", "card_shop_background_blue.png",
        "card_shop_background_pink.png", "card_shop_background_orange.png"};
    // Stars outside 1 to 5 take the nearest background: 0 gives white and 7 gives orange.
    return kBackgrounds[static_cast<std::size_t>(std::clamp(stars, 1, 5) - 1)];
}

const char* CardShopLayer::getCardCampImageSource(int camp) {
    static constexpr std::array<const char*, 4> kCamps = {"card_shop_footman.png", "card_shop_shooter.png",
                                                          "card_shop_rider.png", "card_shop_chariot.png"};
    // Camps run from 0 to 3; a value outside takes the nearest end, so the index stays within the
    // table.
    return kCamps[static_cast<std::size_t>(std::clamp(camp, 0, 3))];
}

void CardShopLayer::addOfferwallButton() {
    // Up to step 21 no button is made. The step is read while the widgets are built, so passing it
    // with the shop open does not add the button.
    if (Tutorial::s_tutorialStep <= kLastTutorialStep)
        return;
    auto* button =
        Button::create(Util::sUseEnglish ? "mainmenu_free_en.png" : "mainmenu_free.png", "", "", true);
    if (!button)
        return;
    button->setPosition(kOfferwallAt);
    addChild(button, 1);
    button->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { freeButtonClicked(sender, type); });
    auto step = [](float scale, float angle) {
        return eng::Spawn::create(eng::ScaleTo::create(kSoldSeconds, scale),
                                  eng::RotateTo::create(kSoldSeconds, angle));
    };
    constexpr float kHigh = 1.15f;
    constexpr float kLow = 1.1f;
    constexpr float kAngle = 5;
    // Four steps of 0.3 seconds make a cycle of 1.2: the button swells to 1.15 upright, shrinks to
    // 1.1 tilted by 5 degrees, swells again, then tilts the other way.
    button->runAction(eng::RepeatForever::create(
        eng::Sequence::create(step(kHigh, 0), step(kLow, kAngle), step(kHigh, 0), step(kLow, -kAngle))));
    m_pOfferwallButton = button;
}

void CardShopLayer::freeButtonClicked(eng::Object* /*sender*/, TouchEventType type) {
    if (type == TouchEventType::Ended)
        JniUtil::showOfferwall();
}
