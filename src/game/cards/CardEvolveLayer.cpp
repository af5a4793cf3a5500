/*
 * Runs the evolution screen: it pairs the target card with a preview one star higher, fills the
 * material row from the player's box, and offers a coin and a diamond way to pay. Creation builds
 * the state in a fixed order, and refreshMaterials later redoes just the material part. Both
 * payment buttons check their own conditions and then meet in handleEvolveCard, which raises the
 * card, removes the used copies, saves, starts the effects and schedules the closing. The material
 * list, the prices and the evolving flag are shared by all these steps, so they have to be current
 * before a button can be pressed.
 */
#include "cards/CardEvolveLayer.h"

#include <algorithm>
#include <string>

#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardScreens.h"
#include "cards/CardUpgradeLayer.h"
#include "cards/CardView.h"
#include "cards/TouchBinding.h"
#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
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
#include "ui/common/ToastLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using namespace CardScreens;
using eng::ui::Helper;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

constexpr int kNoticeZ = 20;
constexpr int kTitleZ = 2;
constexpr int kViewZ = 1;
// Bounds the preview, the stars of the right-hand stats and the coin price index; a card already
// at this count gets no preview card.
constexpr int kMaxStars = 5;
/// The card places hold their widgets this far below the place's middle.
constexpr eng::Vec2 kCardPlaceDrop{0, 2};
constexpr float kLackLabelScale = 1.4f;
constexpr int kLightFrames = 10;
constexpr float kLightFrameTime = 0.1f;
constexpr float kLightScaleX = 1.1f;
constexpr float kLightShiftX = 3;
// Each burst lasts 9 x 0.084 = 0.756 seconds, so with the lead of four frame times below, the
// armature appears about 1.09 seconds after the first burst starts.
constexpr int kEffectFrames = 9;
constexpr float kEffectFrameTime = 0.084f;
/// The second effect's own lead before the armature shows.
constexpr float kArmatureLead = 0.336f;
constexpr eng::Vec2 kSecondEffectShift{15, 0};
constexpr float kAbsorbSeconds = 0.2f;
constexpr float kAbsorbScale = 0.3f;
constexpr float kFadeIn = 0.5f;
constexpr float kFadeHold = 1.0f;
constexpr float kFadeOut = 0.5f;
// Marks the delayed closing among the layer's actions so that cancelPendingClose can find it.
constexpr int kAutoCloseTag = 0x4556;
constexpr int kEvolveMission = 4;
// Has to match the length of both label name tables; the same index is also passed to the unit as
// the property number, 0 to 3.
constexpr int kPropertyCount = 4;

/// Diamonds per missing copy by stars (index stars - 1, 1 and 2 sharing a price): other kinds, dragon.
constexpr std::array<std::array<int, 2>, 4> kDiamondPerCopy = {
    {{70, 150}, {70, 150}, {300, 500}, {700, 1400}}};

using DialogBackdrop::Backdrop;
constexpr std::array<Backdrop, 3> kBackdrops = {{
    {"small_dlg_bg_1.png", {480, 308}, 1.0f, -3},
    {"small_dlg_title_bg_red.png", {480, 534}, 1.0f, -1},
    {"small_dlg_bg_3.png", {480, 328}, 0.79f, -2},
}};

using DialogBackdrop::EnglishImage;
constexpr std::array<EnglishImage, 9> kEnglishImages = {{
    {"CardEvo_Title", "en_CardEvolve_Title.png"},
    {"CardEvo_LeftLife", "en_CardDisplay_Life.png"},
    {"CardEvo_LeftDef", "en_CardDisplay_Defence.png"},
    {"CardEvo_LeftATK", "en_CardDisplay_ATK.png"},
    {"CardEvo_LeftSpd", "en_CardDisplay_Speed.png"},
    {"CardEvo_RightLife", "en_CardDisplay_Life.png"},
    {"CardEvo_RightDef", "en_CardDisplay_Defence.png"},
    {"CardEvo_RightATK", "en_CardDisplay_ATK.png"},
    {"CardEvo_RightSpd", "en_CardDisplay_Speed.png"},
}};

const char* localImage(const char* chinese, const char* english) {
    return Util::sUseEnglish ? english : chinese;
}

void enable(eng::ui::Button* button, bool on) {
    if (button)
        button->setTouchEnabled(on);
}

