/*
 * Builds the arena scene and handles its arrival and departure. `createScene` makes the layer
 * through `create` and `init`, then publishes it in `s_ptrPvPLayer`; entering loads sounds and,
 * after the transition, starts music. `onExit` undoes what reaches beyond the layer: time scale,
 * opponent's cards, shared caches and the pointer.
 */
#include "arena/PvPLayer.h"

#include <new>

#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menu/TessaruneLoading.h"
#include "util/Util.h"

namespace {

constexpr const char* kMusic = "Audio/BattleField/battle_pvp.ogg";

}  // namespace

eng::Scene* PvPLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    PvPLayer* arena = create();
    if (!scene || !arena)
        return nullptr;
    scene->addChild(arena);
    // Set only after `init` has succeeded, so code run during set-up can't reach this layer
    // through the pointer.
    s_ptrPvPLayer = arena;
    return scene;
}

PvPLayer* PvPLayer::create() {
    auto* arena = new (std::nothrow) PvPLayer();
    if (!arena)
        return nullptr;
    if (!arena->init()) {
        // Not yet in the autorelease pool, so a failed layer is deleted directly.
        delete arena;
        return nullptr;
    }
    arena->autorelease();
    return arena;
}

PvPLayer::~PvPLayer() {
    // The check keeps an old arena's end from clearing the pointer to a newer one.
    if (s_ptrPvPLayer == this)
        s_ptrPvPLayer = nullptr;
}

bool PvPLayer::init() {
    if (!eng::Layer::init())
        return false;
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(FIGHT_ANIMATION_FILE);
    setContentSize({kWidth, kHeight});
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    // Centres the fixed-width arena: a visible width of 1136 gives x = 88, one below 960 a
    // negative x.
    setPosition((visibleWidth - kWidth) / 2, 0);
    tipBaseScales.assign(TIP_BASE_SCALES.begin(), TIP_BASE_SCALES.end());
    m_gameState = GAME_STATE_PREPARING;
    if (!initWidgets())
        return false;
    createBackground();
    initCards();
    initUnitInBattlePosition();
    createMyUnits();
    createEnemyUnits();
    showPlayerAndEnemyIcon();
    setTouchListener();
    createHeaderIcon();
    showGreyLayer();
    return true;
}

void PvPLayer::onEnter() {
    eng::Layer::onEnter();
    arenaSounds = ARENA_SOUNDS;
    Util::loadSound(arenaSounds);
}

void PvPLayer::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    audio.preloadBackgroundMusic(kMusic);
    audio.playBackgroundMusic(kMusic, true);
}

void PvPLayer::onExit() {
    // The time scale is the engine's, not the layer's, so the fight's speed would otherwise carry
    // over into the next scene.
    setDirectorSpeed(kPlainSpeed);
    // The opponent's cards, with the levels the scaling gave them, end with the fight.
    Player::getInstance()->opponentCards.clear();
    Util::unLoadSound(arenaSounds);
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    constexpr std::size_t kPngLength = 4;
    for (const std::string& sheet : TessaruneLoading::s_vPvPBattleFieldResource)
        frames.removeSpriteFramesFromFile(sheet.substr(0, sheet.size() - kPngLength) + ".plist");
    eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(FIGHT_ANIMATION_FILE);
    if (s_ptrPvPLayer == this)
        s_ptrPvPLayer = nullptr;
    eng::Layer::onExit();
}
