#include "cards/CardUpgradeLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "battle/Unit.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardScreens.h"
#include "cards/CardView.h"
#include "cards/TouchBinding.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/DialogBackdrop.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/TScrollView.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using namespace CardScreens;
using eng::ui::Helper;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

constexpr eng::Vec2 kCancelShift{-10, 5};
constexpr float kLevelScale = 1.1f;
constexpr float kLevelIncreaseScale = 1.25f;
constexpr float kIncreaseScale = 0.8f;
constexpr float kSlotCardScale = 0.78f;
constexpr int kNoticeZ = 20;
constexpr int kHubNoticeZ = 10000;
constexpr int kFigureZ = 1;
constexpr int kTitleZ = 2;
constexpr int kOneKeyStep = 15;
constexpr int kUpgradeStep = 16;
constexpr int kMaxAutoStars = 2;
constexpr int kConfirmStars = 2;
constexpr int kCoinPerLevelStar = 10;
constexpr int kCoinCapPerMaterial = 1000;
constexpr eng::Vec2 kConfirmAt{400, 40};
constexpr float kBagLeaveDelay = 0.05f;
constexpr float kPopScale = 1.4f;
constexpr float kPopUp = 0.15f;
constexpr float kPopHold = 0.3f;
constexpr float kPopDown = 0.1f;
constexpr float kPopStagger = 0.3f;
/// A scroll jump that lands this near either end keeps the card a row inside.
constexpr float kScrollEdge = 10;

using DialogBackdrop::Backdrop;
constexpr std::array<Backdrop, 3> kBackdrops = {{
    {"small_dlg_bg_1.png", {480, 310}, 1.0f, -3},
    {"small_dlg_title_bg_red.png", {480, 536}, 1.0f, -1},
    {"small_dlg_bg_3.png", {480, 325}, 0.81f, -2},
}};

using DialogBackdrop::EnglishImage;
constexpr std::array<EnglishImage, 7> kEnglishImages = {{
    {"CardUpgrade_Title", "en_CardUpgrade_Title.png"},
    {"CardUpgrade_LifeImage", "en_CardDisplay_Life.png"},
    {"CardUpgrade_DefenceImage", "en_CardDisplay_Defence.png"},
    {"CardUpgrade_ATKImage", "en_CardDisplay_ATK.png"},
    {"CardUpgrade_SpeedImage", "en_CardDisplay_Speed.png"},
    {"CardUpgrade_TipImage", "en_Upgrade_tip .png"},
    {"CardUpgrade_LvImage", "en_CardDisplay_Level.png"},
}};

CardUpgradeLayer* openUpgrade() {
    MainMenuScene* scene = hub();
    return scene ? dynamic_cast<CardUpgradeLayer*>(*scene->getScreenSlot(Screen::CardUpgrade)) : nullptr;
}

/// The grid the fed cards are taken out of: team preparation's when it is open, else the hub's card box.
BagLayer* shownCollection() {
    if (BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub())
        return prep->getBagLayer();
    MainMenuScene* scene = hub();
    return scene ? dynamic_cast<BagLayer*>(*scene->getScreenSlot(Screen::Bag)) : nullptr;
}

CardView* registeredViewOf(const Card* card) {
    const auto found = std::find_if(CardView::s_lCardViews.begin(), CardView::s_lCardViews.end(),
                                    [card](const CardView* v) { return v->getCard() == card; });
    return found == CardView::s_lCardViews.end() ? nullptr : *found;
}

}  // namespace

const std::array<const char*, 4> CardUpgradeLayer::CURRENT_PROPERTY_NAMES = {
    "CardUpgrade_Hp", "CardUpgrade_ATK", "CardUpgrade_Def", "CardUpgrade_Spd"};
const std::array<const char*, 4> CardUpgradeLayer::INCRESE_PROPERTY_NAMES = {
    "CardUpgrade_HpIncrease", "CardUpgrade_ATKIncrease", "CardUpgrade_DefIncrease",
    "CardUpgrade_SpdIncrease"};
const std::array<const char*, 4> CardUpgradeLayer::PLUS_IMAGE_NAMES = {
    "CardUpgrade_HpPlus", "CardUpgrade_ATKPlus", "CardUpgrade_DefPlus", "CardUpgrade_SpdPlus"};

void CardUpgradeLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        return args.view ? createCardUpgradeLayer(args.view) : nullptr;
    };
    factory.back = [](eng::Layer* layer) {
        if (auto* upgrade = dynamic_cast<CardUpgradeLayer*>(layer))
            upgrade->closeCardUpgradeLayerButtonCallBack(nullptr, TouchEventType::Ended);
    };
    factory.pointed = [](eng::Layer* layer) -> eng::Node* {
        auto* upgrade = dynamic_cast<CardUpgradeLayer*>(layer);
        return upgrade ? upgrade->getButton("CardUpgrade_OneKeyUpgradeButton") : nullptr;
    };
    MainMenuScene::setScreenFactory(Screen::CardUpgrade, std::move(factory));

    MainMenuScene::ScreenFactory grid;
    grid.back = [](eng::Layer* /*layer*/) {
        if (CardUpgradeLayer* upgrade = openUpgrade())
            upgrade->bagLayer4UpgradeCancelButtonCallBack(nullptr, TouchEventType::Ended);
    };
    MainMenuScene::setScreenFactory(Screen::UpgradeMaterialBag, std::move(grid));
}

CardUpgradeLayer* CardUpgradeLayer::createCardUpgradeLayer(CardView* view) {
    if (!view || !view->getCard() || !view->getCard()->prototype)
        return nullptr;
    auto* layer = new CardUpgradeLayer();
    layer->m_pTargetView = view;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->initStars();
    layer->initCardPropertyInLayer();
    layer->initExpProgress();
    layer->initArmature();
    return layer;
}

CardUpgradeLayer::~CardUpgradeLayer() {
    for (CardView* view : m_fedViews) view->release();
}

bool CardUpgradeLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    return initWidgets();
}

bool CardUpgradeLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return false;
    const auto button = [this](const char* name) { return Helper::bind<eng::ui::Button>(m_pRoot, name); };
    const auto atlas = [this](const char* name) { return Helper::bind<eng::ui::TextAtlas>(m_pRoot, name); };
    const auto image = [this](const std::string& name) {
        return Helper::bind<eng::ui::ImageView>(m_pRoot, name);
    };
    m_pOneKey = button("CardUpgrade_OneKeyUpgradeButton");
    m_pCancel = button("CardUpgrade_CancelButton");
    m_pOk = button("CardUpgrade_OKButton");
    m_pDiamond = button("Button_Super_upgrade");
    m_pDiamondPrice = atlas("AtlasLabel_Diamond_Price");
    m_pCoinPrice = atlas("AtlasLabel_Coin_Price");
    m_pCurrentXp = atlas("CardDisplay_CurrentXp");
    m_pNextXp = atlas("CardDisplay_NextXp");
    m_pLv = atlas("CardUpgrade_Lv");
    m_pLvIncrease = atlas("CardUpgrade_LvIncrease");
    m_pExp = image("CardUpgrade_Exp");
    m_pCircle = Helper::bind<eng::ui::Widget>(m_pRoot, "CardUpgrade_Circle");
    for (int i = 0; i < kSlotCount; ++i) {
        m_slots[static_cast<std::size_t>(i)] = button(("CardUpgrade_Slot" + std::to_string(i + 1)).c_str());
        if (!m_slots[static_cast<std::size_t>(i)])
            return false;
    }
    for (std::size_t i = 0; i < kStatCount; ++i) {
        m_current[i] = atlas(CURRENT_PROPERTY_NAMES[i]);
        m_increase[i] = atlas(INCRESE_PROPERTY_NAMES[i]);
        m_plus[i] = image(PLUS_IMAGE_NAMES[i]);
        if (!m_current[i] || !m_increase[i] || !m_plus[i])
            return false;
    }
    for (std::size_t i = 0; i < m_stars.size(); ++i) {
        m_stars[i] = image("CardUpgrade_Star" + std::to_string(i));
        m_starSlots[i] = image("CardUpgrade_StarSlot" + std::to_string(i));
        if (!m_stars[i] || !m_starSlots[i])
            return false;
    }
    if (!m_pOneKey || !m_pCancel || !m_pOk || !m_pDiamond || !m_pDiamondPrice || !m_pCoinPrice ||
        !m_pCurrentXp || !m_pNextXp || !m_pLv || !m_pLvIncrease || !m_pExp || !m_pCircle)
        return false;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());

    const auto on = [this](eng::ui::Button* b, auto handler) { bindTouch(b, this, handler); };
    on(m_pOneKey, &CardUpgradeLayer::oneKeyUpgradeButtonCallBack);
    on(m_pCancel, &CardUpgradeLayer::closeCardUpgradeLayerButtonCallBack);
    on(m_pOk, &CardUpgradeLayer::upgradeButtonCallBack);
    on(m_pDiamond, &CardUpgradeLayer::diamondUpgradeCallBack);
    for (eng::ui::Button* slot : m_slots) on(slot, &CardUpgradeLayer::slotClickCallBack);

    for (eng::ui::Button* b : {m_pOneKey, m_pOk}) {
        b->setTitleFontName(GameConstants::FONT_RESOURCE);
        b->setTitleFontSize(kButtonTitleSize);
        b->setTitleColor(kButtonTitleColour);
    }
    m_pCancel->setPosition(m_pCancel->getPosition() + kCancelShift);
    m_pDiamondPrice->setSpacing(-4);
    for (eng::ui::TextAtlas* digits : {m_pCoinPrice, m_pCurrentXp, m_pNextXp, m_pLv, m_pLvIncrease})
        digits->setSpacing(-3);
    m_pCoinPrice->setString("0");
    m_pDiamondPrice->setString("0");
    m_pLv->setScale(kLevelScale);
    m_pLvIncrease->setScale(kLevelIncreaseScale);
    m_pLvIncrease->setColor(kGreen);
    m_pLvIncrease->setVisible(false);
    for (std::size_t i = 0; i < kStatCount; ++i) {
        m_current[i]->setSpacing(-3);
        m_currentScale[i] = m_current[i]->getScale();
        m_increase[i]->setSpacing(-3);
        m_increase[i]->setScale(kIncreaseScale);
        m_increase[i]->setColor(kGreen);
        m_increase[i]->setVisible(false);
        m_plus[i]->setVisible(false);
    }
    // Speed has no preview: its labels stay as the layout has them.
    if (auto* speed = atlas(INCRESE_PROPERTY_NAMES[3]))
        speed->setVisible(false);
    if (auto* plus = image(PLUS_IMAGE_NAMES[3]))
        plus->setVisible(false);
    addBackdrops();
    if (Util::sUseEnglish)
        useEnglishImages();
    return true;
}