/// The cached frames of a prefix played once.
eng::FiniteTimeAction* frames(int count, const char* prefix, float delay) {
    // The result goes into sequences, which take finite actions, hence the cast from the helper's
    // wider return type. The last argument turns looping off; the evolve light passes true there
    // instead.
    return dynamic_cast<eng::FiniteTimeAction*>(Util::CreateAnimationAction(count, prefix, delay, false));
}

/// A sprite of a frame centred on the widget, at a scale.
void markView(CardView* view, const char* frame, float scale) {
    // The mark becomes a child of the card widget, so it moves, scales and goes away with it. If
    // the frame can't be found, the widget simply stays unmarked.
    eng::Sprite* mark = eng::Sprite::createWithSpriteFrameName(frame);
    if (!mark)
        return;
    const eng::Size size = view->getContentSize();
    mark->setPosition(size.width / 2, size.height / 2);
    mark->setScale(scale);
    view->addChild(mark, 1);
}

}  // namespace

// Order is a contract: entry i shows property i, here health, attack, defence and speed, and the
// table after it must follow the same order because initProperties fills both in one loop.
const std::array<const char*, 4> CardEvolveLayer::CURRENT_PROPERTY_NAMES = {
    "CardEvo_HPAtalas", "CardEvo_ATKAtalas", "CardEvo_DefAtalas", "CardEvo_SpdAtlas"};
const std::array<const char*, 4> CardEvolveLayer::AFTER_EVO_PROPERTY_NAMES = {
    "CardEvo_AfterEvo_HPAtalas", "CardEvo_AfterEvo_ATKAtalas", "CardEvo_AfterEvo_DefAtalas",
    "CardEvo_AfterEvo_SpdAtlas"};

// Hands the hub the hooks it needs to run this screen without knowing its class. Each hook casts
// the plain layer back and does nothing if it is of another type.
void CardEvolveLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        return createCardEvolveLayer(args.view);
    };
    // Back is treated as a finished touch on the cancel button, so both ways out share the same
    // closing guard and sound.
    factory.back = [](eng::Layer* layer) {
        if (auto* evolve = dynamic_cast<CardEvolveLayer*>(layer))
            evolve->closeEvolveButtonCallBack(nullptr, TouchEventType::Ended);
    };
    // The delayed closing addresses the hub rather than this layer, so it is dropped on release;
    // otherwise it could still ask the hub to hide an evolution screen afterwards.
    factory.release = [](eng::Layer* layer) {
        if (auto* evolve = dynamic_cast<CardEvolveLayer*>(layer))
            evolve->cancelPendingClose();
    };
    factory.refresh = [](eng::Layer* layer) {
        if (auto* evolve = dynamic_cast<CardEvolveLayer*>(layer))
            evolve->refreshMaterials();
    };
    MainMenuScene::setScreenFactory(Screen::CardEvolve, std::move(factory));
}

// Picks the row by stars and the column by kind. Three stars give row 2, so a copy costs 300, or
// 500 for a dragon; the clamp makes five stars use the four-star row and anything below one the
// first.
int CardEvolveLayer::diamondPricePerCopy(int stars, bool dragon) {
    const auto row = static_cast<std::size_t>(std::clamp(stars, 1, 4) - 1);
    return kDiamondPerCopy[row][dragon ? 1 : 0];
}

// ----- Opening -----

CardEvolveLayer* CardEvolveLayer::createCardEvolveLayer(CardView* view) {
    // A view without a card, or a card without a prototype, yields no screen. The prototype is
    // read without further checks from here on, in the prices, the stats and the level test.
    Card* card = view ? view->getCard() : nullptr;
    if (!card || !card->prototype)
        return nullptr;
    auto* layer = new CardEvolveLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    layer->m_pCurrentView = card->createCardView(CardView::CARD_VIEW_TYPE_EVOLVE, false);
    if (card->stars < kMaxStars) {
        // The preview is a separate card at the same level with one star more, so nothing done to
        // its widget touches the player's card.
        const Unit& unit = *card->prototype;
        layer->m_pPreviewCard =
            Card::createCard(unit.getCamp(), unit.getIndex(), false, card->level, card->stars + 1);
        if (layer->m_pPreviewCard) {
            layer->m_pPreviewView =
                layer->m_pPreviewCard->createCardView(CardView::CARD_VIEW_TYPE_EVOLVE, false);
            // The widget merely borrows its card, so this list is what keeps the preview card
            // alive while the screen exists.
            layer->m_cardsToRelease.push_back(layer->m_pPreviewCard);
        }
    }
    // From here the order matters: the material search reads the target, the light in
    // initCardViews reads the enough-materials flag, and initProperties reads the stars noted
    // before any evolution.
    layer->m_pTargetCard = card;
    layer->m_nStarsBefore = card->stars;
    layer->m_bEnoughMaterials = layer->initMaterialView();
    layer->initCardViews();
    layer->initProperties(true);
    return layer;
}

