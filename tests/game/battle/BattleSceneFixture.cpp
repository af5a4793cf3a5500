/*
 * Brings a campaign stage or a trial onto the screen through the real loading screen and then
 * feeds it touches. Loading starts the game, lets a small callback make the choice, and steps time
 * until the battle scene is running; the opening is a separate stage, so a test can stop before
 * it. Both waits have a time limit and give null when it runs out. Touch helpers share one
 * dispatch that sends the event and then steps the game once.
 */
#include "game/battle/BattleSceneFixture.h"

#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "menu/TessaruneLoading.h"
#include "menu/TheTrialLayer.h"
#include "support/BattleStart.h"

namespace {

// Limits in game seconds, so a battle that never starts ends in null instead of an endless loop:
// at most about 300 loading steps of 0.1 s.
constexpr float kLoadingLimit = 30;
constexpr float kLoadingStep = 0.1f;
constexpr float kOpeningLimit = 8;
/// The player has passed this chapter, so that the dashboard shows its pause and speed buttons.
constexpr int kPlayerChapter = 2;
constexpr int kDragSteps = 6;

}  // namespace

void BattleSceneTest::TearDown() {
    battlestart::forgetChoice();
    Tutorial::s_tutorialStep = Tutorial::kFirstStep;
    LookTest::TearDown();
    MainGame::setDirectorSpeed(MainGame::kPlainSpeed);
}

MainGame* BattleSceneTest::startBattle(int stage, int tutorialStep, const std::string& lang) {
    return runOpening(loadBattle(stage, tutorialStep, lang));
}

MainGame* BattleSceneTest::loadBattle(int stage, int tutorialStep, const std::string& lang) {
    // Captures nothing, since load() takes a plain function pointer; the stage and step reach it
    // as arguments.
    const auto choose = [](int chosenStage, int step) {
        Tutorial::s_tutorialStep = step;
        battlestart::chooseCampaignStage(chosenStage);
    };
    return load(choose, stage, tutorialStep, lang);
}

MainGame* BattleSceneTest::startTrial(int trialType, int difficulty, const std::string& lang) {
    return runOpening(loadTrial(trialType, difficulty, lang));
}

MainGame* BattleSceneTest::loadTrial(int trialType, int difficulty, const std::string& lang) {
    const auto choose = [](int type, int level) {
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        battlestart::chooseTrial(type, level);
        // The trial takes its team from its own slots: the same cards in the same order.
        for (const eng::Ref<Card>& card : Player::getInstance()->CardInBox)
            card->trialSlot = card->normalSlot;
    };
    return load(choose, trialType, difficulty, lang);
}

MainGame* BattleSceneTest::runOpening(MainGame* game) {
    if (!game)
        return nullptr;
    // Runs frame by frame so that it stops right after set-up ends. Leaving set-up for a state
    // other than running still yields null.
    for (float t = 0; t < kOpeningLimit && game->getGameState() == MainGame::GAME_STATE_SETUP; t += kFrame)
        run(kFrame);
    return game->getGameState() == MainGame::GAME_STATE_RUNNING ? game : nullptr;
}

// The order matters: the game must be started before the player and cards can be changed, and the
// choice must be made before the loading screen builds the battle from it.
MainGame* BattleSceneTest::load(void (*choose)(int, int), int first, int second, const std::string& lang) {
    start(lang);
    Player::getInstance()->normalChapter = kPlayerChapter;
    for (const std::string& file : battlestart::prepareAsTheHub()) ADD_FAILURE() << "cannot load " << file;
    choose(first, second);
    battlestart::loadBattle(scene());
    for (float t = 0; t < kLoadingLimit && !liveGame(); t += kLoadingStep) run(kLoadingStep);
    return liveGame();
}

MainGame* BattleSceneTest::liveGame() {
    MainGame* game = MainGame::getInstance();
    // The instance can exist before its scene is on display, so being running is checked as well.
    return game && game->isRunning() ? game : nullptr;
}

void BattleSceneTest::press(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchBegan, at);
}

void BattleSceneTest::moveTo(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchMoved, at);
}

void BattleSceneTest::lift(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchEnded, at);
}

void BattleSceneTest::cancel(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchCancelled, at);
}

void BattleSceneTest::dragTo(eng::Vec2 from, eng::Vec2 to) {
    press(from);
    // The steps go by sixths of the way, and the last one, 6 / 6, lands on the target itself.
    for (int i = 1; i <= kDragSteps; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / kDragSteps));
}

void BattleSceneTest::dispatch(void (eng::EventDispatcher::*phase)(eng::Vec2), eng::Vec2 at) {
    (eng::Director::getInstance()->getEventDispatcher()->*phase)(at);
    // The frame lets the game react to each touch before the next one arrives.
    driver().step();
}