void CardUpgradeLayer::addBackdrops() {
    DialogBackdrop::addAll(m_pRoot, kBackdrops);
    // The title stands on its ribbon.
    if (auto* title = Helper::bind<eng::ui::Widget>(m_pRoot, "CardUpgrade_Title"))
        title->setLocalZOrder(kTitleZ);
}

void CardUpgradeLayer::useEnglishImages() {
    DialogBackdrop::loadEnglishImages(m_pRoot, kEnglishImages);
    m_pOneKey->loadTextureNormal("en_Upgrade_EvoButton.png");
    m_pOk->loadTextureNormal("en_Upgrade_upgradeButton.png");
    m_pDiamond->loadTextureNormal("en_Upgrade_use_diamond_btn.png");
}

eng::ui::Button* CardUpgradeLayer::getButton(const char* name) const {
    return m_pRoot ? Helper::bind<eng::ui::Button>(m_pRoot, name) : nullptr;
}

eng::ui::TextAtlas* CardUpgradeLayer::getAtlas(const char* name) const {
    return m_pRoot ? Helper::bind<eng::ui::TextAtlas>(m_pRoot, name) : nullptr;
}

Card* CardUpgradeLayer::getTargetCard() const {
    return m_pTargetView ? m_pTargetView->getCard() : nullptr;
}

// ----- Opening -----

void CardUpgradeLayer::initStars() {
    const Card& card = *getTargetCard();
    const int most = Unit::UNIT_MAX_STAR[static_cast<std::size_t>(card.prototype->getSlot())];
    for (std::size_t i = 0; i < m_stars.size(); ++i) {
        m_stars[i]->setVisible(static_cast<int>(i) < card.stars);
        m_starSlots[i]->setVisible(static_cast<int>(i) < most);
    }
}

