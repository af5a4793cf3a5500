/*
 * Builds the screen where the player raises the fort for coins and the mine for diamonds, and
 * writes those upgrades into the profile. The hub makes it through the factory handed over in
 * registerScreen; init then binds the layout, fills in the figures and hooks up the buttons. A
 * finished press runs the matching could-upgrade check, which answers with a verdict and a notice
 * key. A refusal shows that notice over the hub, while a success takes the price, raises the
 * level, reports to the missions, saves and redraws. Levels and balances are read from the shared
 * Player at each use, so the labels go stale until refreshUI runs after a change.
 */
#include "shop/CastleLayer.h"

#include <array>
#include <vector>

#include "battle/Fort.h"
#include "battle/Mine.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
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

// Passed to DailyMission for fort and mine upgrades alike, so both count toward the same daily
// mission type. The two line types below keep them apart for PrimeMission.
constexpr int kUpgradeMissionType = 6;
constexpr int kCastleLineType = 4;
constexpr int kMineLineType = 5;
// Negative spacing pulls the digits of the atlas labels closer together.
constexpr float kLevelSpacing = -10;
constexpr float kFigureSpacing = -2;
constexpr float kBonusSpacing = -3;
constexpr float kTitleLift = 20;
constexpr float kSpotInset = 10;
constexpr float kWobbleStep = 0.3f;
constexpr float kTipRise = 60;
constexpr float kTipTime = 1.0f;
constexpr int kOfferwallZ = 1;
constexpr int kTipZ = 1;

constexpr const char* kFortSound = "Audio/MainMenu/castle_upgrade";
constexpr const char* kMineSound = "Audio/MainMenu/mine_upgrade";

/// The Chinese pictures of the layout's English captions.
constexpr std::array<std::pair<const char*, const char*>, 9> kChinesePictures = {{
    {"Image_castle_hp", "en_castle_castle_hp.png"},
    {"Image_troop_hp", "en_castle_troop_hp.png"},
    {"Image_stamina", "en_castle_stamina.png"},
    {"Image_current_city_hp", "castle_mine_lv.png"},
    {"Image_city_next_hp", "castle_next_speed.png"},
    {"Image_mine_rate", "en_castle_mine_rate.png"},
    {"Image_mine_limit", "en_castle_mine_limit.png"},
    {"Image_current_mine_speed", "castle_mine_lv.png"},
    {"Image_mine_next_speed", "castle_next_speed.png"},
}};

Player& player() {
    return *Player::getInstance();
}

// May be null when no hub exists, so callers here test it before use.
MainMenuScene* hub() {
    return MainMenuScene::s_ptrMainMenu;
}

// The toast is attached to the hub, not to this layer, so the middle of the visible area has to be
// converted into the hub's own coordinates first. Without a hub nothing is shown.
void showNotice(const std::string& key) {
    MainMenuScene* menu = hub();
    if (!menu)
        return;
    const eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size visible = director->getVisibleSize();
    const eng::Vec2 centre =
        menu->convertToNodeSpace({origin.x + visible.width / 2, origin.y + visible.height / 2});
    Util::showToastLayer(menu, CastleLayer::kNoticeZ, centre, key);
}

/// The store, asked to offer the pack that covers the shortfall.
void openStoreFor(ShopLayer::ShopPopDilogType kind, int shortfall) {
    // The kind and shortfall are set before the store is shown, so they are already in place when
    // it opens.
    ShopLayer::setDirectPay(kind, shortfall);
    if (MainMenuScene* menu = hub())
        menu->showShopLayer();
}

// Four steps of 0.3 seconds make a loop of 1.2 seconds. Scale and angle change together within a
// step: up to 1.15 upright, down to 1.1 tilted by 5, up again, then tilted by -5. The targets are
// absolute, so repeating the loop does not add up to a growing or turning button.
eng::RepeatForever* wobble() {
    struct Step {
        float scale, angle;
    };
    constexpr std::array<Step, 4> kSteps = {{{1.15f, 0}, {1.1f, 5}, {1.15f, 0}, {1.1f, -5}}};
    std::vector<eng::FiniteTimeAction*> steps;
    steps.reserve(kSteps.size());
    for (const Step& step : kSteps)
        steps.push_back(eng::Spawn::create(eng::ScaleTo::create(kWobbleStep, step.scale),
                                           eng::RotateTo::create(kWobbleStep, step.angle)));
    return eng::RepeatForever::create(eng::Sequence::createWithVector(steps));
}

}  // namespace

void CastleLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::Castle, std::move(factory));
}

CastleLayer* CastleLayer::create() {
    return eng::create<CastleLayer>();
}