CardEvolveLayer::~CardEvolveLayer() {
    // The widgets borrow the cards this screen holds: they go first.
    removeAllChildrenWithCleanup(true);
    // Letting go of the widgets in the destructor body makes sure this happens before the members,
    // the list of held cards among them, are destroyed.
    m_materialViews.clear();
    m_pCurrentView = nullptr;
    m_pPreviewView = nullptr;
}

bool CardEvolveLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kEffectSheet);
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(kEffectArmatureFile);
    return initWidgets();
}

void CardEvolveLayer::onEnter() {
    // The hub's back key closes this screen while it is on top; it does not listen for the key itself, so
    // the back-key base's own listener is skipped.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    eng::Layer::onEnter();
}

// Gives back the sprite sheet and armature data that init loaded. The loading sits in init and not
// in onEnter, so a change to one side has to be matched there.
void CardEvolveLayer::onExit() {
    eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(kEffectSheet);
    eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(kEffectArmatureFile);
    BackkeyInterface::onExit();
}

// Binds the layout's widgets, and fails if a required one is absent, in which case
// createCardEvolveLayer deletes the layer and returns null.
bool CardEvolveLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return false;
    const auto button = [this](const char* name) { return Helper::bind<eng::ui::Button>(m_pRoot, name); };
    const auto atlas = [this](const char* name) { return Helper::bind<eng::ui::TextAtlas>(m_pRoot, name); };
    m_pCancel = button("CardEvo_CancelButton");
    m_pEvolve = button("CardEvo_EvolveButton");
    m_pDiamond = button("Button_use_diamond_evo");
    m_pDropStage = button("CardEvo_DropCardStageButton");
    m_pLeftSlot = Helper::bind<eng::ui::Widget>(m_pRoot, "CardEvo_CardViewLeftSlot");
    m_pRightSlot = Helper::bind<eng::ui::Widget>(m_pRoot, "CardEvo_CardViewRightSlot");
    m_pDiamondPrice = atlas("AtlasLabel_evo_price");
    m_pCoinPrice = atlas("AtlasLabel_evo_coin_price");
    for (int i = 0; i < kMaterialSlotCount; ++i) {
        auto& slot = m_materialSlots[static_cast<std::size_t>(i)];
        slot = Helper::bind<eng::ui::Widget>(m_pRoot, "CardEvo_MaterialSlot" + std::to_string(i));
        if (!slot)
            return false;
    }
    for (std::size_t i = 0; i < kPropertyCount; ++i) {
        m_current[i] = atlas(CURRENT_PROPERTY_NAMES[i]);
        m_after[i] = atlas(AFTER_EVO_PROPERTY_NAMES[i]);
        if (!m_current[i] || !m_after[i])
            return false;
        m_current[i]->setSpacing(-2);
        m_after[i]->setSpacing(-3);
        m_after[i]->setColor(kGreen);
    }
    // The rest of the screen uses these pointers without null checks, so a missing one must stop
    // the creation here. The title further down is optional and tested on its own.
    if (!m_pCancel || !m_pEvolve || !m_pDiamond || !m_pDropStage || !m_pLeftSlot || !m_pRightSlot ||
        !m_pDiamondPrice || !m_pCoinPrice)
        return false;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());

    const auto on = [this](eng::ui::Button* b, auto handler) { bindTouch(b, this, handler); };
    on(m_pCancel, &CardEvolveLayer::closeEvolveButtonCallBack);
    on(m_pEvolve, &CardEvolveLayer::evolveButtonCallBack);
    on(m_pDiamond, &CardEvolveLayer::useDiamondEvolveButtonCallBack);
    on(m_pDropStage, &CardEvolveLayer::dropStageButtonCallBack);
    m_pEvolve->setTouchEnabled(true);
    setButtonLabelFontSizeColor(m_pEvolve);
    setButtonLabelFontSizeColor(m_pDropStage);
    m_pDiamondPrice->setSpacing(-3);
    m_pCoinPrice->setSpacing(-3);

    DialogBackdrop::addAll(m_pRoot, kBackdrops);
    if (auto* title = Helper::bind<eng::ui::Widget>(m_pRoot, "CardEvo_Title"))
        title->setLocalZOrder(kTitleZ);
    if (Util::sUseEnglish)
        useEnglishImages();
    return true;
}