void CardUpgradeLayer::initCardPropertyInLayer() {
    const Card& card = *getTargetCard();
    for (std::size_t i = 0; i < kStatCount; ++i)
        setLabel(m_current[i], card.prototype->getCurrentPropertyByName(static_cast<int>(i)));
    // Speed does not change with the level; it is shown as it stands.
    setLabel(getAtlas(CURRENT_PROPERTY_NAMES[3]), card.prototype->getCurrentPropertyByName(3));
    setLabel(m_pLv, card.prototype->getLevel());
    setLabel(m_pCurrentXp, card.exp);
    setLabel(m_pNextXp, card.getNextLevelExp());
    m_nDisplayedLevel = card.level;
}

void CardUpgradeLayer::initExpProgress() {
    const Card& card = *getTargetCard();
    const int need = std::max(1, card.getNextLevelExp());
    m_pExp->setScaleX(std::clamp(static_cast<float>(card.exp) / static_cast<float>(need), 0.0f, 1.0f));
}

void CardUpgradeLayer::initArmature() {
    MainMenuScene* scene = hub();
    const Unit* unit = getTargetCard()->prototype.get();
    m_pFigure = scene ? scene->getCacheArmature(unit->getCamp(), unit->getIndex()) : nullptr;
    placeFigure();
}

void CardUpgradeLayer::placeFigure() {
    if (!m_pFigure || m_pFigure->getParent() == this)
        return;
    m_pFigure->retain();
    m_pFigure->removeFromParentAndCleanup(false);
    m_pFigure->setVisible(true);
    m_pFigure->getAnimation()->play("idle");
    const eng::Vec2 world = m_pCircle->getParent()->convertToWorldSpace(m_pCircle->getPosition());
    m_pFigure->setPosition(convertToNodeSpace(world));
    addChild(m_pFigure, kFigureZ);
    m_pFigure->release();
}

// ----- The material grid -----

void CardUpgradeLayer::slotClickCallBack(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || m_pBag)
        return;
    stopUpgradeActionsAndRefreshProperties();
    const auto at = std::find(m_slots.begin(), m_slots.end(), sender);
    const int index = at == m_slots.end() ? 0 : static_cast<int>(at - m_slots.begin());
    createBagLayer4Upgrade();
    if (!m_pBag)
        return;
    showBagLayer4Upgrade(index);
    BagLayer::s_bNeedRefresh = true;
    Util::playSound(kClickSound);
}

void CardUpgradeLayer::createBagLayer4Upgrade() {
    BagLayer* bag = BagLayer::createBagLayer(BagLayer::BAG_TYPE_UPGRADE_MATERIAL);
    if (!bag)
        return;
    bag->setMaterialHost(this);
    std::vector<CardView*> views = bag->getAllCardViews();
    const Card* target = getTargetCard();
    std::erase_if(views, [target](const CardView* v) { return v->getCard() == target; });
    bag->setAllCardViews(views);
    bag->setShownCardViews(views);
    std::vector<Card*>& picked = bag->getPreselectedMaterials();
    picked.clear();
    for (const CardView* fed : m_fedViews) picked.push_back(fed->getCard());
    bag->refreshCardView();

    auto* confirm = eng::ui::Button::create("Upgrade_Bag4UpgradeConfirmButton.png",
                                            "Upgrade_Bag4UpgradeConfirmButton1.png");
    if (confirm) {
        if (eng::Sprite* title = eng::Sprite::createWithSpriteFrameName(
                Util::sUseEnglish ? "en_Upgrade_Bag4UpgradeConfirmTitle.png"
                                  : "Upgrade_Bag4UpgradeConfirmTitle.png")) {
            const eng::Size size = confirm->getContentSize();
            title->setPosition(size.width / 2, size.height / 2 + 1);
            confirm->addChild(title);
        }
        confirm->setName("CardUpgrade_Bag4UpgradeConfirmButton");
        confirm->setPosition(kConfirmAt);
        confirm->addTouchEventListener([this](eng::ui::Widget* sender, TouchEventType t) {
            bagLayer4UpgradeConfirmButtonCallBack(sender, t);
        });
        bag->addChild(confirm, kTitleZ);
    }
    m_pBag = bag;
}

