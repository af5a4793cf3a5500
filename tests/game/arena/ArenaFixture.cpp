/*
 * Brings a real arena fight up for a test and plays it with touches. loadArena() starts the game,
 * writes both teams into the profile and lets the loading screen build the arena; runIntro() then
 * waits for the placing phase and runToResult() for the end of the fight. Waiting means stepping
 * the game up to a limit in game seconds, so a scene that never gets there ends in null or false.
 */
#include "game/arena/ArenaFixture.h"

#include "arena/PvPLayer.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "menu/TessaruneLoading.h"
#include "support/BattleStart.h"

namespace {

constexpr float kLoadingLimit = 30;
constexpr float kLoadingStep = 0.1f;
constexpr float kIntroLimit = 10;
constexpr int kDragSteps = 6;

eng::Ref<Card> makeCard(const ArenaTest::Fighter& fighter, bool enemy) {
    eng::Ref<Card> card =
        enemy ? Card::createEnemyCard(fighter.camp, fighter.index, fighter.level, fighter.stars)
              : Card::createMyCard(fighter.camp, fighter.index, fighter.level, fighter.stars);
    card->arenaPosition = fighter.position;
    return card;
}

}  // namespace

void ArenaTest::TearDown() {
    LookTest::TearDown();
    // The speed is set through a static function and would outlast the arena.
    PvPLayer::setDirectorSpeed(PvPLayer::kPlainSpeed);
}

PvPLayer* ArenaTest::loadArena(const std::vector<Fighter>& own, const std::vector<Fighter>& enemy,
                               const std::string& lang, int width) {
    start(lang, width);
    Player* player = Player::getInstance();
    player->Name = "Risk Monk";
    // Slot 0 takes the profile's cards out of the arena team, so only the cards of `own` fight,
    // numbered from 1.
    for (const eng::Ref<Card>& card : player->CardInBox) card->arenaSlot = 0;
    int slot = 1;
    for (const Fighter& fighter : own) {
        eng::Ref<Card> card = makeCard(fighter, false);
        card->arenaSlot = slot++;
        Card::addCardToPlayer(card);
    }
    player->opponentCards.clear();
    for (const Fighter& fighter : enemy) player->opponentCards.push_back(makeCard(fighter, true));
    player->opponentName = "Rival";
    player->opponentLevel = opponentLevel;
    // A file that does not load fails the test without ending the load, so each such file gets
    // named.
    for (const std::string& file : battlestart::prepareAsTheHub()) ADD_FAILURE() << "cannot load " << file;
    TessaruneLoading::loading(TessaruneLoading::LoadingLayer::HubToArena, scene());
    for (float t = 0; t < kLoadingLimit; t += kLoadingStep) {
        run(kLoadingStep);
        // The arena counts as loaded only once it is running, not as soon as the object exists.
        if (PvPLayer::s_ptrPvPLayer && PvPLayer::s_ptrPvPLayer->isRunning())
            return PvPLayer::s_ptrPvPLayer;
    }
    return nullptr;
}

bool ArenaTest::runIntro(PvPLayer* arena) {
    // The intro is over once the fight button shows and the grey cover has faded away.
    const auto over = [arena] {
        return arena->getFightButton()->isVisible() && !arena->getChildByTag(PvPLayer::kGreyLayerTag);
    };
    // A null arena skips the loop and gives false, so the result of loadArena() can be passed on
    // unchecked.
    for (float t = 0; t < kIntroLimit && arena && !over(); t += kFrame) run(kFrame);
    return arena && over();
}

bool ArenaTest::runToResult(PvPLayer* arena, float limit) {
    for (float t = 0; t < limit && !arena->getGameCompleteLayer(); t += kFrame) run(kFrame);
    return arena->getGameCompleteLayer() != nullptr;
}

eng::Vec2 ArenaTest::touchPointOf(const PvPLayer* arena, const Unit* unit) const {
    const eng::Size size = unit->body->getBoundingBox().size;
    // Half the body's height above the unit's position: a body 100 high at y 200 is touched at y
    // 250.
    return arena->convertToWorldSpace(unit->getPosition() + eng::Vec2{0, size.height / 2});
}

eng::Vec2 ArenaTest::tipPointOf(const PvPLayer* arena, int slot) const {
    return arena->convertToWorldSpace(
        arena->getPositionTips()[static_cast<std::size_t>(slot)]->getPosition());
}

void ArenaTest::press(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchBegan, at);
}

void ArenaTest::moveTo(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchMoved, at);
}

void ArenaTest::lift(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchEnded, at);
}

void ArenaTest::cancel(eng::Vec2 at) {
    dispatch(&eng::EventDispatcher::dispatchTouchCancelled, at);
}

void ArenaTest::drag(eng::Vec2 from, eng::Vec2 to) {
    press(from);
    // A drag over 60 points moves 10 at a time; the last step lands on `to`, so the arena sees the
    // finger there before it lifts.
    for (int i = 1; i <= kDragSteps; ++i) moveTo(from + (to - from) * (static_cast<float>(i) / kDragSteps));
    lift(to);
}

void ArenaTest::dispatch(void (eng::EventDispatcher::*phase)(eng::Vec2), eng::Vec2 at) {
    (eng::Director::getInstance()->getEventDispatcher()->*phase)(at);
    driver().step();
}
