// The battle scene's construction and set-up, its cards, its entry and opening, and its exit.

#include "battle/MainGame.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Lane.h"
#include "battle/MainGameDashBoard.h"
#include "battle/MainGameTables.h"
#include "battle/PauseLayer.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "data/TrialConfig.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchForwarding.h"
#include "engine/system/Analytics.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "menu/TessaruneLoading.h"
#include "platform/JniUtil.h"
#include "rewards/VideoLayer.h"
#include "ui/common/Tutorial.h"
#include "util/TextTable.h"

namespace {

/// Campaign stage 4 on normal difficulty is the short defence stage.
constexpr int kShortDefenseStage = 4;
/// The tick's schedule key.
constexpr const char* kTickKey = "comingEnemyCheck";

/// The battlefield's x with the enemy fortress in view, a whole number.
float enemyFortViewX() {
    // A visible width of 960 gives -(1600 − 960) = -640, which brings the field's right end to the
    // right edge of the view.
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    return std::trunc(-(MainGame::kFieldWidth - visibleWidth));
}

}  // namespace

// ----- Construction -----

eng::Scene* MainGame::createScene() {
    eng::Scene* scene = eng::Scene::create();
    MainGame* game = create();
    if (!scene || !game)
        return nullptr;
    scene->addChild(game);
    return scene;
}

bool MainGame::init() {
    if (!eng::Layer::init())
        return false;
    loadTexts();
    m_fNormalSpeed = kNormalSpeed;
    m_fAutoFightSpeed = kAutoFightSpeed;
    // Both conditions must hold; stage 4 on another difficulty keeps the full 180 seconds.
    const bool shortDefense =
        Chapter::getCurStage() == kShortDefenseStage && Chapter::s_gameDifficulty == Chapter::NORMAL;
    m_nDefenseTime = shortDefense ? kShortDefenseTime : DEFENSE_TIME;
    // Set before the cards and layers are made, so that code running during their creation can
    // already reach this battle through `getInstance`.
    s_ptrMainGame = this;
    EnemyCreateManager::getInstance()->reset();
    initCards();
    m_gameState = GAME_STATE_SETUP;
    m_touchState = TOUCH_STATE_NONE;
    createDashBoard();
    createBattleLayer();
    createPauseLayer();
    // The picture depends on the fire ball held by the battlefield, so this waits until both
    // layers exist. If one is missing the step is skipped and the set-up still succeeds.
    if (m_pDashBoard && m_pBattleLayer && m_pBattleLayer->getFireBall())
        m_pDashBoard->setSkillImageBySkillType(m_pBattleLayer->getFireBall()->getType());
    installListeners();
    // Chapter 2, mission 5 is reported as level "2-5".
    eng::Analytics::startLevel(std::to_string(Chapter::s_nCurChapter) + "-" +
                               std::to_string(Chapter::s_nCurMission));
    return true;
}

void MainGame::loadTexts() {
    TextTable::load();
}

void MainGame::createDashBoard() {
    m_pDashBoard = MainGameDashBoard::create();
    if (!m_pDashBoard)
        return;
    // Centred on the visible area.
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Size board = m_pDashBoard->getContentSize();
    // A board wider than the view gets a negative offset and overhangs both sides equally: 1100 in
    // a view of 1000 starts at -50.
    m_pDashBoard->setPosition(eng::Director::getInstance()->getVisibleOrigin() +
                              eng::Vec2{visible.width - board.width, visible.height - board.height} / 2);
    addChild(m_pDashBoard, kDashBoardZ);
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    // The pad is only ever shrunk here; a view at least as wide as the design width leaves its
    // scale alone.
    if (visibleWidth < main_game::kDashBoardWidth && m_pDashBoard->getBottomPad())
        m_pDashBoard->getBottomPad()->setScale(visibleWidth / main_game::kDashBoardWidth);
}

void MainGame::createBattleLayer() {
    m_pBattleLayer = BattleLayer::create();
    if (!m_pBattleLayer)
        return;
    addChild(m_pBattleLayer, kBattleLayerZ);
    // 0 is the player's fortress and 1 the enemy's, the same numbering as `getFort`.
    m_pMyFort = m_pBattleLayer->getFort(0);
    m_pEnemyFort = m_pBattleLayer->getFort(1);
}