void CardUpgradeLayer::showBagLayer4Upgrade(int index) {
    MainMenuScene* scene = hub();
    if (!scene)
        return;
    m_pBagSlot = m_pBag;
    scene->showLayer(&m_pBagSlot, Screen::UpgradeMaterialBag, kMaterialGridZ, 0.1f, true);
    // Jump to the card of the tapped slot when it lies beyond the first screenful.
    const std::vector<CardView*>& shown = m_pBag->getCardViews();
    constexpr std::size_t kFirstScreenful = 15;
    if (index >= static_cast<int>(m_fedViews.size()) || shown.size() <= kFirstScreenful)
        return;
    const Card* card = m_fedViews[static_cast<std::size_t>(index)]->getCard();
    const auto found =
        std::find_if(shown.begin(), shown.end(), [card](const CardView* v) { return v->getCard() == card; });
    if (found == shown.end() || found - shown.begin() < static_cast<long>(kFirstScreenful))
        return;
    TScrollView* scroll = m_pBag->getScrollView();
    const float height = scroll ? scroll->getInnerContainerSize().height : 0;
    if (height <= 0)
        return;
    const float y = (*found)->getPositionY();
    const float h = m_fedViews[static_cast<std::size_t>(index)]->getContentSize().height;
    float percent = 100 - 100 * y / height;
    if (percent >= 100 - kScrollEdge)
        percent = 100 - 100 * (y - h) / height;
    else if (percent <= kScrollEdge)
        percent = 100 - 100 * (y + h) / height;
    scroll->jumpToPercentVertical(std::clamp(percent, 0.0f, 100.0f));
}

void CardUpgradeLayer::bagLayer4UpgradeConfirmButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_pBag)
        return;
    const std::vector<Card*>& picked = m_pBag->getPreselectedMaterials();
    const bool same = picked.size() == m_fedViews.size() &&
                      std::equal(picked.begin(), picked.end(), m_fedViews.begin(),
                                 [](const Card* c, const CardView* v) { return v->getCard() == c; });
    if (!same)
        resetSlotAfterBagLayerReturn();
    closeMaterialGrid(true);
    Util::playSound(kClickSound);
}

void CardUpgradeLayer::bagLayer4UpgradeCancelButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_pBag)
        return;
    closeMaterialGrid(false);
}

void CardUpgradeLayer::closeMaterialGrid(bool confirmed) {
    if (BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub(); prep && prep->getBagLayer())
        prep->getBagLayer()->refreshCardView();
    else if (MainMenuScene* scene = hub())
        scene->refreshBagLayerInMainMenu();
    setMaterialCount(static_cast<int>(m_fedViews.size()));
    refreshPrices();
    resetCardViewSelectedState();
    hideBagLayer4Upgrade();
    if (confirmed) {
        setUpgradeCards2FeedView();
        setUpgradePreview();
    }
}

void CardUpgradeLayer::hideBagLayer4Upgrade() {
    BagLayer* bag = m_pBag;
    m_pBag = nullptr;
    if (!bag)
        return;
    bag->setMaterialHost(nullptr);
    if (MainMenuScene* scene = hub(); scene && m_pBagSlot)
        scene->hideLayer(&m_pBagSlot);
}

void CardUpgradeLayer::resetSlotAfterBagLayerReturn() {
    const std::vector<Card*> picked = m_pBag->getPreselectedMaterials();
    clearCardViews2Feed();
    for (Card* card : picked)
        if (CardView* view = CardView::create(card, true))
            m_fedViews.push_back(view);
    setUpgradeCards2FeedView();
    setUpgradePreview();
}

// ----- The slots -----

void CardUpgradeLayer::setUpgradeCards2FeedView() {
    if (m_fedViews.empty())
        return;
    removeAllSlotsCardView();
    std::stable_sort(m_fedViews.begin(), m_fedViews.end(), [](const CardView* a, const CardView* b) {
        return a->getCard()->prototype->getGearScore() < b->getCard()->prototype->getGearScore();
    });
    for (std::size_t i = 0; i < m_fedViews.size() && i < m_slots.size(); ++i) {
        CardView* view = m_fedViews[i];
        view->removeFromParentAndCleanup(false);
        view->setCardViewType(CardView::CARD_VIEW_TYPE_UPGRADE_MATERIAL);
        view->setScale(kSlotCardScale);
        const eng::Size size = m_slots[i]->getContentSize();
        view->setPosition(size.width / 2, size.height / 2);
        m_slots[i]->addChild(view);
    }
}

