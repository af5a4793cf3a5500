#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace eng::lowaudio {

/// A small low-level effect interface: a system of channels, sounds made from files, channels started
/// paused in a channel group, then shaped (pan, frequency, volume, loop count) and unpaused. It plays on
/// the same mixer as `AudioEngine`. Calls return a `Result`; a handle whose channel has finished or been
/// stopped answers `Result::InvalidHandle` and does nothing, so stale handles are harmless. All calls are
/// thread-safe.

enum class Result {
    Ok,
    NotInitialized,
    FileNotFound,
    BadFile,
    InvalidHandle,
    NoFreeChannel,
    InvalidArgument
};

enum class SoundMode : unsigned { Default = 0, LoopNormal = 1 };

class System;

/// A loaded sound. Owned by its system until `release`.
class Sound {
  public:
    /// Stops every channel playing it and frees it; the pointer is dead afterwards.
    Result release();
    [[nodiscard]] const std::string& path() const { return path_; }

    /// The decoded samples (defined with the system).
    struct Data;

  private:
    friend class System;
    Sound(System* system, std::string path, std::shared_ptr<Data> data);
    ~Sound();
    System* system_;
    std::string path_;
    std::shared_ptr<Data> data_;
};

/// A mix bus: its volume scales every channel in it and in the groups under it.
class ChannelGroup {
  public:
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    /// Puts `child` under this group; `propagateClock` is accepted for symmetry and changes nothing here.
    Result addGroup(ChannelGroup* child, bool propagateClock = true);
    [[nodiscard]] const std::string& name() const { return name_; }

  private:
    friend class System;
    ChannelGroup(System* system, std::string name) : system_(system), name_(std::move(name)) {}
    [[nodiscard]] float effectiveVolume() const;
    System* system_;
    std::string name_;
    float volume_ = 1.0f;
    ChannelGroup* parent_ = nullptr;
};

/// A handle to one playing (or paused) effect; cheap to copy and safe to keep after it ends.
class Channel {
  public:
    Channel() = default;
    Result setPaused(bool paused);
    Result getPaused(bool* paused) const;
    Result setPan(float pan);
    /// Samples a second; the sound's own rate until changed. Frequency over the own rate is the pitch,
    /// which is fixed when the channel first starts: set it while the channel is still paused.
    Result getFrequency(float* frequency) const;
    Result setFrequency(float frequency);
    Result setVolume(float volume);
    /// -1 loops forever, 0 plays once, n plays n + 1 times. Takes effect when the channel is unpaused.
    Result setLoopCount(int count);
    Result isPlaying(bool* playing) const;
    Result stop();
    [[nodiscard]] bool valid() const;

  private:
    friend class System;
    Channel(System* system, std::uint32_t slot, std::uint32_t generation)
        : system_(system), slot_(slot), generation_(generation) {}
    System* system_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

/// The effect system. Created once and kept for the process's life.
class System {
  public:
    static Result create(System** system);

    /// Opens the shared mixer with `maxChannels` effect channels (at most 32 are mixed at once).
    Result init(int maxChannels);
    /// A missing or undecodable file gives `FileNotFound` or `BadFile`, reported once, and no sound.
    Result createSound(const std::string& path, SoundMode mode, Sound** sound);
    Result createChannelGroup(const std::string& name, ChannelGroup** group);
    Result getMasterChannelGroup(ChannelGroup** group);
    /// Starts `sound` on a free channel of `group` (the master group when null).
    Result playSound(Sound* sound, ChannelGroup* group, bool paused, Channel* channel);
    /// Freeze and restart the whole mixer; from any thread.
    Result mixerSuspend();
    Result mixerResume();

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    System();
    ~System();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::lowaudio
