/*
 * Builds the shop that sells boosts before a fight, from a layout and the table kGoods. The Goods
 * index ties a row of the table to its entries in m_widgets and m_prices. init binds the widgets
 * first and then fills them, as the later steps use the bound pointers without checking. Goods
 * with an equip button show either that button or the buy widgets, depending on the number owned.
 * Beyond a given stage the shop gives one free boss boost, and a pointer to it appears once the
 * pop-in is over.
 */
#include "preparation/BuySkillLayer.h"

#include <string>
#include <vector>

#include "data/Chapter.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "preparation/BuySkillLayerTables.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

using buyskill::kGoods;

constexpr float kPriceSpacing = -5;
constexpr float kCountSpacing = -3;
constexpr const char* kEnglishBuyCaption = "en_buy_skill_get_text.png";
constexpr const char* kTitleName = "Image_title";
constexpr const char* kEnglishTitle = "en_buy_skill_title.png";
constexpr const char* kEnglishFight = "en_buy_skill_fight.png";
constexpr const char* kEnglishFightPressed = "en_buy_skill_fight_pressed.png";
constexpr std::array<const char*, 3> kVipWidgets = {"Button_buy_vip", "Image_vip_bg", "AtlasLabel_vip_num"};

/// The free boss boost comes with the first opening beyond this stage.
constexpr int kFreeBossAfterStage = 4;
/// The hub's pop-in of a screen: 0.15 s and 0.1 s.
constexpr float kPopInSeconds = 0.25f;
constexpr const char* kBossPointerKey = "boss_pointer";

// The two swords over the Fight button, each swinging outwards in three strokes, then resting.
constexpr const char* kSwordFrame = "buy_skill_sword.png";
// The two anchors add up to 1 across, so the flipped sword turns about the mirrored point.
constexpr eng::Vec2 kLeftSwordAnchor{0.18f, 0.166f};
constexpr eng::Vec2 kRightSwordAnchor{0.82f, 0.166f};
constexpr eng::Vec2 kLeftSwordAt{47, 45};
constexpr eng::Vec2 kRightSwordAt{119, 45};
constexpr float kSwordAngle = 90;
constexpr float kSwordRest = 2;
constexpr std::array<std::pair<float, float>, 3> kSwordStrokes = {
    {{0.2f, 0.1f}, {0.15f, 0.08f}, {0.15f, 0.08f}}};
/// Behind the button's face, so that the blades cross above it.
constexpr int kSwordZ = -1;

// The free-currency button and its pulse.
constexpr const char* kFreeImage = "mainmenu_free.png";
constexpr const char* kFreeImageEnglish = "mainmenu_free_en.png";
constexpr eng::Vec2 kFreeAt{805, 240};
constexpr int kFreeZ = 1;
constexpr float kPulseStep = 0.3f;
constexpr float kPulseHigh = 1.3f;
constexpr float kPulseLow = 1.2f;
constexpr float kPulseAngle = 5;

eng::RepeatForever* swordSwing(float sign) {
    std::vector<eng::FiniteTimeAction*> steps;
    for (const auto& [out, back] : kSwordStrokes) {
        steps.push_back(eng::RotateTo::create(out, sign * kSwordAngle));
        steps.push_back(eng::RotateTo::create(back, 0));
    }
    steps.push_back(eng::DelayTime::create(kSwordRest));
    return eng::RepeatForever::create(eng::Sequence::createWithVector(steps));
}

eng::FiniteTimeAction* pulseStep(float scale, float angle) {
    return eng::Spawn::create(eng::ScaleTo::create(kPulseStep, scale),
                              eng::RotateTo::create(kPulseStep, angle));
}

// One round lasts four steps of 0.3 seconds, 1.2 in all: upright at 1.3, tilted by 5 at 1.2,
// upright again, then tilted the other way. After the first step the scale stays between 1.2 and
// 1.3.
eng::RepeatForever* pulse() {
    return eng::RepeatForever::create(
        eng::Sequence::create(pulseStep(kPulseHigh, 0), pulseStep(kPulseLow, kPulseAngle),
                              pulseStep(kPulseHigh, 0), pulseStep(kPulseLow, -kPulseAngle)));
}

}  // namespace

void BuySkillLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::BuySkill, std::move(factory));
}

BuySkillLayer* BuySkillLayer::create() {
    return eng::create<BuySkillLayer>();
}