// Fails when either upgrade button is missing, since initWidgets leaves both pointers null in that
// case. A missing label or picture does not fail the screen.
bool CastleLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    initWidgets();
    return m_pFortButton && m_pMineButton;
}

// Answers an empty reference because initWidgets adds the layout to the layer itself.
eng::Ref<eng::Node> CastleLayer::createPopDialogContent() {
    return {};
}

// ----- Rules by level -----

int CastleLayer::getFortCurrentLevel() {
    return player().FortLevel;
}

int CastleLayer::getFortCurrentHp() {
    return Fort::getCurLvFortHealth();
}

// Asks for one level above the current one, whatever the cap, because refreshUI shows this figure
// at every level. The lookup must therefore cope with a level past the cap.
int CastleLayer::getFortNextLevelHp() {
    return Fort::getFortHealthByLv(player().FortLevel + 1);
}

int CastleLayer::getFortUpgradeCost() {
    return Fort::getLvUpCost();
}

int CastleLayer::getMineCurrentLevel() {
    return player().MineLevel;
}

int CastleLayer::getMineCurrentSpeed() {
    return Mine::getMineSpeedPerMin();
}

int CastleLayer::getMineNextLevelSpeed() {
    return Mine::getMineSpeedPerMinByLv(player().MineLevel + 1);
}

int CastleLayer::getMineUpgradeCost() {
    return Mine::getMineLvUpCost();
}

int CastleLayer::getCurrentMineLimit() {
    return Mine::getMineLimitByLv(player().MineLevel);
}

// Worked out from the per-level constant, whereas the current limit comes from Mine. A change to
// the limit rule there has to be carried over here for the two labels to agree.
int CastleLayer::getNextMineLimit() {
    return kMineLimitPerLevel * (player().MineLevel + 1);
}

int CastleLayer::getCurrentStamina() {
    return kStaminaPerFortLevel * player().FortLevel;
}

int CastleLayer::getNextStamina() {
    return kStaminaPerFortLevel * (player().FortLevel + 1);
}

// The bonus equals the fort level itself: at level 7 the labels show 7 now and 8 next.
int CastleLayer::getCurrentTroopHp() {
    return player().FortLevel;
}

int CastleLayer::getNextTroopHp() {
    return player().FortLevel + 1;
}

// ----- Upgrading -----

std::pair<bool, std::string> CastleLayer::couldUpgradeFort() {
    // Coins are tested before the cap, so a player who is short of coins at the cap gets the coin
    // notice. With enough coins, a fort at level 5 and a cap of 5 gets the rank notice.
    if (player().getCoin() < getFortUpgradeCost())
        return {false, ToastLayer::COIN_NOT_ENOUGH};
    if (player().FortLevel < Fort::getMaxLv())
        return {true, {}};
    return {false, ToastLayer::RANK_NOT_ENOUGH};
}

std::pair<bool, std::string> CastleLayer::couldUpgradeMine() {
    // Two caps apply. The fixed top level is tested first and reported as final; the one from
    // Mine::getMaxLv is tested last and reported as a rank that is too low.
    if (player().MineLevel >= kTopMineLevel)
        return {false, ToastLayer::ALREADY_MAX_LV};
    if (player().getDiamond() < getMineUpgradeCost())
        return {false, ToastLayer::DIAMOND_NOT_ENOUGH};
    if (player().MineLevel < Mine::getMaxLv())
        return {true, {}};
    return {false, ToastLayer::RANK_NOT_ENOUGH};
}

void CastleLayer::upgradeFort() {
    // Read before the level rises, because the cost is looked up again on each call and would then
    // be that of the following upgrade.
    const int price = getFortUpgradeCost();
    const auto [may, notice] = couldUpgradeFort();
    if (!may) {
        showNotice(notice);
        const int coins = player().getCoin();
        // The store opens for a lack of coins, not for the rank cap. With a price of 500 and 320
        // coins, it is asked to cover 180.
        if (coins < price)
            openStoreFor(ShopLayer::ShopPopDilogType::COIN, price - coins);
        return;
    }
    player().updateCoin(-price);
    ++player().FortLevel;
    DailyMission::checkDailyMission(kUpgradeMissionType, 1);
    PrimeMission::checkPrimeMission(kCastleLineType, 1);
    // Saved after both the balance and the level have changed, so this write holds the two
    // together.
    player().save2Flash();
    refreshUI();
    showLevelUpAction(m_pCastleBg, m_pCityBack);
    // Logs the level just reached: an upgrade from 4 to 5 is sent as 5.
    JniUtil::eventLog("CASTLE_UP", "LEVEL", Util::TtoS(player().FortLevel));
    Util::playSound(kFortSound);
}