void CardUpgradeLayer::removeAllSlotsCardView() {
    for (eng::ui::Button* slot : m_slots) slot->removeAllChildren();
}

void CardUpgradeLayer::clearCardViews2Feed() {
    for (CardView* view : m_fedViews) {
        view->removeFromParentAndCleanup(true);
        view->release();
    }
    m_fedViews.clear();
    resetCardViewSelectedState();
}

void CardUpgradeLayer::resetCardViewSelectedState() {
    for (CardView* view : CardView::s_lCardViews) view->m_bPickedAsMaterial = false;
    for (const CardView* fed : m_fedViews)
        if (CardView* own = registeredViewOf(fed->getCard()))
            own->m_bPickedAsMaterial = true;
}

Card::CardList CardUpgradeLayer::convertCardsView2Cards4Upgrade() const {
    Card::CardList cards;
    for (const CardView* view : m_fedViews) cards.emplace_back(view->getCard());
    return cards;
}

// ----- One-key pick -----

void CardUpgradeLayer::oneKeyUpgradeButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (getTargetCard()->isMaxLevel()) {
        showNotice(ToastLayer::CARD_LEVEL_MAX);
        Util::playSound(kInvalidSound);
    } else {
        stopUpgradeActionsAndRefreshProperties();
        clearCardViews2Feed();
        // The slots empty together with the count, so the diamond price and the grid's limit follow.
        setMaterialCount(0);
        refreshPrices();
        const bool found = findSameCampCards();
        setUpgradeCards2FeedView();
        setUpgradePreview();
        if (found) {
            Util::playSound(kClickSound);
        } else {
            showNotice(ToastLayer::NO_AUTO_CARD_4_UPGRADE);
            Util::playSound(kInvalidSound);
        }
    }
    if (Tutorial::s_tutorialStep == kOneKeyStep)
        MainMenuScene::showNextStepTutorialInMainMenu();
}

bool CardUpgradeLayer::isUpgradeAutoMaterial(const Card* card) const {
    const Card* target = getTargetCard();
    const Unit& unit = *card->prototype;
    if (unit.isPumpkin())
        return true;
    return unit.getCamp() == target->prototype->getCamp() && card->stars <= kMaxAutoStars &&
           !card->isCardInUse() && unit.getIndex() != target->prototype->getIndex();
}

bool CardUpgradeLayer::findSameCampCards() {
    const Card* target = getTargetCard();
    std::vector<CardView*> candidates;
    for (CardView* view : CardView::s_lCardViews)
        if (view->getCard() != target && view->getCard() && view->getCard()->prototype)
            candidates.push_back(view);
    std::stable_sort(candidates.begin(), candidates.end(), [](const CardView* a, const CardView* b) {
        return a->getCard()->prototype->getGearScore() > b->getCard()->prototype->getGearScore();
    });
    const auto end = std::stable_partition(candidates.begin(), candidates.end(), [this](const CardView* v) {
        return isUpgradeAutoMaterial(v->getCard());
    });
    const auto count = std::min<long>(kSlotCount, end - candidates.begin());
    if (count <= 0)
        return false;
    for (long i = 0; i < count; ++i)
        if (CardView* view = CardView::create(candidates[static_cast<std::size_t>(i)]->getCard(), true))
            m_fedViews.push_back(view);
    setMaterialCount(static_cast<int>(m_fedViews.size()));
    refreshPrices();
    return true;
}

// ----- Preview and prices -----

void CardUpgradeLayer::setUpgradePreview() {
    const Card& card = *getTargetCard();
    if (m_fedViews.empty()) {
        showUpgradePreview(false);
    } else {
        const Card::CardList materials = convertCardsView2Cards4Upgrade();
        if (card.canCardUpgrade(materials)) {
            for (std::size_t i = 0; i < kStatCount; ++i)
                setLabel(m_increase[i], card.previewUpgradeEffect(materials, static_cast<int>(i)) -
                                            card.prototype->getCurrentPropertyByName(static_cast<int>(i)));
            setLabel(m_pLvIncrease, card.previewUpgradeEffectLv(materials));
            showUpgradePreview(true);
        } else {
            showUpgradePreview(false);
        }
    }
    const int n = static_cast<int>(m_fedViews.size());
    m_nCoinPrice = std::min(kCoinPerLevelStar * card.level * card.stars * n, kCoinCapPerMaterial * n);
    setLabel(m_pCoinPrice, m_nCoinPrice);
}