bool BuySkillLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    for (std::size_t n = 0; n < GOODS_COUNT; ++n) m_prices[n] = kGoods[n].price;
    const bool freeBoss = grantsFreeBossBoost();
    // The boost is added before initWidgets reads the numbers owned and chooses which buttons to
    // show.
    if (freeBoss)
        Player::getInstance()->SkillGetBossNum += 1;
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root || !bindWidgets(root))
        return false;
    addChild(root);
    setContentSize(root->getContentSize());
    // The stones lie one step above the layout, the wood one below.
    addCommonFrame(root->getLocalZOrder(), false, false, 0);
    // Comes after bindWidgets, because it uses the Fight and buy buttons unchecked.
    if (Util::sUseEnglish)
        useEnglishImages(root);
    initWidgets();
    // Each opening starts with nothing equipped, matching the look initWidgets gives the equip
    // buttons. Rows without a flag hold null.
    for (const buyskill::GoodsRow& row : kGoods)
        if (row.equipped)
            *row.equipped = false;
    // The answer from the top is reused, so that the grant and the pointer go together.
    if (freeBoss)
        pointAtFreeBossBoost();
    return true;
}

// Stage 5 is the first that qualifies, as 4 itself is not beyond the limit. BossTip, set in
// pointAtFreeBossBoost, keeps later openings from granting again.
bool BuySkillLayer::grantsFreeBossBoost() {
    return Chapter::getCurStage() > kFreeBossAfterStage && !Player::getInstance()->BossTip;
}

void BuySkillLayer::pointAtFreeBossBoost() {
    // The flag and the free boost reach storage with the next save, at the latest Fight's.
    Player::getInstance()->BossTip = true;
    // The pointer darkens the whole screen, so it goes on the hub once the shop has popped into place; not
    // when the shop is closing by then (the back key during the pop-in) or lies beneath another screen (the
    // store, opened from a price meanwhile), where the boost cannot be reached and the hub would be held for
    // good.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kPopInSeconds), eng::CallFunc::create([this] {
            MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
            if (!hub || MainMenuScene::isClosingScreen(this) || hub->getTopLayer() != this)
                return;
            Tutorial::showClickTip(hub, m_widgets[BOSS].equip, false, true, Tutorial::ARROW_ABOVE);
            // A touch that began before the pointer came can still open the store over the shop as it
            // ends: the pointer then goes with it rather than hold the store by a hole over its goods.
            schedule([this](float /*dt*/) { watchBossPointer(); }, kBossPointerKey);
        })));
}

// Ends its own schedule in two cases: the pointer is already gone, or another screen has come on
// top, when it takes the pointer away first.
void BuySkillLayer::watchBossPointer() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub || !hub->getChildByTag(Tutorial::kClickTipOverlayTag)) {
        unschedule(kBossPointerKey);
        return;
    }
    if (hub->getTopLayer() != this) {
        Tutorial::hideClickTip(hub);
        unschedule(kBossPointerKey);
    }
}

// ----- Widgets -----

bool BuySkillLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    for (int n = 0; n < GOODS_COUNT; ++n)
        if (!bindGoods(root, static_cast<Goods>(n)))
            return false;
    m_pFightButton = Helper::bind<eng::ui::Button>(root, buyskill::kFightName);
    if (!m_pFightButton)
        return false;
    m_pFightButton->addTouchEventListener(
        [this](eng::ui::Widget* sender, eng::ui::TouchEventType type) { buttonClicked(sender, type); });
    // These are hidden where the layout has them; unlike the widgets above, they may be absent.
    for (const char* name : kVipWidgets)
        if (auto* widget = Helper::bind<eng::ui::Widget>(root, name))
            widget->setVisible(false);
    return true;
}

// Binds one row of the table. The buy button, price and count are required; equip and currency are
// required only when the row names an equip button, and a row without one stays a plain purchase.
bool BuySkillLayer::bindGoods(eng::ui::Widget* root, Goods goods) {
    using eng::ui::Helper;
    const buyskill::GoodsRow& row = kGoods[goods];
    GoodsWidgets& widgets = m_widgets[goods];
    widgets.buy = Helper::bind<eng::ui::Button>(root, row.buy);
    widgets.price = Helper::bind<eng::ui::TextAtlas>(root, row.priceLabel);
    widgets.count = Helper::bind<eng::ui::TextAtlas>(root, row.countLabel);
    if (!widgets.buy || !widgets.price || !widgets.count)
        return false;
    if (row.equip) {
        widgets.equip = Helper::bind<eng::ui::Button>(root, row.equip);
        widgets.currency = Helper::bind<eng::ui::ImageView>(root, row.currency);
        if (!widgets.equip || !widgets.currency)
            return false;
    }
    // The list may contain a null equip button. Both buttons share one handler, which can tell
    // them apart by the sender.
    for (eng::ui::Button* button : {widgets.buy, widgets.equip})
        if (button)
            button->addTouchEventListener([this](eng::ui::Widget* sender, eng::ui::TouchEventType type) {
                buttonClicked(sender, type);
            });
    return true;
}

