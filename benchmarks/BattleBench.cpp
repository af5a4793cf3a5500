// The battle figures: a campaign battle of five lanes in the running game, with 100 units in contact and
// fighting (ten a side in every lane, unkillable so that the count holds; the enemy commander still sends
// its teams, as in any battle). The logic is a frame run without drawing, timed on the thread's own clock,
// so that time lent to other processes of a busy machine does not count; the whole frame is drawn too,
// against the floor, a bare GLES 2 loop drawing the quads of the engine's last frame from one prepared
// buffer, the two alternating frame by frame on the wall clock. Growth is the logic with 300 more units,
// packed into the same stretch of each lane so that they fight too, against the 100.
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "Driver.h"
#include "Figures.h"
#include "QuadFloor.h"
#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/render/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/BattleStart.h"
#include "ui/common/Tutorial.h"

namespace {

constexpr int kFirstUnits = 100;
constexpr int kAddedUnits = 300;
constexpr int kWarmupFrames = 30;
constexpr int kMeasuredFrames = 240;
/// A logic frame is short: more of them make its median hold on a busy machine.
constexpr int kLogicFrames = 600;
/// The loading screen and the opening take a few seconds; a battle that is not running by then failed.
constexpr float kStartLimit = 30;
constexpr float kStartStep = 0.1f;
/// The two fronts meet in the middle of the screen: own units stand left of it, enemies right of it.
constexpr float kFrontX = 760;
/// A side's units in a lane stand in rows of ten, 6 apart, behind the front; each further row is shifted by
/// 1.5, so that 40 a side stand within 65 of the front as 10 do within 60, all within reach.
constexpr int kRowUnits = 10;
constexpr float kUnitSpacing = 6;
constexpr float kRowShift = 1.5f;
constexpr int kUnkillable = 1 << 28;

double threadMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// The first campaign stage fought on five lanes.
int fiveLaneStage() {
    for (int stage = 1;; ++stage)
        if (MainGame::getPveType(stage) == MainGame::PVE_TYPE_FIVE_LANES)
            return stage;
}

/// Starts the battle in the driven game; the running scene, or null.
MainGame* startBattle(drive::Driver& driver) {
    Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    eng::Director::getInstance()->replaceScene(eng::Scene::create());
    driver.step();
    if (!battlestart::prepareAsTheHub().empty())
        return nullptr;
    battlestart::loadCampaignBattle(fiveLaneStage(), eng::Director::getInstance()->getRunningScene());
    for (float t = 0; t < kStartLimit; t += kStartStep) {
        driver.runFor(kStartStep);
        MainGame* game = MainGame::getInstance();
        if (game && game->isRunning() && game->getGameState() == MainGame::GAME_STATE_RUNNING)
            return game;
    }
    return nullptr;
}

/// Adds `count` units, a side's share spread over the lanes, each side's kinds taken in turn from its cards.
void raise(MainGame& game, int count) {
    const std::vector<Lane*>& lanes = game.getBattleLayer()->getLanes();
    const int perLaneAndSide = count / (2 * static_cast<int>(lanes.size()));
    for (Lane* lane : lanes)
        for (const Lane::UnitType side : {Lane::UNIT_TYPE_MINE, Lane::UNIT_TYPE_ENEMY}) {
            const bool enemy = side == Lane::UNIT_TYPE_ENEMY;
            const auto& cards = enemy ? game.getEnemyCards() : game.getChosenCards();
            const int already =
                static_cast<int>(enemy ? lane->getEnemyUnits().size() : lane->getMyUnits().size());
            for (int i = 0; i < perLaneAndSide && !cards.empty(); ++i) {
                const int place = already + i;
                Unit* unit =
                    cards[static_cast<std::size_t>(place) % cards.size()]->createUnitInBattle(lane, false);
                if (!unit)
                    continue;
                const float depth = kUnitSpacing * static_cast<float>(place % kRowUnits + 1) +
                                    kRowShift * static_cast<float>(place / kRowUnits);
                const float x = kFrontX + (enemy ? 1.0f : -1.0f) * depth;
                lane->createUnitInLane(side, unit, false, {x, lane->getPositionY()});
                unit->maxHp = unit->hp = kUnkillable;
            }
        }
}

/// Units of both sides in the lanes, and those of them not walking (striking, or waiting to strike again).
struct Engaged {
    int units = 0;
    int fighting = 0;
};

Engaged engaged(MainGame& game) {
    Engaged counts;
    for (Lane* lane : game.getBattleLayer()->getLanes())
        for (const Lane::UnitList* side : {&lane->getMyUnits(), &lane->getEnemyUnits()})
            for (const eng::Ref<Unit>& unit : *side) {
                ++counts.units;
                if (unit->requestedState != Unit::UNIT_STATE_WALK &&
                    unit->requestedState != Unit::UNIT_STATE_WALK2)
                    ++counts.fighting;
            }
    return counts;
}

double medianLogicFrame() {
    eng::Director* director = eng::Director::getInstance();
    for (int i = 0; i < kWarmupFrames; ++i) director->mainLoop(drive::Driver::kFrameStep);
    std::vector<double> times;
    for (int i = 0; i < kLogicFrames; ++i) {
        const double start = threadMs();
        director->mainLoop(drive::Driver::kFrameStep);
        times.push_back(threadMs() - start);
    }
    return bench::median(times);
}

int runBattle(const std::function<bool(const std::string&)>& wanted) {
    Player::resetInstance();
    drive::Driver driver{drive::Options{}};
    if (!driver.start()) {
        std::fprintf(stderr, "battle: %s\n", driver.error().c_str());
        return 1;
    }
    MainGame* game = startBattle(driver);
    if (!game) {
        std::fprintf(stderr, "battle: the five-lane battle did not start\n");
        return 1;
    }
    raise(*game, kFirstUnits);
    const double logicMs = medianLogicFrame();
    const Engaged first = engaged(*game);

    const bench::FloorRace race =
        bench::raceFloor(*eng::Director::getInstance(), *driver.view(), kWarmupFrames, kMeasuredFrames);

    raise(*game, kAddedUnits);
    const double grownMs = medianLogicFrame();
    const Engaged grown = engaged(*game);
    CardView::unregisterAll();

    const double engineMs = bench::median(race.engineMs), floorMs = bench::median(race.floorMs);
    std::fprintf(stderr,
                 "battle: logic %.3f ms with %d of %d units fighting, %.3f ms with %d of %d (medians of %d); "
                 "frame %.3f ms, floor %.3f ms (medians of %d) of %zu quads in %d draw calls, the floor's "
                 "%zu runs\n",
                 logicMs, first.fighting, first.units, grownMs, grown.fighting, grown.units, kLogicFrames,
                 engineMs, floorMs, kMeasuredFrames, race.quads, race.drawCalls, race.floorRuns);
    if (wanted("battle_logic_ms"))
        std::printf("battle_logic_ms %.3f\n", logicMs);
    if (wanted("battle_vs_floor"))
        std::printf("battle_vs_floor %.3f\n", floorMs > 0 ? engineMs / floorMs : 0.0);
    if (wanted("battle_draw_calls"))
        std::printf("battle_draw_calls %d\n", race.drawCalls);
    if (wanted("battle_growth"))
        std::printf("battle_growth %.3f\n", logicMs > 0 ? grownMs / logicMs : 0.0);
    return 0;
}

const bench::Registration battle{
    {{"battle_logic_ms", "battle_vs_floor", "battle_draw_calls", "battle_growth"}, runBattle}};

}  // namespace
