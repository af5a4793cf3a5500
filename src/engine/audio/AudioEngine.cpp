/*
 * Plays one background music through SDL_mixer's music calls and short effects through the shared
 * `Mixer`, with all bookkeeping in one `State` that the `AudioEngine` methods reach through
 * `state()`. A play call first tells the listener, then finds or loads the file, then starts it;
 * decoded sounds stay cached until they are unloaded. Each sounding effect is known by an id that
 * maps to a mixer ticket, and finished tickets are swept out on later calls instead of by a
 * callback. When the mixer is silent, files are still looked up and the music flags still change,
 * but nothing is decoded.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

#include "engine/audio/Mixer.h"
#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {

using detail::Mixer;
using detail::MixerTicket;

struct Effect {
    MixerTicket ticket;
    float gain = 1;
};

/// A decoded effect and its pitch-shifted copies.
struct LoadedSound {
    Mix_Chunk* chunk = nullptr;
    std::map<int, Mix_Chunk*> pitched;  // by pitch in hundredths
};

/// The module's state. Engine thread only.
struct State {
    std::map<std::string, LoadedSound> sounds;
    // The kind is part of the key, so one name can be reported once as music and once as a sound.
    std::set<std::pair<AssetKind, std::string>> reported;  // files already reported as unplayable
    std::map<AudioEngine::EffectId, Effect> effects;
    // Starts at 1 because `playEffect` returns 0 for failure.
    AudioEngine::EffectId nextId = 1;
    float effectsVolume = 1;

    std::string musicFile;
    Mix_Music* music = nullptr;
    bool musicOn = false;  // started and not stopped (it may be paused)
    bool musicPaused = false;
    float musicVolume = 1;
};

State& state() {
    // Allocated once and not deleted, so no destructor frees chunks or music while the process is
    // shutting down.
    static auto* instance = new State();
    return *instance;
}

void tellListener(const std::string& file, bool loop, bool music) {
    Mixer::get().notifyPlay(file, loop, music);
}

/// Reports a file once; later failures of the same file stay quiet.
void reportOnce(AssetKind kind, const std::string& file, const std::string& what) {
    if (state().reported.insert({kind, file}).second)
        reportBadAsset(kind, file, what);
}

/// The full path of a playable file, or "" (reported) when there is none.
std::string locate(AssetKind kind, const std::string& file) {
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty())
        reportOnce(kind, file, "no such file");
    return path;
}

/// The loaded effect; loads it on first use. Null when it cannot be played (or nothing can be heard).
LoadedSound* effect(const std::string& file, bool* playable) {
    auto& s = state();
    *playable = false;
    // The returned pointer stays good while other sounds are loaded, since map nodes do not move;
    // it ends when `unloadEffect` erases the entry.
    if (auto found = s.sounds.find(file); found != s.sounds.end()) {
        *playable = true;
        return &found->second;
    }
    // A file that failed once is not looked up or decoded again, even if it has appeared on disk
    // since.
    if (s.reported.count({AssetKind::Sound, file}))
        return nullptr;
    std::string path = locate(AssetKind::Sound, file);
    if (path.empty())
        return nullptr;
    if (Mixer::get().silent()) {
        *playable = true;  // exists; nothing can be decoded without a device
        return nullptr;
    }
    std::string error;
    Mix_Chunk* chunk = Mixer::get().load(path, &error);
    if (!chunk) {
        reportOnce(AssetKind::Sound, file, error);
        return nullptr;
    }
    *playable = true;
    return &(s.sounds[file] = LoadedSound{chunk, {}});
}

Mix_Chunk* atPitch(LoadedSound& sound, float pitch) {
    // The mixer is handed the sound's own map of copies, so the copies kept there are released
    // together with the sound in `freeSound`.
    return Mixer::get().atPitch(sound.chunk, sound.pitched, pitch);
}

void freeSound(LoadedSound& sound) {
    // Leaves dead pointers in `sound`, so the caller has to erase the entry right after, as
    // `unloadEffect` does.
    for (auto& [key, copy] : sound.pitched) Mixer::freePitched(copy);
    Mixer::get().haltChunk(sound.chunk);
    Mix_FreeChunk(sound.chunk);
}

void pruneFinished() {
    auto& effects = state().effects;
    std::erase_if(effects, [](const auto& entry) { return !Mixer::get().current(entry.second.ticket); });
}

void freeMusic() {
    auto& s = state();
    if (s.music) {
        Mix_HaltMusic();
        Mix_FreeMusic(s.music);
    }
    s.music = nullptr;
    s.musicFile.clear();
}

bool loadMusic(const std::string& file) {
    auto& s = state();
    // In silent mode `music` stays null, so the file name alone marks the music as loaded.
    if (s.musicFile == file && (s.music || Mixer::get().silent()))
        return true;
    // The old music ends before the new file is even looked up, so a request that fails leaves
    // nothing loaded.
    freeMusic();
    if (s.reported.count({AssetKind::Music, file}))
        return false;
    std::string path = locate(AssetKind::Music, file);
    if (path.empty())
        return false;
    s.musicFile = file;
    if (Mixer::get().silent())
        return true;
    // Read by content, not by the name's extension.
    SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
    // The 1 hands the stream over to SDL_mixer, which closes it; closing it here as well would
    // free it twice. A stream that did not open takes the same error path as a file that cannot be
    // decoded.
    s.music = stream ? Mix_LoadMUS_RW(stream, 1) : nullptr;
    if (!s.music) {
        reportOnce(AssetKind::Music, file, std::string("cannot decode: ") + Mix_GetError());
        s.musicFile.clear();
        return false;
    }
    return true;
}

int mixVolume(float volume) {
    // Maps 0..1 to SDL_mixer's 0..128, rounded: 0.5 gives 64 and 0.3 gives 38.
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine instance;
    return instance;
}

// ---- Music ---------------------------------------------------------------------------------------

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    (void)loadMusic(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    tellListener(file, loop, true);
    auto& s = state();
    if (!loadMusic(file)) {
        s.musicOn = false;
        return;
    }
    s.musicOn = true;
    s.musicPaused = false;
    if (!s.music)
        return;
    Mix_VolumeMusic(mixVolume(s.musicVolume));
    // `Mix_PlayMusic` counts plays, so 1 is a single play, while `playEffect` passes 0 for the
    // same thing.
    Mix_PlayMusic(s.music, loop ? -1 : 1);
}

void AudioEngine::stopBackgroundMusic(bool release) {
    auto& s = state();
    s.musicOn = false;
    s.musicPaused = false;
    if (s.music)
        Mix_HaltMusic();
    // Without `release` the decoded music stays, and playing the same file again skips the
    // loading.
    if (release)
        freeMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    auto& s = state();
    if (!s.musicOn)
        return;
    s.musicPaused = true;
    if (s.music)
        Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    auto& s = state();
    if (!s.musicOn)
        return;
    s.musicPaused = false;
    if (s.music)
        Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPaused() const {
    // Asks for playing first, because `musicPaused` can be left over from music that is no longer
    // on.
    return isBackgroundMusicPlaying() && state().musicPaused;
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    auto& s = state();
    if (!s.musicOn)
        return false;
    // The end of a single play is noticed only when someone asks, which is why this const method
    // changes the state. In silent mode there is no music to poll, so the flag holds until a stop
    // or a failed play.
    if (s.music && !s.musicPaused && !Mix_PlayingMusic())
        s.musicOn = false;  // a single play ended
    return s.musicOn;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    auto& s = state();
    s.musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!Mixer::get().silent())
        Mix_VolumeMusic(mixVolume(s.musicVolume));
}

float AudioEngine::getBackgroundMusicVolume() const {
    return state().musicVolume;
}

// ---- Effects -------------------------------------------------------------------------------------

AudioEngine::EffectId AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                              float gain) {
    tellListener(file, loop, false);
    auto& s = state();
    bool playable = false;
    LoadedSound* sound = effect(file, &playable);
    if (!playable)
        return 0;
    pruneFinished();
    gain = std::clamp(gain, 0.0f, 1.0f);
    // The id is used up even when no channel is free below, so a later effect gets a new one.
    EffectId id = s.nextId++;
    if (!sound)
        return id;  // silent: an id that never sounds
    MixerTicket ticket =
        Mixer::get().play(atPitch(*sound, pitch), loop ? -1 : 0, gain * s.effectsVolume, pan);
    if (!ticket)
        return 0;  // all channels busy
    // The gain is kept without the effects volume, so `setEffectsVolume` can compute the product
    // afresh: gain 0.5 at volume 0.8 sounds at 0.4, and at volume 1 it returns to 0.5.
    s.effects[id] = {ticket, gain};
    return id;
}

void AudioEngine::stopEffect(EffectId id) {
    auto& effects = state().effects;
    if (auto found = effects.find(id); found != effects.end()) {
        Mixer::get().halt(found->second.ticket);
        effects.erase(found);
    }
}

void AudioEngine::stopAllEffects() {
    auto& effects = state().effects;
    for (auto& [id, effect] : effects) Mixer::get().halt(effect.ticket);
    effects.clear();
}

void AudioEngine::setEffectsVolume(float volume) {
    auto& s = state();
    s.effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    pruneFinished();
    for (auto& [id, effect] : s.effects) Mixer::get().setVolume(effect.ticket, effect.gain * s.effectsVolume);
}

float AudioEngine::getEffectsVolume() const {
    return state().effectsVolume;
}

bool AudioEngine::isEffectPlaying(EffectId id) const {
    auto& effects = state().effects;
    auto found = effects.find(id);
    return found != effects.end() && Mixer::get().current(found->second.ticket);
}

void AudioEngine::preloadEffect(const std::string& file) {
    bool playable = false;
    (void)effect(file, &playable);
}

void AudioEngine::unloadEffect(const std::string& file) {
    auto& s = state();
    auto found = s.sounds.find(file);
    if (found == s.sounds.end())
        return;
    freeSound(found->second);
    s.sounds.erase(found);
    // The halted channels' tickets are no longer current, so their ids leave the map here.
    pruneFinished();
}

// ---- Whole mixer ---------------------------------------------------------------------------------

void AudioEngine::suspendMixer() {
    // Does not touch `state()`, which belongs to the engine thread, since this may be called from
    // any thread.
    Mixer::get().suspend();
}
void AudioEngine::resumeMixer() {
    Mixer::get().resume();
}

void AudioEngine::setPlayListener(PlayListener listener) {
    Mixer::get().setPlayListener(std::move(listener));
}

}  // namespace eng