void MainGame::createPauseLayer() {
    m_pPauseLayer = PauseLayer::create(PauseLayer::PAUSE_LAYER_BATTLE);
    if (!m_pPauseLayer)
        return;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Size size = m_pPauseLayer->getContentSize();
    const eng::Vec2 corner{(visible.width - size.width) / 2, (visible.height - size.height) / 2};
    m_pPauseLayer->setVisible(false);
    m_pPauseLayer->setPosition(corner);
    addChild(m_pPauseLayer, kPauseLayerZ);

    // The dimmer covers the whole screen from inside the centred dialog.
    eng::LayerColor* dimmer =
        eng::LayerColor::create({0, 0, 0, main_game::kDimmerOpacity}, visible.width, visible.height);
    // The dialog is already on the scene at this point, so a missing dimmer costs only the
    // darkening.
    if (!dimmer)
        return;
    // Children are placed relative to the dialog, so its corner is subtracted again: a dialog at x
    // 180 needs the dimmer at -180 to start at the screen's 0.
    dimmer->setPosition(-corner.x, -corner.y);
    if (eng::ui::Widget* blank = eng::ui::Widget::create()) {
        blank->setContentSize(visible);
        // Touch stays off so that this screen-wide widget takes no touches from the dialog.
        blank->setTouchEnabled(false);
        dimmer->addChild(blank);
    }
    m_pPauseLayer->addChild(dimmer, main_game::kDimmerZ);
}

void MainGame::installListeners() {
    eng::forwardTouchesTo(this);

    eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
    // The lambda holds a bare `this`, so the listener must not outlive the layer; registering it
    // against this node ties the two together.
    keys->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// ----- Cards -----

std::vector<std::pair<int, int>> MainGame::getEnemyCardsByType() {
    const Chapter::EnemyList* list = nullptr;
    if (s_mainGameType == MAIN_GAME_TRIAL) {
        list =
            &TrialConfig::getTrialEnemyCards(TheTrialLayer::getTrialType(), TheTrialLayer::getDifficulty());
    } else {
        const int stage = Chapter::getCurStage();
        // Stages count from 1 and the table from 0, so stage 1 reads entry 0. A stage outside the
        // table leaves the list null and the result empty.
        if (stage >= 1 && stage <= static_cast<int>(Chapter::MISSION_ENEMY.size()))
            list = &Chapter::MISSION_ENEMY[static_cast<std::size_t>(stage - 1)];
    }
    std::vector<std::pair<int, int>> pairs;
    if (list)
        for (const auto& [camp, index] : *list) pairs.emplace_back(static_cast<int>(camp), index);
    return pairs;
}

void MainGame::initCards() {
    const bool trial = s_mainGameType == MAIN_GAME_TRIAL;
    const auto slotOf = [trial](const Card& card) { return trial ? card.trialSlot : card.normalSlot; };
    m_chosenCards.clear();
    for (const eng::Ref<Card>& card : Player::getInstance()->CardInBox) {
        // A slot of 0 or less means the card is not in the team for this mode.
        if (slotOf(*card) <= 0)
            continue;
        // The card comes from the player's box and not from this battle, so a count left by an
        // earlier battle has to be cleared.
        if (card->prototype)
            card->prototype->livingUnits = 0;
        m_chosenCards.push_back(card);
    }
    // Box order is not team order: slots 3, 1, 2 become 1, 2, 3, which puts the leader first.
    // Cards with equal slots keep their box order.
    std::stable_sort(
        m_chosenCards.begin(), m_chosenCards.end(),
        [&slotOf](const eng::Ref<Card>& a, const eng::Ref<Card>& b) { return slotOf(*a) < slotOf(*b); });

    m_enemyCards.clear();
    const std::vector<std::pair<int, int>> pairs = getEnemyCardsByType();
    for (const std::pair<int, int>& pair : pairs) {
        const bool leader = pair == pairs.front();
        m_enemyCards.push_back(Card::createCard(pair.first, pair.second, true, Card::getEnemyLevel(leader),
                                                Card::getEnemyStars(leader)));
    }
}

// ----- Entry and opening -----

void MainGame::onEnter() {
    eng::Layer::onEnter();
    // The cards were chosen in `init`, so the dashboard can fill its slots now.
    if (m_pDashBoard)
        m_pDashBoard->initChosenCard();
    loadEffectSoundInBattle();
    setDirectorSpeed(kOpeningSpeed);
    // The switch lives in the player's profile, which outlasts the scene; without this the
    // previous battle's setting would carry over and be applied by `checkAutoFight`.
    Player::getInstance()->AutoFight = false;
}

void MainGame::loadEffectSoundInBattle() {
    std::vector<std::string> names(main_game::kBattleSounds.begin(), main_game::kBattleSounds.end());
    // Seeded with the common battle sounds, so that a kind listing one of them does not add it
    // again.
    std::set<std::string> seen(names.begin(), names.end());
    const auto addKind = [&](int camp, int index) {
        const auto entry = Unit::s_mBattleSoundsByBattleUnits.find({camp, index});
        if (entry == Unit::s_mBattleSoundsByBattleUnits.end())
            return;
        for (const std::string& name : entry->second)
            if (seen.insert(name).second)
                names.push_back(name);
    };
    for (const eng::Ref<Card>& card : m_chosenCards)
        if (card->prototype)
            addKind(card->prototype->getCamp(), card->prototype->getIndex());
    for (const eng::Ref<Card>& card : m_enemyCards)
        if (card->prototype)
            addKind(card->prototype->getCamp(), card->prototype->getIndex());
    // Kept because `onExit` unloads from this same list; by then `releaseObjects` has emptied the
    // enemy cards and the names could not be gathered again.
    m_preloadedSounds = std::move(names);
    Util::loadSound(m_preloadedSounds);
}

void MainGame::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    m_bEntryFinished = true;
    // Started here rather than in `onEnter`, so that the camera pan does not play during the scene
    // transition.
    runOpening();
    if (!VideoLayer::s_bVideoReady.load())
        JniUtil::checkVideo();
}

