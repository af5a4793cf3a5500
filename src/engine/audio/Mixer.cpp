/*
 * Plays chunks on a fixed set of SDL_mixer channels and lets callers steer each sound through a
 * ticket. The device opens lazily: `silent`, `frequency` and `load` trigger it, while `play` and
 * the ticket calls only test `open_`. A ticket pairs a channel with its generation at the start;
 * the finish callback raises that generation, so an old ticket stops matching and cannot touch a
 * later sound. `mutex_` guards playback calls and the listener has its own lock.
 */
#include "engine/audio/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace eng::detail {
namespace {

// Clamping keeps a negative volume from reaching `Mix_Volume`, which takes -1 as a query, not a
// setting. 0.5 becomes 64 of 128.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void applyPan(int channel, float pan) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    // The side panned away from fades while the other stays at 255: pan 0.5 gives left 128, right
    // 255.
    auto left = static_cast<Uint8>(std::lround(255 * (pan <= 0 ? 1.0f : 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * (pan >= 0 ? 1.0f : 1.0f + pan)));
    Mix_SetPanning(channel, left, right);  // full on both sides removes the effect
}

/// The device the mixer opened: the one device playing once it is open (the engine opens no other).
SDL_AudioDeviceID findMixerDevice() {
    for (SDL_AudioDeviceID id = 1; id < 64; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
            return id;
    return 0;
}

}  // namespace

Mixer& Mixer::get() {
    static auto* mixer = new Mixer();  // the audio thread may still call in at exit
    return *mixer;
}

bool Mixer::open() {
    std::lock_guard lock(mutex_);
    if (tried_)
        return open_;
    // Set before the attempt, so a failure is final: later calls return false without trying or
    // printing again.
    tried_ = true;
    const char* failure = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        failure = "no audio system";
    else if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0)
        failure = "no audio device";
    if (failure) {
        std::fprintf(stderr, "marvolt: %s (%s); the game runs silently\n", failure, SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(kChannels);
    Mix_ChannelFinished(channelFinished);
    // The device may open with other settings than those asked for, and `pitched` needs the real
    // format and channel count to step through samples.
    Mix_QuerySpec(&frequency_, &format_, &outputChannels_);
    device_ = findMixerDevice();
    open_ = true;
    // A `suspend` that came before the device was open could only set the flag, so it is carried
    // out here.
    if (suspended_ && device_)
        SDL_PauseAudioDevice(device_, 1);
    return true;
}

bool Mixer::silent() {
    return !open();
}

int Mixer::frequency() {
    open();
    return frequency_;
}

// Must not take `mutex_`: a thread holding it may be waiting inside a mixer call for the audio
// lock held here, and the two would block each other for good.
void Mixer::channelFinished(int channel) {
    // On the audio thread, with the mixer locked: only the atomic generation may be touched here.
    if (channel >= 0 && channel < kChannels)
        ++get().generations_[static_cast<std::size_t>(channel)];
}

Mix_Chunk* Mixer::load(const std::string& path, std::string* error) {
    if (!open())
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk && error)
        *error = std::string("cannot decode: ") + Mix_GetError();
    return chunk;
}

Mix_Chunk* Mixer::pitched(const Mix_Chunk* chunk, float pitch) {
    // Linear resampling of interleaved signed 16-bit frames: enough for the occasional shifted effect.
    if (!chunk || pitch <= 0 || format_ != AUDIO_S16SYS)
        return nullptr;
    const auto* in = reinterpret_cast<const Sint16*>(chunk->abuf);
    // `alen` counts bytes: 176400 bytes of stereo are 44100 frames, which pitch 2 turns into
    // 22050.
    std::size_t frames = chunk->alen / sizeof(Sint16) / static_cast<std::size_t>(outputChannels_);
    auto outFrames = static_cast<std::size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames == 0)
        return nullptr;
    std::size_t bytes = outFrames * static_cast<std::size_t>(outputChannels_) * sizeof(Sint16);
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (!out)
        return nullptr;
    for (std::size_t f = 0; f < outFrames; ++f) {
        double at = static_cast<double>(f) * pitch;
        // Frame i + 1 is read too, so i stops at the last but one. With 100 frames at pitch 0.5,
        // output frame 199 falls at 99.5: i is 98, t is cut to 1 and the last frame results.
        auto i = std::min(static_cast<std::size_t>(at), frames - 2);
        double t = std::min(at - static_cast<double>(i), 1.0);
        for (int c = 0; c < outputChannels_; ++c) {
            double a = in[i * static_cast<std::size_t>(outputChannels_) + static_cast<std::size_t>(c)];
            double b = in[(i + 1) * static_cast<std::size_t>(outputChannels_) + static_cast<std::size_t>(c)];
            out[f * static_cast<std::size_t>(outputChannels_) + static_cast<std::size_t>(c)] =
                static_cast<Sint16>(a + (b - a) * t);
        }
    }
    Mix_Chunk* copy = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
    if (!copy)
        SDL_free(out);
    // The chunk holds the samples from here on; releasing the copy frees them with it.
    return copy;  // NOLINT(clang-analyzer-unix.Malloc)
}