void CardUpgradeLayer::refreshPrices() {
    setLabel(m_pDiamondPrice, kDiamondPerMaterial * m_nMaterialCount);
}

// ----- Upgrading -----

void CardUpgradeLayer::upgradeButtonCallBack(eng::Object* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (sender == m_pOk && Player::getInstance()->getCoin() < m_nCoinPrice) {
        showNotice(ToastLayer::COIN_NOT_ENOUGH);
        // The tutorial moves on after a refusal too, or its pointer would hold the player on this button.
        if (Tutorial::s_tutorialStep == kUpgradeStep) {
            Tutorial::hideClickTip(hub());
            Tutorial::nextStep();
        }
        return;
    }
    startUpgrade(false);
}

void CardUpgradeLayer::diamondUpgradeCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (Player::getInstance()->getDiamond() < kDiamondPerMaterial * m_nMaterialCount) {
        if (MainMenuScene* scene = hub()) {
            const eng::Size size = eng::Director::getInstance()->getVisibleSize();
            Util::showToastLayer(scene, kHubNoticeZ, {size.width / 2, size.height / 2},
                                 ToastLayer::DIAMOND_NOT_ENOUGH);
        }
        Util::playSound(kClickSound);
        return;
    }
    startUpgrade(true);
    if (MainMenuScene* scene = hub())
        scene->refreshUI();
}

void CardUpgradeLayer::startUpgrade(bool diamond) {
    const Card& card = *getTargetCard();
    if (card.isMaxLevel()) {
        Util::playSound(kInvalidSound);
        const bool topStars =
            card.stars >= Unit::UNIT_MAX_STAR[static_cast<std::size_t>(card.prototype->getSlot())];
        showNotice(topStars ? ToastLayer::CARD_LEVEL_AND_STARS_MAX : ToastLayer::CARD_LEVEL_MAX);
    } else {
        const bool ask = std::any_of(m_fedViews.begin(), m_fedViews.end(),
                                     [](const CardView* v) { return v->getCard()->stars > kConfirmStars; });
        m_bDiamondMode = diamond;
        if (ask) {
            m_bConfirmPending = true;
            Util::showPopDialog(this, this, kConfirmDialogZ, PopDialogLayer::OK_AND_CANCEL);
        } else {
            excuteUpgrade(diamond);
        }
    }
    if (Tutorial::s_tutorialStep == kUpgradeStep) {
        Tutorial::hideClickTip(hub());
        Tutorial::nextStep();
    }
}

eng::Ref<eng::Node> CardUpgradeLayer::createPopDialogContent() {
    if (!m_bConfirmPending)
        return nullptr;
    return PopDialogContentFactory::createContent(PopDialogContentFactory::CARD_UPGRADE, 0);
}

void CardUpgradeLayer::popDialogOkButtonClicked() {
    if (!m_bConfirmPending)
        return;
    m_bConfirmPending = false;
    excuteUpgrade(m_bDiamondMode);
}

void CardUpgradeLayer::popDialogCancelButtonClicked() {
    m_bConfirmPending = false;
    m_bDiamondMode = false;
}

