/*
 * Plays sound effects through one shared low-level audio system, held in static state. Init must
 * come first, since the other calls find no system or group before it. A play request takes its
 * sound from the path cache, loading it on a miss, starts it on a channel in the shared group, and
 * files that channel under a new id. Each successful play also sweeps finished channels out of
 * that map.
 */
#include "platform/FmodAudioEngine.h"

#include <iterator>

using eng::lowaudio::Channel;
using eng::lowaudio::ChannelGroup;
using eng::lowaudio::Result;
using eng::lowaudio::Sound;
using eng::lowaudio::SoundMode;
using eng::lowaudio::System;

std::atomic<System*> FmodAudioEngine::gSystem{nullptr};
ChannelGroup* FmodAudioEngine::pChannelGroup = nullptr;
std::map<std::string, Sound*> FmodAudioEngine::gSound;
std::map<unsigned int, Channel> FmodAudioEngine::gSoundChannel;
int FmodAudioEngine::iSoundChannelCount = 0;

namespace {

/// Finished channels leave the id map, so that it stays as small as what sounds.
void forgetFinishedChannels() {
    auto& channels = FmodAudioEngine::gSoundChannel;
    for (auto it = channels.begin(); it != channels.end();) {
        bool playing = false;
        // A channel that cannot be queried counts as finished, so a stale handle is dropped too.
        if (it->second.isPlaying(&playing) != Result::Ok || !playing)
            it = channels.erase(it);
        else
            ++it;
    }
}

}  // namespace

void FmodAudioEngine::Init() {
    if (gSystem.load())
        return;
    System* system = nullptr;
    if (System::create(&system) != Result::Ok || !system)
        return;
    (void)system->init(MAX_CHANNELS);
    ChannelGroup* master = nullptr;
    if (system->createChannelGroup(CHANNEL_GROUP_NAME, &pChannelGroup) == Result::Ok &&
        system->getMasterChannelGroup(&master) == Result::Ok && master)
        (void)master->addGroup(pChannelGroup, true);
    // Published last, so a mixer call on another thread sees either null or a system whose setup
    // calls have already run.
    gSystem.store(system);
}

void FmodAudioEngine::preloadEffect(const char* path) {
    System* system = gSystem.load();
    if (!system || !path || gSound.count(path))
        return;
    Sound* sound = nullptr;
    // Loaded as looping so one cached sound serves both uses; playEffect sets the loop count per
    // channel, -1 for endless or 0 for once.
    if (system->createSound(path, SoundMode::LoopNormal, &sound) != Result::Ok)
        sound = nullptr;
    gSound[path] = sound;
}

unsigned int FmodAudioEngine::playEffect(const char* path, bool loop, float pitch, float pan, float gain) {
    System* system = gSystem.load();
    if (!system || !path)
        return 0;
    auto found = gSound.find(path);
    if (found == gSound.end()) {
        preloadEffect(path);
        found = gSound.find(path);
    }
    if (found == gSound.end() || !found->second)
        return 0;
    // Starts paused, so pan, pitch, gain and loop count are in place before anything is heard.
    Channel channel;
    if (system->playSound(found->second, pChannelGroup, true, &channel) != Result::Ok)
        return 0;
    (void)channel.setPan(pan);
    // Pitch is a factor on the sound's own rate: 1.5 turns 44100 Hz into 66150 Hz.
    float frequency = 0;
    if (channel.getFrequency(&frequency) == Result::Ok)
        (void)channel.setFrequency(pitch * frequency);
    (void)channel.setVolume(gain);
    (void)channel.setLoopCount(loop ? -1 : 0);
    (void)channel.setPaused(false);
    forgetFinishedChannels();
    auto id = static_cast<unsigned int>(iSoundChannelCount);
    gSoundChannel[id] = channel;
    ++iSoundChannelCount;
    return id;
}

void FmodAudioEngine::unloadEffect(const char* path) {
    if (!path)
        return;
    auto found = gSound.find(path);
    if (found == gSound.end())
        return;
    if (found->second)
        (void)found->second->release();
    gSound.erase(found);
}

void FmodAudioEngine::stopAllEffects() {
    for (auto& entry : gSoundChannel) (void)entry.second.stop();
    // The id counter is not reset, so later effects continue the numbering.
    gSoundChannel.clear();
}

void FmodAudioEngine::setEffectsVolume(float volume) {
    if (pChannelGroup)
        (void)pChannelGroup->setVolume(volume);
}

void FmodAudioEngine::mixerSuspend() {
    if (System* system = gSystem.load())
        (void)system->mixerSuspend();
}

void FmodAudioEngine::mixerResume() {
    if (System* system = gSystem.load())
        (void)system->mixerResume();
}
