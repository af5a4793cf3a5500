#pragma once

#include <functional>
#include <string>

namespace eng {

/// Music and simple sound effects. One looping background music and up to 32 effects at once, all on the
/// one mixer that the low-level effect system shares. File names are looked up through `FileUtils`. A
/// missing or unplayable file is reported once and plays nothing. Without an audio device every call still
/// works and nothing is heard. Engine thread only, except `suspendMixer` and `resumeMixer`.
class AudioEngine {
  public:
    using EffectId = unsigned int;

    static AudioEngine& getInstance();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = true);
    /// `release` also frees the loaded music.
    void stopBackgroundMusic(bool release = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// True while music plays or is paused (it has not been stopped).
    [[nodiscard]] bool isBackgroundMusicPlaying() const;
    /// True while music is paused (and not stopped).
    [[nodiscard]] bool isBackgroundMusicPaused() const;
    /// 0 silent, 1 full; values outside are clamped.
    void setBackgroundMusicVolume(float volume);
    [[nodiscard]] float getBackgroundMusicVolume() const;

    /// Plays an effect once or looping; pitch 1 is the recorded speed, pan -1 left to 1 right, gain 0-1 on
    /// top of the effects volume. Returns an id for `stopEffect`, never reused; 0 when the file cannot be
    /// played or all 32 channels are busy.
    EffectId playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    /// Harmless for an effect that has finished or was never played.
    void stopEffect(EffectId id);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    [[nodiscard]] float getEffectsVolume() const;
    /// Whether the effect is still sounding (or paused).
    [[nodiscard]] bool isEffectPlaying(EffectId id) const;

    void preloadEffect(const std::string& file);
    /// Stops the effect's channels first: unloading a playing sound is harmless.
    void unloadEffect(const std::string& file);

    /// Freezes and restarts all sound. Callable from any thread at any time, nested or not balanced.
    static void suspendMixer();
    static void resumeMixer();

    /// Hears every music and effect started (file as asked, loop flag), also when silent, on this route and
    /// on the low-level effect system's. For the driver.
    using PlayListener = std::function<void(const std::string& file, bool loop, bool music)>;
    static void setPlayListener(PlayListener listener);

  private:
    AudioEngine() = default;
};

}  // namespace eng