void MainGame::runOpening() {
    // The battle starts from the last step of the sequence below, so without a battlefield the
    // state stays at set-up.
    if (!m_pBattleLayer)
        return;
    const float height = m_pBattleLayer->getPositionY();
    using namespace main_game;
    // The camera pans to the enemy fortress and back to x 0 at an unchanged height, then the fight
    // animation plays, and only its end starts the battle. Until then neither the tick nor the
    // update is scheduled.
    m_pBattleLayer->runAction(
        eng::Sequence::create(eng::DelayTime::create(kOpeningWait),
                              eng::CallFunc::create([] { Util::playSound(kStageStartSound); }),
                              eng::MoveTo::create(kOpeningMoveTime, {enemyFortViewX(), height}),
                              eng::MoveTo::create(kOpeningMoveTime, {0, height}),
                              eng::DelayTime::create(kOpeningBeforeFight), eng::CallFunc::create([this] {
                                  if (m_pDashBoard)
                                      m_pDashBoard->showFightAnimation();
                              }),
                              eng::DelayTime::create(kFightAnimationTime), eng::CallFunc::create([this] {
                                  if (m_pDashBoard)
                                      m_pDashBoard->hideFightAnimation();
                                  startBattleProcess();
                              })));
}

void MainGame::playBackgroundMusic() {
    const std::string file = std::string(main_game::kBattleMusic) + main_game::kMusicExtension;
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.preloadBackgroundMusic(file);
    audio.playBackgroundMusic(file, true);
}

void MainGame::startBattleProcess() {
    playBackgroundMusic();
    // Set before scheduling, because `update` does nothing in any other state.
    m_gameState = GAME_STATE_RUNNING;
    // The interval is in scaled time: at a time scale of 1.4 the tick comes about every 0.71 real
    // seconds. The key is what `unscheduleTicks` later removes it by.
    schedule([this](float dt) { comingEnemyCheck(dt); }, 1.0f, kTickKey);
    scheduleUpdate();
    // Replaces the opening's time scale of 1.3 with 1.4, or with 1.5 if auto fight has been
    // switched on since entry.
    checkAutoFight();
    if (Tutorial::s_tutorialStep == main_game::kTutorialOreStep)
        showTutorialInMainGame();
}