void CardEvolveLayer::useEnglishImages() {
    DialogBackdrop::loadEnglishImages(m_pRoot, kEnglishImages);
    m_pEvolve->loadTextureNormal("en_CardEvo_EvoButton.png");
    m_pDiamond->loadTextureNormal("en_CardEvolve_use_diamond_btn.png");
    m_pDropStage->loadTextureNormal("en_CardEvo_DropStageButton.png");
}

void CardEvolveLayer::setButtonLabelFontSizeColor(eng::ui::Button* button) {
    button->setTitleFontName(GameConstants::FONT_RESOURCE);
    button->setTitleFontSize(kButtonTitleSize);
    button->setTitleColor(kButtonTitleColour);
}

eng::ui::Button* CardEvolveLayer::getButton(const char* name) const {
    return m_pRoot ? Helper::bind<eng::ui::Button>(m_pRoot, name) : nullptr;
}

eng::ui::TextAtlas* CardEvolveLayer::getAtlas(const char* name) const {
    return m_pRoot ? Helper::bind<eng::ui::TextAtlas>(m_pRoot, name) : nullptr;
}

eng::ui::Widget* CardEvolveLayer::getWidget(const char* name) const {
    return m_pRoot ? Helper::bind<eng::ui::Widget>(m_pRoot, name) : nullptr;
}

// Card widgets are children of this layer and not of the slots, so a slot's position is taken
// through world space into the layer's own. With the layer at the origin, a slot at (300, 400) in
// the world gives (300, 398) for a card place and (300, 400) for a material.
eng::Vec2 CardEvolveLayer::placeOf(const eng::ui::Widget* slot, bool cardPlace) const {
    const eng::Vec2 world = slot->getParent()->convertToWorldSpace(slot->getPosition());
    const eng::Vec2 here = convertToNodeSpace(world);
    return cardPlace ? here - kCardPlaceDrop : here;
}

// ----- The material row -----

bool CardEvolveLayer::isEvolveMaterial(const Card* card) const {
    return card != m_pTargetCard && m_pTargetCard->isCardQualify(card);
}

// Puts free cards before those in use and orders each group by rising gear score, so that the cut
// made afterwards spends the weakest free copies first. With three needed, free scores 40 and 10
// and in-use scores 90 and 5, the chosen ones are 10, 40 and 5.
void CardEvolveLayer::sortQualifiedCard(Card::CardList& cards) const {
    const auto free = std::stable_partition(cards.begin(), cards.end(),
                                            [](const eng::Ref<Card>& c) { return !c->isCardInUse(); });
    const auto byGearScore = [](const eng::Ref<Card>& a, const eng::Ref<Card>& b) {
        return a->prototype->getGearScore() < b->prototype->getGearScore();
    };
    std::stable_sort(cards.begin(), free, byGearScore);
    std::stable_sort(free, cards.end(), byGearScore);
}

