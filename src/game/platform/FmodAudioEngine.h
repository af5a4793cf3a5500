#pragma once

#include <atomic>
#include <map>
#include <string>

#include "engine/audio/LowLevel.h"

/// Sound effects on the effect system of newer devices: one system of 32 channels, every effect played in
/// one channel group (whose volume is the effects volume), sounds cached by path from their first preload
/// or play until unloaded. A class without instances, set up once by `Init`; until then every call does
/// nothing (and `playEffect` gives 0). Engine thread only, but for `mixerSuspend` and `mixerResume`.
class FmodAudioEngine {
  public:
    FmodAudioEngine() = delete;

    static constexpr int MAX_CHANNELS = 32;
    static constexpr const char* CHANNEL_GROUP_NAME = "Channel Group";

    /// Null until `Init`; read from the host's threads by the mixer calls.
    static std::atomic<eng::lowaudio::System*> gSystem;
    static eng::lowaudio::ChannelGroup* pChannelGroup;
    /// Full path -> sound; null for a path that could not be loaded (not tried again until unloaded).
    static std::map<std::string, eng::lowaudio::Sound*> gSound;
    /// Effect id -> its channel, while it sounds.
    static std::map<unsigned int, eng::lowaudio::Channel> gSoundChannel;
    /// The id of the next effect played.
    static int iSoundChannelCount;

    static void Init();
    /// Loads the sound once; a path already cached keeps its sound.
    static void preloadEffect(const char* path);
    /// Plays the sound of `path` (loading it when needed); its id, or 0 when it cannot be played.
    static unsigned int playEffect(const char* path, bool loop, float pitch, float pan, float gain);
    static void unloadEffect(const char* path);
    static void stopAllEffects();
    static void setEffectsVolume(float volume);
    /// Freeze and restart the mixer, from any thread; nothing before `Init`.
    static void mixerSuspend();
    static void mixerResume();
};
