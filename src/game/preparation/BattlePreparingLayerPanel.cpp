// The stage panel on team preparation and the sweep result over it.
#include "battle/GameCompleteLayer.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparePvEInfoLayer.h"
#include "preparation/BattlePreparePvPInfoLayer.h"
#include "preparation/BattlePreparingLayer.h"
#include "util/Util.h"

namespace {

using Screen = MainMenuScene::Screen;

constexpr eng::Vec2 kInfoPosition{37, 196};
constexpr int kInfoZ = 3;
constexpr int kSweepResultZ = 201;
constexpr float kSweepPopStart = 0.1f;
constexpr const char* kClickSound = "Audio/MainMenu/button_click";

bool touches(const CardView* view, const eng::Touch* touch) {
    const eng::Sprite* board = view->getBoard();
    return board && board->getBoundingBox().containsPoint(view->convertToNodeSpace(touch->getLocation()));
}

/// The team preparation open on the live hub, if any.
BattlePreparingLayer* openPreparation() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    return hub ? dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing)) : nullptr;
}

}  // namespace

BattlePreparingLayer* BattlePreparingLayer::openOnHub() {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub || !hub->m_bPreparingOpen)
        return nullptr;
    return dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
}

void BattlePreparingLayer::initBattleInfoLayer() {
    if (m_kind == ARENA) {
        m_pPvPInfoLayer = BattlePreparePvPInfoLayer::create(this);
        if (!m_pPvPInfoLayer)
            return;
        m_pPvPInfoLayer->setPosition(kInfoPosition);
        addChild(m_pPvPInfoLayer, kInfoZ);
        return;
    }
    if (m_kind != STAGE && m_kind != TRIAL)
        return;
    m_pInfoLayer = BattlePreparePvEInfoLayer::create(this);
    if (!m_pInfoLayer)
        return;
    m_pInfoLayer->setPosition(kInfoPosition);
    addChild(m_pInfoLayer, kInfoZ);
    for (CardView* view : m_pInfoLayer->getEnemyViews()) attachEnemyTouch(view);
}

void BattlePreparingLayer::attachEnemyTouch(CardView* view) {
    // The endless trial's hidden enemies keep their secret.
    if (view->getCardViewType() == CardView::CARD_VIEW_TYPE_UNKNOWN_ENEMY)
        return;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [view](eng::Touch* touch, eng::Event*) { return touches(view, touch); };
    listener->onTouchEnded = [this, view](eng::Touch* touch, eng::Event*) {
        if (!touches(view, touch))
            return;
        showCardDisplayLayerInBattlePrepare(view, false);
        Util::playSound(kClickSound);
    };
    view->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, view);
}

std::vector<Card*> BattlePreparingLayer::getPvEEnemyCards() const {
    return m_pInfoLayer ? m_pInfoLayer->getEnemyCards() : std::vector<Card*>{};
}

bool BattlePreparingLayer::canShowGameCompleteLayer() const {
    const MainMenuScene* hub = m_pHub ? m_pHub : MainMenuScene::s_ptrMainMenu;
    return hub && !(m_pGameCompleteLayer && m_pGameCompleteLayer->getParent() == hub);
}

void BattlePreparingLayer::showGameCompleteLayer() {
    MainMenuScene* hub = m_pHub ? m_pHub : MainMenuScene::s_ptrMainMenu;
    if (!canShowGameCompleteLayer())
        return;
    GameCompleteLayer* result = GameCompleteLayer::create(GameCompleteLayer::GAME_COMPLETE_PVE_CLEAR);
    if (!result)
        return;
    result->setChosenCards(m_chosenCards);
    GameCompleteLayer::setSweepCloser([] {
        if (BattlePreparingLayer* preparation = openPreparation())
            preparation->hideGameCompleteLayer();
    });
    m_pGameCompleteLayer = result;
    // On the stack, over its own grey layer, so that the back key closes it like any screen; the result
    // works out and grants the rewards as it enters.
    hub->showLayer(&m_pGameCompleteLayer, Screen::SweepResult, kSweepResultZ, kSweepPopStart, true);
    refreshCardView();
    // A card that the sweep dropped joins the collection at once.
    if (m_pBagLayer)
        m_pBagLayer->refreshView4DropCards();
}

void BattlePreparingLayer::hideGameCompleteLayer() {
    MainMenuScene* hub = m_pHub ? m_pHub : MainMenuScene::s_ptrMainMenu;
    if (!hub || !m_pGameCompleteLayer)
        return;
    // The hub leaves a screen that is closing already alone, so a second tap pops nothing more.
    hub->hideLayer(&m_pGameCompleteLayer);
    refreshCardView();
    // A card that the sweep dropped joins the collection at once.
    if (m_pBagLayer)
        m_pBagLayer->refreshView4DropCards();
}

void BattlePreparingLayer::registerSweepResult() {
    MainMenuScene::ScreenFactory factory;
    factory.back = [](eng::Layer* layer) {
        if (auto* result = dynamic_cast<GameCompleteLayer*>(layer))
            result->continueButtonClicked();
    };
    MainMenuScene::setScreenFactory(Screen::SweepResult, std::move(factory));
}
