/*
 * Runs the start scene as a chain of engine callbacks: init prepares the resolution, the card
 * sheet and the tutorial step, onEnter handles sound, and the end of the transition opens the
 * loading screen. Decoding of the hub's sheets is requested early, in init, so that it overlaps
 * with this scene. The volume and resolution helpers are static because other screens need them
 * without a start layer.
 */
#include "menu/CoverScene.h"

#include "data/Player.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "menu/TessaruneLoading.h"
#include "platform/FmodAudioEngine.h"
#include "platform/JniUtil.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

constexpr float kDesignWidth = 1136;
constexpr float kNarrowWidth = 960;
constexpr float kDesignHeight = 640;
constexpr float kOn = 1, kOff = 0;

}  // namespace

eng::Scene* CoverScene::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (CoverScene* layer = create()) {
        scene->addChild(layer);
        s_ptrCoverScene = layer;
    }
    return scene;
}

CoverScene* CoverScene::create() {
    return eng::create<CoverScene>();
}

CoverScene::~CoverScene() {
    // A newer start layer may already own the pointer, so a layer clears it only when it is its
    // own.
    if (s_ptrCoverScene == this)
        s_ptrCoverScene = nullptr;
}

bool CoverScene::init() {
    if (!eng::Layer::init())
        return false;
    applyDesignResolution();
    // The loading screen that follows needs the hub's sheets: the workers decode them while this one loads.
    TessaruneLoading::decodeStartAhead();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kCardViewFrames);
    Tutorial::restoreFromProfile();
    return true;
}

void CoverScene::applyDesignResolution() {
    eng::Director* director = eng::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::FixedHeight);
    // The visible width is known only after the first call. A 4:3 screen at height 640 is about
    // 853 wide, below 960, so it gets the 960 x 640 layout shown whole.
    if (director->getVisibleSize().width < kNarrowWidth)
        director->setDesignResolutionSize(kNarrowWidth, kDesignHeight, eng::ResolutionPolicy::ShowAll);
}

void CoverScene::onEnter() {
    eng::Layer::onEnter();
    Util::loadSound({kClickSound});
    // Set before the music starts, so that a player who switched it off hears nothing of it.
    applyVolumes();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    // Music that is already playing carries on instead of starting again.
    if (!audio.isBackgroundMusicPlaying()) {
        audio.preloadBackgroundMusic(kTitleMusic);
        audio.playBackgroundMusic(kTitleMusic, true);
    }
}

void CoverScene::applyVolumes() {
    const Player& player = *Player::getInstance();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    // Switched-off music is muted, not stopped, so turning it on again needs just a volume change.
    audio.setBackgroundMusicVolume(player.IsMusicOn ? kOn : kOff);
    const float effects = player.IsSoundOn ? kOn : kOff;
    // With this flag set, the effects volume goes to FmodAudioEngine; the music volume goes
    // through AudioEngine in both cases.
    if (JniUtil::s_bAndroidLollipop.load())
        FmodAudioEngine::setEffectsVolume(effects);
    else
        audio.setEffectsVolume(effects);
}

void CoverScene::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    TessaruneLoading::loading(TessaruneLoading::LoadingLayer::StartToHub, this);
}