void CastleLayer::upgradeMine() {
    const int price = getMineUpgradeCost();
    const auto [may, notice] = couldUpgradeMine();
    if (!may) {
        showNotice(notice);
        const int diamonds = player().getDiamond();
        if (diamonds < price)
            openStoreFor(ShopLayer::ShopPopDilogType::DIAMOND, price - diamonds);
        return;
    }
    // Same order as for the fort, but paid in diamonds and counted on the mine's own mission line.
    player().updateDiamond(-price);
    ++player().MineLevel;
    DailyMission::checkDailyMission(kUpgradeMissionType, 1);
    PrimeMission::checkPrimeMission(kMineLineType, 1);
    player().save2Flash();
    refreshUI();
    showLevelUpAction(m_pMineBg, m_pMineBack);
    JniUtil::eventLog("MINE_UP", "LEVEL", Util::TtoS(player().MineLevel));
    Util::playSound(kMineSound);
}

// ----- Building and refreshing -----

void CastleLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    addCommonFrame(m_pRoot->getLocalZOrder(), true, true, 0);
    addOfferwallButton();

    // Binds a label and tightens its digits. A name absent from the layout gives null, which
    // refreshUI skips.
    const auto atlas = [this](const char* name, float spacing) {
        auto* label = Helper::bind<TextAtlas>(m_pRoot, name);
        if (label)
            label->setSpacing(spacing);
        return label;
    };
    m_pFortLevel = atlas("AtlasLabel_fort_current_level", kLevelSpacing);
    m_pCurrentHp = atlas("AtlasLabel_current_hp", kFigureSpacing);
    m_pNextHp = atlas("AtlasLabel_next_hp", kFigureSpacing);
    m_pFortCost = atlas("AtlasLabel_castle_coin_needed", kFigureSpacing);
    m_pMineLevel = atlas("AtlasLabel_mine_current_level", kLevelSpacing);
    m_pCurrentSpeed = atlas("AtlasLabel_current_speed", kFigureSpacing);
    m_pNextSpeed = atlas("AtlasLabel_next_speed", kFigureSpacing);
    m_pMineCost = atlas("AtlasLabel_mine_coin_needed", kFigureSpacing);
    m_pCurrentStamina = atlas("AtlasLabel_current_stamina", kFigureSpacing);
    m_pNextStamina = atlas("AtlasLabel_next_stamina", kFigureSpacing);
    m_pCurrentTroopHp = atlas("AtlasLabel_current_troop_hp", kBonusSpacing);
    m_pNextTroopHp = atlas("AtlasLabel_next_troop_hp", kBonusSpacing);
    m_pCurrentMineLimit = atlas("AtlasLabel_current_mine_limit", kBonusSpacing);
    m_pNextMineLimit = atlas("AtlasLabel_next_mine_limit", kBonusSpacing);

    m_pCastleBg = Helper::bind<ImageView>(m_pRoot, "Image_castle_bg");
    m_pCityBack = Helper::bind<ImageView>(m_pRoot, "Image_city_back");
    m_pMineBg = Helper::bind<ImageView>(m_pRoot, "Image_mine_bg");
    m_pMineBack = Helper::bind<ImageView>(m_pRoot, "Image_mine_back");
    m_pCastleTitle = Helper::bind<ImageView>(m_pRoot, "Image_castle_title");
    m_pMineTitle = Helper::bind<ImageView>(m_pRoot, "Image_mine_title");
    // Needs the labels bound above, as it would leave unbound ones untouched. The buttons play no
    // part in it.
    refreshUI();

    m_pFortButton = Helper::bind<Button>(m_pRoot, kFortButtonName);
    m_pMineButton = Helper::bind<Button>(m_pRoot, kMineButtonName);
    if (!m_pFortButton || !m_pMineButton) {
        // Clears both, even if one was found, so that init reports failure and no half-working
        // screen is left.
        m_pFortButton = m_pMineButton = nullptr;
        return;
    }
    m_pFortButton->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { upgradeFortButtonClicked(sender, type); });
    m_pMineButton->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { upgradeMineButtonClicked(sender, type); });
    if ((m_pMineSpot = eng::Sprite::createWithSpriteFrameName("CompleteSpot.png"))) {
        const eng::Size size = m_pMineButton->getContentSize();
        // Placed in the button's own coordinates, as its child: on a button of 200 by 80 the mark
        // sits at 190, 70, and it moves with the button.
        m_pMineSpot->setPosition({size.width - kSpotInset, size.height - kSpotInset});
        m_pMineButton->addChild(m_pMineSpot);
    }
    refreshMineCanUpgradeSpot();

    // English needs just the button picture changed and stops here; the title and caption pictures
    // below are for the other case.
    if (Util::sUseEnglish) {
        for (Button* button : {m_pFortButton, m_pMineButton})
            button->loadTextureNormal("en_castle_button1.png");
        return;
    }
    const auto retitle = [](ImageView* title, const char* picture) {
        if (!title)
            return;
        title->loadTexture(picture);
        // The lift is added to the present height, so this must run once per title; a second run
        // would raise it by 40 in all.
        title->setPositionY(title->getPositionY() + kTitleLift);
    };
    retitle(m_pCastleTitle, "cn_castle_city_title.png");
    retitle(m_pMineTitle, "cn_castle_mine_title.png");
    for (const auto& [name, picture] : kChinesePictures)
        if (auto* image = Helper::bind<ImageView>(m_pRoot, name))
            image->loadTexture(picture);
}