void BuySkillLayer::useEnglishImages(eng::ui::Widget* root) {
    using eng::ui::Helper;
    if (auto* title = Helper::bind<eng::ui::ImageView>(root, kTitleName))
        title->loadTexture(kEnglishTitle);
    m_pFightButton->loadTextures(kEnglishFight, kEnglishFightPressed, "");
    for (const buyskill::GoodsRow& row : kGoods) {
        if (auto* caption = Helper::bind<eng::ui::ImageView>(root, row.caption))
            caption->loadTexture(row.englishCaption);
        // bindGoods has already found this buy button, so the lookup is not checked. Its caption
        // is a child known by tag; a missing child or one of another type is left alone.
        if (auto* label = dynamic_cast<eng::ui::ImageView*>(
                Helper::bind<eng::ui::Button>(root, row.buy)->getChildByTag(kBuyCaptionTag)))
            label->loadTexture(kEnglishBuyCaption);
    }
}

void BuySkillLayer::initWidgets() {
    for (int n = 0; n < GOODS_COUNT; ++n) {
        const auto goods = static_cast<Goods>(n);
        GoodsWidgets& widgets = m_widgets[goods];
        widgets.count->setSpacing(kCountSpacing);
        // The table holds a pointer to a member of Player, so each row names the field that stores
        // its number.
        widgets.count->setString(std::to_string(Player::getInstance()->*kGoods[goods].count));
        widgets.price->setSpacing(kPriceSpacing);
        widgets.price->setString(std::to_string(m_prices[goods]));
        // showGoods and setEquipLook need the equip button, so goods without one skip both and
        // keep their buy widgets.
        if (widgets.equip) {
            setEquipLook(goods, false);
            showGoods(goods);
        }
    }
    addSwords();
    addOfferwallButton();
}

// One or more owned shows the equip button; none shows buy, price and currency in its place. The
// count label is not touched here.
void BuySkillLayer::showGoods(Goods goods) {
    const bool owned = Skill::getSkillNumber(kGoods[goods].type) > 0;
    GoodsWidgets& widgets = m_widgets[goods];
    widgets.buy->setVisible(!owned);
    widgets.price->setVisible(!owned);
    widgets.currency->setVisible(!owned);
    widgets.equip->setVisible(owned);
}

// The button offers the opposite of its state: an equipped boost shows the unequip image. The same
// picture serves for normal and pressed.
void BuySkillLayer::setEquipLook(Goods goods, bool equipped) {
    const bool english = Util::sUseEnglish;
    const char* image = equipped ? (english ? buyskill::kEnglishUnequipImage : buyskill::kUnequipImage)
                                 : (english ? buyskill::kEnglishEquipImage : buyskill::kEquipImage);
    m_widgets[goods].equip->loadTextures(image, image, "");
}

void BuySkillLayer::addSwords() {
    struct Sword {
        eng::Vec2 anchor;
        eng::Vec2 at;
        float sign;
        bool mirrored;
    };
    for (const Sword& s : {Sword{kLeftSwordAnchor, kLeftSwordAt, -1, true},
                           Sword{kRightSwordAnchor, kRightSwordAt, 1, false}}) {
        eng::Sprite* sword = eng::Sprite::createWithSpriteFrameName(kSwordFrame);
        if (!sword)
            continue;
        sword->setFlippedX(s.mirrored);
        sword->setAnchorPoint(s.anchor);
        sword->setPosition(s.at);
        sword->runAction(swordSwing(s.sign));
        // As a child of the Fight button, the sword takes its position in the button's coordinates
        // and moves along with it.
        m_pFightButton->addChild(sword, kSwordZ);
    }
}

void BuySkillLayer::addOfferwallButton() {
    // Until the tutorial is finished the shop opens without the free-currency button, and
    // m_pFreeButton is not created.
    if (!Tutorial::isFinished())
        return;
    const char* image = Util::sUseEnglish ? kFreeImageEnglish : kFreeImage;
    m_pFreeButton = eng::ui::Button::create(image, image);
    m_pFreeButton->setName("Button_free");
    m_pFreeButton->setPosition(kFreeAt);
    m_pFreeButton->addTouchEventListener(
        [this](eng::ui::Widget* sender, eng::ui::TouchEventType type) { freeButtonClicked(sender, type); });
    m_pFreeButton->runAction(pulse());
    addChild(m_pFreeButton, kFreeZ);
}
