#pragma once

#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace eng::detail {

/// One sound started on a mixer channel. It stays current until the channel finishes or is stopped.
struct MixerTicket {
    int channel = -1;
    std::uint32_t generation = 0;
    explicit operator bool() const { return channel >= 0; }
};

/// The one mixer under both the simple audio module and the low-level effect system: it opens the
/// device once, hands out its 32 channels and suspends the device as a whole. Without a device it stays
/// silent and every call does nothing. Thread-safe; the audio thread only ever touches the channel
/// generations.
class Mixer {
  public:
    static constexpr int kChannels = 32;

    static Mixer& get();

    /// Opens the device on first use. False when there is none (said once on standard error).
    bool open();
    [[nodiscard]] bool silent();
    /// Samples a second of the opened device (the rate every loaded sound is converted to).
    [[nodiscard]] int frequency();

    /// Decodes a whole file; null with `error` filled when it cannot be read or decoded.
    Mix_Chunk* load(const std::string& path, std::string* error);
    /// A copy of `chunk` played `pitch` times as fast; the caller frees it with `freePitched`.
    Mix_Chunk* pitched(const Mix_Chunk* chunk, float pitch);
    static void freePitched(Mix_Chunk* chunk);
    /// `chunk` as played at `pitch`: itself at pitch 1 (or when no copy can be made), else the copy for
    /// that pitch in hundredths, made on first use and kept in `copies` (freed by the caller with
    /// `freePitched`).
    Mix_Chunk* atPitch(Mix_Chunk* chunk, std::map<int, Mix_Chunk*>& copies, float pitch);
    /// Stops every channel playing `chunk`, so that it can be freed.
    void haltChunk(const Mix_Chunk* chunk);

    /// Starts `chunk` on a free channel with its volume (0-1) and pan (-1 left to 1 right) already set.
    /// `loops`: -1 forever, 0 once, n plays n + 1 times. An empty ticket when no channel is free.
    MixerTicket play(Mix_Chunk* chunk, int loops, float volume, float pan);
    /// Whether the ticket's sound still plays (or is paused).
    [[nodiscard]] bool current(MixerTicket ticket);
    void halt(MixerTicket ticket);
    void setVolume(MixerTicket ticket, float volume);
    void setPan(MixerTicket ticket, float pan);
    void pause(MixerTicket ticket);
    void resume(MixerTicket ticket);

    /// Who hears every sound started on either route (file, loop, music), also when silent.
    using PlayListener = std::function<void(const std::string& file, bool loop, bool music)>;
    void setPlayListener(PlayListener listener);
    void notifyPlay(const std::string& file, bool loop, bool music);

    /// Freezes and restarts the device; any thread.
    void suspend();
    void resume();

  private:
    Mixer() = default;
    static void channelFinished(int channel);
    bool owns(MixerTicket ticket) const;

    std::recursive_mutex mutex_;
    bool tried_ = false;
    bool open_ = false;
    bool suspended_ = false;
    int frequency_ = 44100;
    Uint16 format_ = AUDIO_S16SYS;
    int outputChannels_ = 2;
    SDL_AudioDeviceID device_ = 0;
    std::array<std::atomic<std::uint32_t>, kChannels> generations_{};
    std::mutex listenerMutex_;
    PlayListener listener_;
};

}  // namespace eng::detail