void CastleLayer::addOfferwallButton() {
    // The button is left out until the tutorial is finished. This is tested while the screen is
    // built, so finishing the tutorial later does not add it to a screen already open.
    if (!Tutorial::isFinished())
        return;
    const char* picture = Util::sUseEnglish ? "mainmenu_free_en.png" : "mainmenu_free.png";
    m_pFreeButton = Button::create(picture, picture, "", true);
    if (!m_pFreeButton)
        return;
    m_pFreeButton->setPosition({kOfferwallX, kOfferwallY});
    m_pFreeButton->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { freeButtonClicked(sender, type); });
    addChild(m_pFreeButton, kOfferwallZ);
    m_pFreeButton->runAction(wobble());
}

void CastleLayer::refreshUI() {
    // The size is fixed at 14, so a new figure needs the number raised as well. Every value is
    // computed before the first label is written.
    const std::array<std::pair<TextAtlas*, int>, 14> figures = {{
        {m_pFortLevel, getFortCurrentLevel()},
        {m_pCurrentHp, getFortCurrentHp()},
        {m_pNextHp, getFortNextLevelHp()},
        {m_pFortCost, getFortUpgradeCost()},
        {m_pMineLevel, getMineCurrentLevel()},
        {m_pCurrentSpeed, getMineCurrentSpeed()},
        {m_pNextSpeed, getMineNextLevelSpeed()},
        {m_pMineCost, getMineUpgradeCost()},
        {m_pCurrentStamina, getCurrentStamina()},
        {m_pNextStamina, getNextStamina()},
        {m_pCurrentTroopHp, getCurrentTroopHp()},
        {m_pNextTroopHp, getNextTroopHp()},
        {m_pCurrentMineLimit, getCurrentMineLimit()},
        {m_pNextMineLimit, getNextMineLimit()},
    }};
    for (const auto& [label, value] : figures)
        if (label)
            label->setString(Util::TtoS(value));
    // The hub is refreshed too, as an upgrade has just changed a balance.
    if (MainMenuScene* menu = hub())
        menu->refreshUI();
}

void CastleLayer::refreshMineCanUpgradeSpot() {
    // The mark shows when the diamonds cover the price and the level is below the current cap. It
    // depends on diamonds, so a fort upgrade, paid in coins, does not need to call this.
    if (m_pMineSpot)
        m_pMineSpot->setVisible(player().getDiamond() >= getMineUpgradeCost() &&
                                player().MineLevel < Mine::getMaxLv());
}

void CastleLayer::showLevelUpAction(eng::ui::Widget* section, eng::ui::Widget* anchor) {
    if (!section || !anchor)
        return;
    eng::Sprite* tip =
        eng::Sprite::createWithSpriteFrameName(Util::sUseEnglish ? "en_upgrade_tip.png" : "upgrade_tip.png");
    if (!tip)
        return;
    // The anchor's position is used unconverted, so it must be given in the section's coordinates.
    tip->setPosition(anchor->getPosition());
    section->addChild(tip, kTipZ);
    // The tip rises by 60 while fading out over one second, then removes itself, so no pointer to
    // it is kept.
    tip->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(kTipTime, {0, kTipRise}), eng::FadeOut::create(kTipTime)),
        eng::RemoveSelf::create()));
}

// ----- Touches -----

void CastleLayer::upgradeFortButtonClicked(eng::ui::Widget*, TouchEventType type) {
    // Acts on the end of a touch alone; the other touch events are ignored, so one press buys at
    // most one level.
    if (type == TouchEventType::Ended)
        upgradeFort();
}

void CastleLayer::upgradeMineButtonClicked(eng::ui::Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    upgradeMine();
    // Run after a refusal as well as a success, because the upgrade itself does not update the
    // mark and the price may have moved past the remaining diamonds.
    refreshMineCanUpgradeSpot();
}

void CastleLayer::freeButtonClicked(eng::ui::Widget*, TouchEventType type) {
    if (type == TouchEventType::Ended)
        JniUtil::showOfferwall();
}