// Rebuilds the material row from nothing and reports whether enough copies exist. It may run
// repeatedly, so the old widgets are taken off the layer before their list is emptied.
bool CardEvolveLayer::initMaterialView() {
    for (const auto& view : m_materialViews) view->removeFromParentAndCleanup(true);
    m_materialViews.clear();
    m_qualified.clear();
    const int stars = std::clamp(m_pTargetCard->stars, 1, static_cast<int>(MATERIAL_NEED_NUMBER.size()));
    const int need = MATERIAL_NEED_NUMBER[static_cast<std::size_t>(stars - 1)];
    // The box itself keeps the order the cards were gained in.
    Card::CardList copies = Player::getInstance()->CardInBox;
    // Works on a copied list: partitioning and erasing leave the box untouched. The target is
    // filtered out as well, since it must not be spent on its own evolution.
    const auto end = std::stable_partition(
        copies.begin(), copies.end(), [this](const eng::Ref<Card>& c) { return isEvolveMaterial(c.get()); });
    copies.erase(end, copies.end());
    // Counted before the list is cut to the need, because the missing number, the diamond price
    // and the result all depend on how many copies there really are.
    const int found = static_cast<int>(copies.size());
    // This table is indexed by the star count itself, capped at 4, whereas the need above is
    // looked up by stars minus one.
    m_nCoinPrice = EVOLVE_COIN_PRICE[static_cast<std::size_t>(std::min(m_pTargetCard->stars, kMaxStars - 1))];
    setLabel(m_pCoinPrice, m_nCoinPrice);
    sortQualifiedCard(copies);
    copies.resize(std::min(found, need));
    m_qualified = std::move(copies);
    for (const auto& card : m_qualified) {
        eng::Ref<CardView> view = card->createCardView(CardView::CARD_VIEW_TYPE_EVOLVE_MATERIAL, false);
        if (!view)
            continue;
        // The player is warned here that a card used elsewhere would be consumed; such a card
        // still counts as material.
        if (card->isCardInUse())
            markView(view.get(), localImage("card_evolveInUse.png", "en_card_evolveInUse.png"), 1);
        m_materialViews.push_back(view);
    }
    refreshDiamondButton(found, need);
    // Fills up the row with marked copies: with 1 found of 3 needed, two are added. They go into
    // the widget list but not into the qualified cards, so evolving never tries to remove them
    // from the player.
    if (found < need)
        for (int i = found; i < need; ++i) createCardViewAsMaterial();
    showMaterialView();
    return found >= need;
}

// The price covers just the missing copies. A three-star card that isn't a dragon and lacks two
// copies costs 2 x 300 = 600; the copies already found are still used up. The price falls to 0
// when none is missing, which also blocks the diamond handler.
void CardEvolveLayer::refreshDiamondButton(int copiesFound, int need) {
    const Unit& unit = *m_pTargetCard->prototype;
    m_nDiamondPrice = copiesFound < need
                          ? (need - copiesFound) * diamondPricePerCopy(m_pTargetCard->stars, unit.isDragon())
                          : 0;
    // One-star cards can't be bought through, so their button stays hidden and untouchable even
    // when copies are missing.
    const bool shown = copiesFound < need && m_pTargetCard->stars >= 2;
    m_pDiamond->setTouchEnabled(shown && !m_bEvolving);
    m_pDiamond->setVisible(shown);
    if (m_pTargetCard->stars < 2)
        m_pDiamond->setColor(eng::Color3B::GRAY);
    setLabel(m_pDiamondPrice, m_nDiamondPrice);
}

// Shows a missing copy with a display-only card of level 1 and the target's stars. The card
// belongs to no profile, so the screen has to hold it for as long as its widget may be drawn.
void CardEvolveLayer::createCardViewAsMaterial() {
    const Unit& unit = *m_pTargetCard->prototype;
    eng::Ref<Card> stand = Card::createCard(unit.getCamp(), unit.getIndex(), false, 1, m_pTargetCard->stars);
    if (!stand)
        return;
    m_cardsToRelease.push_back(stand);
    eng::Ref<CardView> view = stand->createCardView(CardView::CARD_VIEW_TYPE_EVOLVE_MATERIAL, false);
    if (!view)
        return;
    view->showCardCanUseTip(true);
    markView(view.get(), localImage("CardEvo_LackMaterialLabel.png", "en_CardEvo_LackMaterialLabel.png"),
             kLackLabelScale);
    m_materialViews.push_back(view);
}

void CardEvolveLayer::showMaterialView() {
    // Widgets beyond the number of slots are never added to the layer and so have no parent; the
    // absorb animation relies on that to skip them.
    const std::size_t shown = std::min(m_materialViews.size(), m_materialSlots.size());
    for (std::size_t i = 0; i < shown; ++i) {
        m_materialViews[i]->setPosition(placeOf(m_materialSlots[i], false));
        addChild(m_materialViews[i].get(), kViewZ);
    }
}

// ----- The two cards and their stats -----