void CardUpgradeLayer::excuteUpgrade(bool diamond) {
    const Card::CardList materials = convertCardsView2Cards4Upgrade();
    if (materials.empty()) {
        Util::playSound(kInvalidSound);
        showNotice(ToastLayer::CAN_NOT_UPGRADE);
        return;
    }
    Player* player = Player::getInstance();
    Card& card = *getTargetCard();
    const int diamondPrice = kDiamondPerMaterial * static_cast<int>(materials.size());
    // The price is checked again here: a dialog may have stood between the press and this moment.
    if (diamond ? player->getDiamond() < diamondPrice : player->getCoin() < m_nCoinPrice) {
        showNotice(diamond ? ToastLayer::DIAMOND_NOT_ENOUGH : ToastLayer::COIN_NOT_ENOUGH);
        return;
    }
    if (diamond)
        player->updateDiamond(-diamondPrice);
    else
        player->updateCoin(-m_nCoinPrice);
    const int expBefore = card.exp;
    const int needBefore = card.getNextLevelExp();
    const auto [levels, applied] = card.upgradeCard(materials, diamond);
    if (m_pFigure)
        m_pFigure->getAnimation()->play("celebrate");
    removeCardViewsAfterUpgrade(materials);
    runCardExpAction(levels, expBefore, needBefore, applied);
    runCardAbsorbAction();
    for (std::size_t i = 0; i < kStatCount; ++i) {
        eng::ui::TextAtlas* label = m_current[i];
        setLabel(label, card.prototype->getCurrentPropertyByName(static_cast<int>(i)));
        // A pop still running from the upgrade before starts again from the label's own size.
        const float scale = m_currentScale[i];
        label->stopAllActions();
        label->setScale(scale);
        label->runAction(eng::Sequence::create(eng::DelayTime::create(kPopStagger * static_cast<float>(i)),
                                               eng::ScaleTo::create(kPopUp, kPopScale * scale),
                                               eng::DelayTime::create(kPopHold),
                                               eng::ScaleTo::create(kPopDown, scale)));
    }
    for (const auto& material : materials) Card::removeCardFromPlayer(material.get());
    m_fedViews.clear();
    MainMenuScene* scene = hub();
    if (scene)
        scene->refreshCardDisplayLayerInMainMenu();
    // The detail's refresh takes the figure back to its own page; it stays here until this screen closes.
    placeFigure();
    if (m_pFigure)
        m_pFigure->getAnimation()->play("celebrate");
    if (BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub())
        prep->refreshChosenCards();
    BagLayer::s_bNeedRefresh = true;
    showUpgradePreview(false);
    m_pLv->setVisible(true);
    player->save2Flash();
    if (scene)
        scene->refreshUI();
    setMaterialCount(0);
    m_nCoinPrice = 0;
    m_pDiamondPrice->setString("0");
    m_pCoinPrice->setString("0");
    if (diamond)
        eng::Analytics::buy("diamondUpgrade", 1, diamondPrice);
    JniUtil::eventLog("CARD_UPGRADE", "STARS", std::to_string(card.stars));
    Util::playSound(kCardChangeSound);
}

void CardUpgradeLayer::removeCardViewsAfterUpgrade(const Card::CardList& materials) {
    BagLayer* collection = shownCollection();
    MainMenuScene* scene = hub();
    BagLayer* browse = scene ? dynamic_cast<BagLayer*>(*scene->getScreenSlot(Screen::Bag)) : nullptr;
    BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub();
    for (const auto& material : materials) {
        // A fed member of the team on display leaves that team first, as a sold card does.
        if (prep)
            for (CardView* slot : prep->getSlotViews())
                if (slot->getCard() == material.get()) {
                    prep->unSelectCard(slot, false);
                    break;
                }
        CardView* own = registeredViewOf(material.get());
        if (!own)
            continue;
        for (BagLayer* bag : {collection, browse})
            if (bag)
                bag->removeCardView(own);
        own->getEventDispatcher()->removeEventListenersForTarget(own);
        own->removeFromParentAndCleanup(false);
    }
}

// ----- Closing -----

void CardUpgradeLayer::closeCardUpgradeLayerButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || isClosing())
        return;
    clearCardViews2Feed();
    eng::Armature* figure = m_pFigure;
    m_pFigure = nullptr;
    if (figure)
        figure->retain();
    if (figure && figure->getParent() == this)
        figure->removeFromParentAndCleanup(false);
    MainMenuScene* scene = hub();
    if (scene)
        scene->hideCardUpgradeLayer();
    if (figure) {
        CardDisplayLayer* detail = nullptr;
        // Team preparation's detail lives on a slot of team preparation's own, not of the hub.
        if (const BattlePreparingLayer* prep =
                scene && scene->m_bPreparingOpen ? BattlePreparingLayer::openOnHub() : nullptr)
            detail = dynamic_cast<CardDisplayLayer*>(prep->getCardDisplayLayer());
        if (!detail && scene)
            detail = dynamic_cast<CardDisplayLayer*>(*scene->getScreenSlot(Screen::CardDisplay));
        if (detail)
            detail->addArmatureBack(figure);
        figure->release();
    }
    Util::playSound(kCloseSound);
}

void CardUpgradeLayer::showNotice(const std::string& key) {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 at{size.width / 2 - getPositionX() + 15, size.height / 3 - getPositionY() - 22};
    Util::showToastLayer(this, kNoticeZ, at, key);
}