// `copies` must belong to this one chunk, since its key holds the pitch alone: 1.256 is kept under
// 126 and played at 1.26.
Mix_Chunk* Mixer::atPitch(Mix_Chunk* chunk, std::map<int, Mix_Chunk*>& copies, float pitch) {
    constexpr float kSteps = 100;  // pitches are told apart to the hundredth
    int key = static_cast<int>(std::lround(pitch * kSteps));
    if (key == static_cast<int>(kSteps) || key <= 0 || !chunk)
        return chunk;
    // A null entry stays in the map, so a copy that failed is not attempted again.
    auto [found, isNew] = copies.try_emplace(key, nullptr);
    if (isNew)
        found->second = pitched(chunk, static_cast<float>(key) / kSteps);
    return found->second ? found->second : chunk;
}

// Takes only chunks made by `pitched`: one from `load` owns its samples, which would be freed
// twice here. Playback stops before the memory goes.
void Mixer::freePitched(Mix_Chunk* chunk) {
    if (!chunk)
        return;
    get().haltChunk(chunk);
    Uint8* samples = chunk->abuf;  // a quick-loaded chunk does not own its samples
    Mix_FreeChunk(chunk);
    SDL_free(samples);
}

void Mixer::haltChunk(const Mix_Chunk* chunk) {
    std::lock_guard lock(mutex_);
    if (!open_ || !chunk)
        return;
    for (int channel = 0; channel < kChannels; ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk)
            Mix_HaltChannel(channel);
}

MixerTicket Mixer::play(Mix_Chunk* chunk, int loops, float volume, float pan) {
    std::lock_guard lock(mutex_);
    if (!open_ || !chunk)
        return {};
    for (int channel = 0; channel < kChannels; ++channel) {
        // A paused channel still counts as playing, so it is not handed out again.
        if (Mix_Playing(channel))
            continue;
        // Volume and pan go on before the sound does, so that not one sample plays without them.
        Mix_Volume(channel, mixVolume(volume));
        applyPan(channel, pan);
        if (Mix_PlayChannel(channel, chunk, loops) != channel)
            return {};
        // From generation 4 the ticket gets 5; the end of the sound makes it 6 and the ticket is
        // stale.
        return {channel, ++generations_[static_cast<std::size_t>(channel)]};
    }
    return {};
}

bool Mixer::owns(MixerTicket ticket) const {
    return ticket.channel >= 0 && ticket.channel < kChannels &&
           generations_[static_cast<std::size_t>(ticket.channel)].load() == ticket.generation;
}

bool Mixer::current(MixerTicket ticket) {
    std::lock_guard lock(mutex_);
    return open_ && owns(ticket) && Mix_Playing(ticket.channel);
}

void Mixer::halt(MixerTicket ticket) {
    std::lock_guard lock(mutex_);
    if (open_ && owns(ticket))
        Mix_HaltChannel(ticket.channel);
}

void Mixer::setVolume(MixerTicket ticket, float volume) {
    std::lock_guard lock(mutex_);
    if (open_ && owns(ticket))
        Mix_Volume(ticket.channel, mixVolume(volume));
}

void Mixer::setPan(MixerTicket ticket, float pan) {
    std::lock_guard lock(mutex_);
    if (open_ && owns(ticket))
        applyPan(ticket.channel, pan);
}

void Mixer::pause(MixerTicket ticket) {
    std::lock_guard lock(mutex_);
    if (open_ && owns(ticket))
        Mix_Pause(ticket.channel);
}

void Mixer::resume(MixerTicket ticket) {
    std::lock_guard lock(mutex_);
    if (open_ && owns(ticket))
        Mix_Resume(ticket.channel);
}

void Mixer::setPlayListener(PlayListener listener) {
    std::lock_guard lock(listenerMutex_);
    listener_ = std::move(listener);
}

void Mixer::notifyPlay(const std::string& file, bool loop, bool music) {
    // The copy is called after the lock is dropped, so that a listener may itself call
    // `setPlayListener`; `listenerMutex_` is not recursive.
    PlayListener listener;
    {
        std::lock_guard lock(listenerMutex_);
        listener = listener_;
    }
    if (listener)
        listener(file, loop, music);
}

void Mixer::suspend() {
    std::lock_guard lock(mutex_);
    suspended_ = true;
    if (open_ && device_)
        SDL_PauseAudioDevice(device_, 1);
}

// Channels paused through a ticket stay paused, because the device's pause is separate from
// theirs.
void Mixer::resume() {
    std::lock_guard lock(mutex_);
    suspended_ = false;
    if (open_ && device_)
        SDL_PauseAudioDevice(device_, 0);
}

}  // namespace eng::detail