void CardEvolveLayer::initCardViews() {
    if (m_pCurrentView) {
        m_pCurrentView->setPosition(placeOf(m_pLeftSlot, true));
        addChild(m_pCurrentView.get(), kViewZ);
    }
    if (m_pPreviewView) {
        m_pPreviewView->setPosition(placeOf(m_pRightSlot, true));
        addChild(m_pPreviewView.get(), kViewZ);
        m_pPreviewView->showCardCanUseTip(true);
    }
    refreshEvolveLight();
}

// Replaces the glow on the preview card, which is present just while the evolution has enough
// materials. The old sprite goes first, so repeated refreshes neither stack lights nor leave one
// burning after a copy is lost.
void CardEvolveLayer::refreshEvolveLight() {
    if (m_pEvolveLight) {
        m_pEvolveLight->removeFromParentAndCleanup(true);
        m_pEvolveLight = nullptr;
    }
    if (!m_pPreviewView || !m_bEnoughMaterials)
        return;
    eng::Sprite* light = eng::Sprite::createWithSpriteFrameName("EvolveLight_1.png");
    if (!light)
        return;
    const eng::Size size = m_pPreviewView->getContentSize();
    light->setScale(kLightScaleX, 1.0f);
    light->setPosition(size.width / 2 - kLightShiftX, size.height / 2);
    light->runAction(Util::CreateAnimationAction(kLightFrames, "EvolveLight_", kLightFrameTime, true));
    m_pPreviewView->addChild(light, 2);
    m_pEvolveLight = light;
}

void CardEvolveLayer::initProperties(bool blink) {
    const Unit& unit = *m_pTargetCard->prototype;
    // Based on the stars noted at opening and not on the card's current ones. For a card opened at
    // 3 the right column shows 4, and still shows 4 after evolving, when the card itself already
    // has 4.
    const int after = std::min(m_nStarsBefore + 1, kMaxStars);
    for (std::size_t i = 0; i < kPropertyCount; ++i) {
        const int property = static_cast<int>(i);
        // The blinking may have left the label half faded, so it is stopped and made opaque before
        // new numbers appear. This also keeps a second endless blink from running over the first.
        m_after[i]->stopAllActions();
        m_after[i]->setOpacity(255);
        setLabel(m_current[i], unit.getCurrentPropertyByName(property));
        setLabel(m_after[i], unit.calculatePropertyByLevel(property, unit.getLevel(), after));
        // One blink takes 0.5 + 1.0 + 0.5 = 2 seconds and repeats until the label's actions are
        // stopped, which happens on the call made after evolving.
        if (blink)
            m_after[i]->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::FadeIn::create(kFadeIn), eng::DelayTime::create(kFadeHold),
                                      eng::FadeOut::create(kFadeOut))));
    }
}

void CardEvolveLayer::refreshMaterials() {
    // During an evolution the target already has its new star count and the material widgets are
    // flying away, so a rebuild would search for the wrong copies and cut off the animation.
    if (m_bEvolving)
        return;
    m_bEnoughMaterials = initMaterialView();
    refreshEvolveLight();
}

// ----- Evolving -----

void CardEvolveLayer::evolveButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    // The checks run from coins to copies to level, and the first that fails decides which notice
    // appears. Nothing is charged or changed before all have passed.
    if (type != TouchEventType::Ended || m_bEvolving)
        return;
    if (Player::getInstance()->getCoin() < m_nCoinPrice) {
        showNotice(ToastLayer::COIN_NOT_ENOUGH);
        return;
    }
    if (!m_bEnoughMaterials) {
        showNotice(ToastLayer::EVOLVE_LACK_CARD);
        Util::playSound(kInvalidSound);
        return;
    }
    const Unit& unit = *m_pTargetCard->prototype;
    const int need =
        CARD_EVOLVE_LV_NEED[static_cast<std::size_t>(std::clamp(m_pTargetCard->stars, 1, 4) - 1)];
    // Pumpkin units may evolve at any level; others need the level listed for their stars, and the
    // notice gets that number as its suffix.
    if (!unit.isPumpkin() && unit.getLevel() < need) {
        Util::playSound(kInvalidSound);
        showNotice(ToastLayer::CARD_EVOLVE_LV_NOT_ENOUTH, std::to_string(need));
        return;
    }
    handleEvolveCard(false);
}