void MainGame::unscheduleTicks() {
    // The tick and the per-frame update are scheduled separately, so each needs its own removal.
    unschedule(kTickKey);
    unscheduleUpdate();
}

// ----- Exit -----

void MainGame::onExit() {
    // These cards are shared with the player's box and outlive the scene; a flag left set would
    // still mark the card as cooling in the next battle.
    for (const eng::Ref<Card>& card : m_chosenCards) card->cooling = false;
    // Runs while the live pointer is still set, so that code triggered by removing units can still
    // reach the scene.
    releaseObjects();
    EnemyCreateManager::getInstance()->reset();
    Util::unLoadSound(m_preloadedSounds);
    // A newer battle sets this pointer in its own `init`, possibly before this one exits, and that
    // value must survive.
    if (s_ptrMainGame == this)
        s_ptrMainGame = nullptr;
    eng::Layer::onExit();
}

void MainGame::releaseObjects() {
    m_enemyCards.clear();
    // Leaving through the pause dialog has already released the units, and the flag keeps that
    // work from being repeated.
    if (!m_bUnitsReleased)
        releaseUnits();
    // Taken by copy because the name is rewritten in place, "field.png" to "field.plist", and the
    // shared list must keep its own names. The units go first, so the frames are dropped after the
    // sprites that showed them.
    for (std::string sheet : TessaruneLoading::s_vBattleFieldResource) {
        Util::StringReplace(sheet, ".png", ".plist");
        eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
    }
}

void MainGame::releaseUnits() {
    // Cancelled first, so that no pending order raises a unit into a lane already emptied.
    cancelPendingOrders();
    for (Lane* lane : getLanes()) {
        for (Lane::UnitList* units : {&lane->getMyUnits(), &lane->getEnemyUnits()}) {
            // Only detaches the unit from the scene; the list still holds its reference until the
            // clear that follows, so the loop does not walk over changing contents.
            for (const eng::Ref<Unit>& unit : *units) unit->removeFromParent();
            units->clear();
        }
    }
    m_bUnitsReleased = true;
}

void MainGame::cancelPendingOrders() {
    if (m_pBattleLayer)
        m_pBattleLayer->cancelPendingUnits();
}

// ----- Access -----

const std::vector<Lane*>& MainGame::getLanes() const {
    // The method returns a reference, so the empty list has to outlive the call.
    static const std::vector<Lane*> none;
    return m_pBattleLayer ? m_pBattleLayer->getLanes() : none;
}

float MainGame::getMineNumber() const {
    return m_pBattleLayer ? m_pBattleLayer->getMineNumber() : 0.0f;
}

int MainGame::getPveType(int stage) {
    constexpr int kTens = 10;
    constexpr int kDragonPeriod = 15;
    switch (stage % kTens) {
        case 0:
            return PVE_TYPE_BOSS;
        case 1:
            return PVE_TYPE_THREE_LANES;
        case 4:
            return PVE_TYPE_DEFENSE;
        case 7:
            return PVE_TYPE_WARP_GATE;
        default:
            // Reached only by stages that end in none of the digits above: 15, 45 and 75 are
            // dragon stages, while 30, 60 and 90 end in 0 and are already boss stages.
            return stage % kDragonPeriod == 0 ? PVE_TYPE_DRAGONS : PVE_TYPE_FIVE_LANES;
    }
}

std::wstring MainGame::getPveTypeString(int type) {
    // Only the English table is measured, so the Chinese one must have at least as many names.
    if (type < 0 || type >= static_cast<int>(main_game::kPveNamesEn.size()))
        return {};
    const auto index = static_cast<std::size_t>(type);
    return Util::Utf82Ws(Util::sUseEnglish ? main_game::kPveNamesEn[index] : main_game::kPveNamesCn[index]);
}

void MainGame::moveCameraToTheFort(bool ownFort, float duration) {
    if (!m_pBattleLayer)
        return;
    const float x = ownFort ? 0.0f : enemyFortViewX();
    // The present height is passed back in, so the move changes x alone.
    m_pBattleLayer->runAction(eng::MoveTo::create(duration, {x, m_pBattleLayer->getPositionY()}));
}