void CardEvolveLayer::useDiamondEvolveButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    // Only while copies are missing: with all of them the coin road and its level need apply.
    if (type != TouchEventType::Ended || m_bEvolving || m_nDiamondPrice <= 0)
        return;
    Player* player = Player::getInstance();
    if (player->getDiamond() < m_nDiamondPrice) {
        Util::playSound(kInvalidSound);
        showNotice(ToastLayer::DIAMOND_NOT_ENOUGH);
        return;
    }
    // Kept in a local so that the amount charged and the amount reported to analytics stay the
    // same whatever the evolution does to the member.
    const int price = m_nDiamondPrice;
    // Charged before the shared part, because handleEvolveCard saves the player and the saved
    // balance must already include the payment.
    player->updateDiamond(-price);
    handleEvolveCard(true);
    if (MainMenuScene* scene = hub())
        scene->refreshUI();
    eng::Analytics::buy("DiamondEvo", 1, price);
}

// The common part of both payments, which assumes that its caller has checked all conditions. The
// evolving flag is set first and not cleared again, so one screen performs a single evolution.
void CardEvolveLayer::handleEvolveCard(bool diamond) {
    m_bEvolving = true;
    for (eng::ui::Button* b : {m_pEvolve, m_pDropStage, m_pDiamond}) enable(b, false);
    // Needs the qualified list while the cards still belong to the player, so it comes before
    // their removal. The target is then raised before the team slots are refreshed, or they would
    // redraw the old stars.
    removeCardViewsAfterEvolve();
    m_pTargetCard->evolveCard();
    refreshCardViewInSlot();
    runCardAbsortAction();
    // The list holds its own references, so the cards outlive their removal from the player, and
    // the absorb animation can go on using the widgets that borrow them.
    for (const auto& card : m_qualified) Card::removeCardFromPlayer(card.get());
    initProperties(false);
    MainMenuScene* scene = hub();
    if (scene) {
        scene->refreshCardDisplayLayerInMainMenu();
        scene->setCampHasCardCanEvolveSpot();
    }
    BagLayer::s_bNeedRefresh = true;
    DailyMission::checkDailyMission(kEvolveMission, 1);
    Player* player = Player::getInstance();
    // The diamond way has paid already, so coins are taken just for the other one. The save
    // follows so that cards, stars and balance are stored together.
    if (!diamond)
        player->updateCoin(-m_nCoinPrice);
    player->save2Flash();
    // The callback captures nothing and looks the hub up when it fires, so it holds no pointer
    // that could have gone stale during the delay.
    auto* close = eng::Sequence::create(eng::DelayTime::create(kAutoCloseDelay), eng::CallFunc::create([] {
                                            if (MainMenuScene* live = hub())
                                                live->hideCardEvolveLayer();
                                        }));
    close->setTag(kAutoCloseTag);
    runAction(close);
    playEvolveEffect();
    if (scene)
        scene->refreshUI();
    // Reports the star count after the evolution: a card raised from 3 to 4 is logged as 4.
    JniUtil::eventLog("CARD_EVOLVE", "STARS", std::to_string(m_pTargetCard->stars));
    Util::playSound(kCardChangeSound);
}

void CardEvolveLayer::removeCardViewsAfterEvolve() {
    CardUpgradeLayer::removeCardViewsAfterUpgrade(m_qualified);
}

// Redraws the target where it stands in the team, if battle preparation is open on the hub;
// otherwise there is nothing to update.
void CardEvolveLayer::refreshCardViewInSlot() {
    BattlePreparingLayer* prep = BattlePreparingLayer::openOnHub();
    if (!prep)
        return;
    for (CardView* slot : prep->getSlotViews())
        if (slot->getCard() == m_pTargetCard)
            slot->refreshCardViewProperty();
}

// Sends the material cards into the target's place one after another. Card i waits i times the
// upgrade screen's absorb delay, so the first leaves at once, and each then moves, shrinks and
// fades within 0.2 seconds.
void CardEvolveLayer::runCardAbsortAction() {
    const eng::Vec2 target = placeOf(m_pLeftSlot, true);
    for (std::size_t i = 0; i < m_materialViews.size(); ++i) {
        CardView* view = m_materialViews[i].get();
        if (!view->getParent())
            continue;
        view->runAction(eng::Sequence::create(
            eng::DelayTime::create(CardUpgradeLayer::ABSORB_DELAY_TIME * static_cast<float>(i)),
            eng::CallFunc::create([view] { view->runFadeAction(kAbsorbSeconds, true); }),
            eng::Spawn::create(eng::MoveTo::create(kAbsorbSeconds, target),
                               eng::ScaleTo::create(kAbsorbSeconds, kAbsorbScale)),
            eng::RemoveSelf::create()));
    }
    if (m_pCurrentView)
        m_pCurrentView->runFadeAction(kAbsorbSeconds, true);
    if (m_pPreviewView)
        m_pPreviewView->showCardCanUseTip(false);
    // The left card fades away, so its stats go too and just the evolved values remain.
    for (eng::ui::TextAtlas* label : m_current) label->setVisible(false);
}

// Plays two bursts one after the other over the right-hand place, with the armature joining during
// the second. It is created hidden at the start and revealed by a callback.
void CardEvolveLayer::playEvolveEffect() {
    const eng::Vec2 at = placeOf(m_pRightSlot, false);
    const int z = m_pLeftSlot->getLocalZOrder() + kViewZ;
    eng::Sprite* first = eng::Sprite::create();
    eng::Sprite* second = eng::Sprite::create();
    first->setPosition(at);
    second->setPosition(at + kSecondEffectShift);
    addChild(first, z + 1);
    addChild(second, z + 2);
    eng::Armature* armature = eng::Armature::create(kEffectArmature);
    if (armature) {
        armature->setPosition(at);
        armature->setVisible(false);
        addChild(armature, m_pRightSlot->getLocalZOrder() + kViewZ + 1);
    }
    CardView* preview = m_pPreviewView.get();
    // Runs when the first burst ends. The sprite and the armature are children of this layer and
    // the preview is held by a member, so the plain pointers stay valid while the layer runs the
    // effect; armature and preview may be null and are tested.
    const auto burst = [second, armature, preview] {
        auto* showArmature = eng::CallFunc::create([armature, preview] {
            if (armature) {
                armature->setVisible(true);
                armature->getAnimation()->playWithIndex(0, -1, 0);
            }
            if (preview)
                preview->showCardCanUseTip(false);
        });
        // The spawn lets the lead and the burst run side by side, and the sprite is removed once
        // both are done.
        second->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::Sequence::create(eng::DelayTime::create(kArmatureLead), showArmature),
                               frames(kEffectFrames, "EvolveEffect2-", kEffectFrameTime)),
            eng::RemoveSelf::create()));
    };
    first->runAction(eng::Sequence::create(frames(kEffectFrames, "EvolveEffect1-", kEffectFrameTime),
                                           eng::CallFunc::create(burst), eng::RemoveSelf::create()));
}

void CardEvolveLayer::cancelPendingClose() {
    stopActionByTag(kAutoCloseTag);
}

// ----- Card sources and closing -----

void CardEvolveLayer::dropStageButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    if (type != TouchEventType::Ended || m_bEvolving)
        return;
    if (MainMenuScene* scene = hub())
        scene->showDropCardStageLayer(m_pTargetCard);
    Util::playSound(kClickSound);
}

void CardEvolveLayer::closeEvolveButtonCallBack(eng::Object* /*sender*/, TouchEventType type) {
    // Unlike the other buttons this one ignores the evolving flag, so the player may leave before
    // the automatic closing. The closing test keeps a second tap from asking the hub again.
    if (type != TouchEventType::Ended || isClosing())
        return;
    if (MainMenuScene* scene = hub())
        scene->hideCardEvolveLayer();
    Util::playSound(kCloseSound);
}

void CardEvolveLayer::showNotice(const std::string& key, const std::string& suffix) {
    const eng::Size size = eng::Director::getInstance()->getVisibleSize();
    // Subtracting the layer's own position turns a screen place into layer coordinates, so the
    // toast stays put wherever the layer sits. On a 960 x 640 view with the layer at the origin it
    // lands at about (495, 191).
    const eng::Vec2 at{size.width / 2 - getPositionX() + 15, size.height / 3 - getPositionY() - 22};
    Util::showToastLayer(this, kNoticeZ, at, key, false, suffix);
}
