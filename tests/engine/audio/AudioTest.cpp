/*
 * Tests sound playback through both of its routes, the audio engine and the low-level effect
 * system, which share one mixer and its channels. Most tests run on a dummy driver that consumes
 * sound in real time without hardware, so they wait for sounds to finish instead of assuming it.
 * The fixtures write small sound files into a temporary asset folder, and `Heard` records what the
 * engine announces as played or reports as unusable. The last test starts this same program again
 * with an unusable driver, because the mixer is opened once per process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/LowLevel.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TestSupport.h"
#include "engine/system/Paths.h"

namespace eng {
namespace {

using namespace std::chrono_literals;

// A device that mixes without hardware, unless the caller chose another driver.
const bool kDummyAudio = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

/// A mono 16-bit sine tone as a WAV file, which the mixer decodes like any effect.
void writeTone(const std::string& path, double seconds) {
    // The layout is a 44-byte header followed by the samples. Fields are written in the host's
    // byte order, which suits the format on a little-endian machine.
    constexpr std::uint32_t kRate = 22050;
    // The fraction is cut off: 0.05 s gives 1102.5, so 1102 frames.
    auto frames = static_cast<std::uint32_t>(seconds * kRate);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts everything after this field: 36 bytes of remaining header plus two per
    // sample, which is 2240 for 1102 frames.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    // In order: length of the format block, uncompressed PCM, one channel, sample rate, bytes per
    // second, bytes per frame, bits per sample.
    u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // A step of 0.1 radians per sample is a tone of about 351 Hz, at roughly a quarter of full
    // scale. The cast to unsigned keeps the bit pattern of negative samples.
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(std::lround(8000 * std::sin(i * 0.1))));
}

// Records plays as (file, loop, music) and asset reports as (name, what, bad) for as long as it
// lives.
struct Heard {
    std::vector<std::tuple<std::string, bool, bool>> plays;
    std::vector<std::tuple<std::string, std::string, bool>> reports;
    // The listeners capture `this`, so the object must not be copied or moved while it is
    // installed; the tests keep it as a local.
    Heard() {
        AudioEngine::setPlayListener(
            [this](const std::string& f, bool loop, bool music) { plays.emplace_back(f, loop, music); });
        setAssetListener([this](AssetKind kind, const std::string& name, const std::string& what, bool bad) {
            // Other asset kinds are ignored, so that the counts in the tests depend on sounds and
            // music alone.
            if (kind == AssetKind::Sound || kind == AssetKind::Music)
                reports.emplace_back(name, what, bad);
        });
    }
    // Clearing the listeners here covers a test that leaves early through a failed ASSERT, which
    // would otherwise leave them pointing at a dead object.
    ~Heard() {
        AudioEngine::setPlayListener(nullptr);
        setAssetListener(nullptr);
    }
};

// Polls every 5 ms for up to 2000 rounds, about 10 s, and then asks one last time, so a condition
// met during the final sleep still counts. `done` is called repeatedly and must not change what it
// looks at.
template <class Done>
bool waitFor(Done done) {
    for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(5ms);
    return done();
}

// The engine is a singleton that outlives each test, so the fixture resets what tests change in
// it: running sounds, the effects volume and the loaded effects.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        paths::setAssetRoot(assets.path());
        std::filesystem::create_directories(assets / "Audio");
        // The files hold WAV data under .ogg names, so these tests also need the decoder to go by
        // content and not by extension.
        writeTone(assets / "Audio/click.ogg", 0.05);
        writeTone(assets / "Audio/long.ogg", 2.0);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it.
        std::ofstream(assets / "Audio/broken.ogg") << "not a sound at all";
        audio().stopAllEffects();
        audio().setEffectsVolume(1);
    }
    void TearDown() override {
        // Sounds are stopped before they are unloaded. Unloading makes the next test read the
        // files from its own folder.
        audio().stopAllEffects();
        audio().stopBackgroundMusic(true);
        for (const char* f : {"Audio/click.ogg", "Audio/long.ogg"}) audio().unloadEffect(f);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    test::TempFolder assets;
};

TEST_F(AudioTest, EffectsPlayFinishAndFreeTheirChannels) {
    ASSERT_FALSE(detail::Mixer::get().silent()) << "the tests run on the dummy audio driver";
    Heard heard;
    std::vector<AudioEngine::EffectId> ids;
    // The first round takes as many channels as there are. The second can start its sounds only if
    // every one of those was given back.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < detail::Mixer::kChannels; ++i)
            ids.push_back(audio().playEffect("Audio/click.ogg"));
        EXPECT_TRUE(waitFor([&] {
            // The ids of earlier rounds stay in the list, so this also checks that an old id does
            // not count as playing again once its channel is reused.
            return std::none_of(ids.begin(), ids.end(), [](auto id) { return audio().isEffectPlaying(id); });
        }));
    }
    // An id of 0 means that the effect did not start.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0) << "a finished channel was not freed";
    // Ids are not reused even though channels are, which is what lets a stale id be told from the
    // sound now on its channel.
    EXPECT_EQ(std::set<AudioEngine::EffectId>(ids.begin(), ids.end()).size(), ids.size());
    ASSERT_EQ(heard.plays.size(), ids.size());
    EXPECT_EQ(heard.plays[0], std::make_tuple(std::string("Audio/click.ogg"), false, false));
    EXPECT_TRUE(heard.reports.empty());
}

TEST_F(AudioTest, ThirtyTwoChannelsAtOnceAndStopAllFreesThem) {
    std::vector<AudioEngine::EffectId> ids;
    // Looping sounds cannot end by themselves, so no channel comes free between filling the mixer
    // and asking for one more.
    for (int i = 0; i < detail::Mixer::kChannels; ++i)
        ids.push_back(audio().playEffect("Audio/long.ogg", true));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
    EXPECT_EQ(audio().playEffect("Audio/click.ogg"), 0u) << "a 33rd channel";
    audio().stopAllEffects();
    for (auto id : ids) EXPECT_FALSE(audio().isEffectPlaying(id));
    EXPECT_NE(audio().playEffect("Audio/click.ogg"), 0u);
}

TEST_F(AudioTest, StoppingAStaleEffectLeavesItsChannelsNextSoundAlone) {
    auto first = audio().playEffect("Audio/click.ogg");
    // The sound has to end by itself first. Filling all the channels afterwards guarantees that
    // its old channel is in use again, whichever it was.
    ASSERT_TRUE(waitFor([&] { return !audio().isEffectPlaying(first); }));
    std::vector<AudioEngine::EffectId> later;
    for (int i = 0; i < detail::Mixer::kChannels; ++i)
        later.push_back(audio().playEffect("Audio/long.ogg", true));
    audio().stopEffect(first);  // its channel now plays one of the later sounds
    audio().stopEffect(first);
    audio().stopEffect(999999);
    for (auto id : later) EXPECT_TRUE(audio().isEffectPlaying(id));
}

TEST_F(AudioTest, UnloadingAPlayingSoundStopsItHarmlessly) {
    auto id = audio().playEffect("Audio/long.ogg", true);
    ASSERT_TRUE(audio().isEffectPlaying(id));
    // Unloading while the sound plays must take it off its channel first, since the channel reads
    // from the memory being given up.
    audio().unloadEffect("Audio/long.ogg");
    EXPECT_FALSE(audio().isEffectPlaying(id));
    // Unloading twice, unloading something not loaded and stopping an ended id must all do
    // nothing.
    audio().unloadEffect("Audio/long.ogg");
    audio().unloadEffect("Audio/never-loaded.ogg");
    audio().stopEffect(id);
    // Playing after an unload loads the file again.
    EXPECT_TRUE(audio().isEffectPlaying(audio().playEffect("Audio/long.ogg", true)));
}

TEST_F(AudioTest, MissingAndBrokenSoundsAreReportedOnceAndPlayNothing) {
    Heard heard;
    // Repeating the plays separates the two counts: each of the 6 effect calls is announced, but
    // each name is reported one time.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(audio().playEffect("Audio/missing.ogg"), 0u);
        EXPECT_EQ(audio().playEffect("Audio/broken.ogg"), 0u);
    }
    audio().playBackgroundMusic("Audio/no-music.ogg");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // One report each for the missing effect, the broken effect and the missing music, in the
    // order they were first asked for.
    ASSERT_EQ(heard.reports.size(), 3u);
    EXPECT_EQ(std::get<0>(heard.reports[0]), "Audio/missing.ogg");
    EXPECT_EQ(std::get<0>(heard.reports[1]), "Audio/broken.ogg");
    EXPECT_NE(std::get<1>(heard.reports[1]).find("decode"), std::string::npos);
    for (auto& report : heard.reports) EXPECT_TRUE(std::get<2>(report));
    // 3 rounds of 2 effects plus the music make 7.
    EXPECT_EQ(heard.plays.size(), 7u) << "every play is heard by the listener, played or not";
}

TEST_F(AudioTest, MusicHasItsOwnVolumeAndStops) {
    Heard heard;
    // The two volumes are set to different values, so a setter that wrote to the wrong one would
    // show in the getters below.
    audio().setBackgroundMusicVolume(0.25f);
    audio().setEffectsVolume(0);
    audio().playBackgroundMusic("Audio/long.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    auto effect = audio().playEffect("Audio/long.ogg", true);
    EXPECT_TRUE(audio().isEffectPlaying(effect)) << "a silent effect still starts";
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.0f);
    audio().stopAllEffects();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "stopping effects stops no music";
    audio().pauseBackgroundMusic();
    // Paused music still counts as playing; stopping is what ends it.
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Volumes above 1 are brought down to 1.
    audio().setBackgroundMusicVolume(7);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    // The music was requested first, so it is the first entry: looped, and marked as music.
    EXPECT_EQ(heard.plays.front(), std::make_tuple(std::string("Audio/long.ogg"), true, true));
}

// The host may pause and resume the app from threads of its own, so three threads do so without a
// break while this one plays and stops effects. There is little to check on the way; a deadlock or
// a crash is the failure this looks for.
TEST_F(AudioTest, SuspendAndResumeFromOtherThreadsAtAnyTime) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> hosts;
    for (int t = 0; t < 3; ++t)
        hosts.emplace_back([&] {
            while (!stop) {
                AudioEngine::suspendMixer();
                AudioEngine::resumeMixer();
            }
        });
    for (int i = 0; i < 300; ++i) {
        // Short and long sounds alternate, and they are stopped singly and all together, so that
        // channels end in each of these ways while the mixer is being suspended.
        auto id = audio().playEffect(i % 2 ? "Audio/click.ogg" : "Audio/long.ogg");
        if (i % 3 == 0)
            audio().stopEffect(id);
        if (i % 50 == 0)
            audio().stopAllEffects();
    }
    // Must be set before the joins, as the threads loop until they see it.
    stop = true;
    for (auto& host : hosts) host.join();
    AudioEngine::suspendMixer();
    AudioEngine::suspendMixer();  // not counted: one resume restarts
    AudioEngine::resumeMixer();
    audio().stopAllEffects();
    auto id = audio().playEffect("Audio/click.ogg");
    // A sound ends only when the mixer consumes it, so reaching its end proves that the single
    // resume was enough.
    EXPECT_TRUE(waitFor([&] { return !audio().isEffectPlaying(id); })) << "the mixer did not run again";
}

TEST(MixerPitch, ShiftedCopiesAreShorterOrLonger) {
    // Fetched before the chunk is made, because SDL_mixer builds chunks only once the audio device
    // is open.
    auto& mixer = detail::Mixer::get();
    ASSERT_FALSE(mixer.silent()) << "the dummy audio driver gives a device";
    // 2000 samples of two bytes, so the chunk is 4000 bytes long; double pitch gives 2000 bytes
    // and half pitch 8000. The chunk points into this vector without copying it, so the vector
    // must outlive the chunk.
    std::vector<Sint16> samples(2 * 1000, 100);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples.data()), samples.size() * 2);
    Mix_Chunk* faster = mixer.pitched(chunk, 2.0f);
    Mix_Chunk* slower = mixer.pitched(chunk, 0.5f);
    ASSERT_TRUE(faster && slower);
    EXPECT_EQ(faster->alen, chunk->alen / 2);
    EXPECT_EQ(slower->alen, chunk->alen * 2);
    // Every input sample is 100, so any sample between two others must be 100 as well.
    EXPECT_EQ(reinterpret_cast<Sint16*>(slower->abuf)[7], 100);
    detail::Mixer::freePitched(faster);
    detail::Mixer::freePitched(slower);

    // Each pitch, to the hundredth, is copied once and then reused; pitch 1 plays the sound itself.
    std::map<int, Mix_Chunk*> copies;
    // 1.001 rounds to 1.00 and gives back the sound itself, which is not stored. 1.5 and 1.502
    // share the copy for 1.50, and 2.0 adds another, so the map ends with two entries.
    EXPECT_EQ(mixer.atPitch(chunk, copies, 1.0f), chunk);
    EXPECT_EQ(mixer.atPitch(chunk, copies, 1.001f), chunk);
    Mix_Chunk* shifted = mixer.atPitch(chunk, copies, 1.5f);
    EXPECT_NE(shifted, chunk);
    EXPECT_EQ(mixer.atPitch(chunk, copies, 1.502f), shifted);
    EXPECT_NE(mixer.atPitch(chunk, copies, 2.0f), shifted);
    EXPECT_EQ(copies.size(), 2u);
    // The map owns the copies but not the original, which is freed separately.
    for (auto& [key, copy] : copies) detail::Mixer::freePitched(copy);
    Mix_FreeChunk(chunk);
}

// ---- The low-level effect system, driven the way the game's effect engine drives it ----------------

class LowLevelTest : public AudioTest {
  protected:
    void SetUp() override {
        // The base runs first, so the asset folder and a quiet mixer are in place before the
        // low-level system is touched.
        AudioTest::SetUp();
        // One system serves all tests of the suite: the static initialiser runs at the first test
        // only. The channel group, in contrast, is made anew for each test and hung below the
        // shared master.
        static lowaudio::System* shared = [] {
            lowaudio::System* created = nullptr;
            EXPECT_EQ(lowaudio::System::create(&created), lowaudio::Result::Ok);
            EXPECT_EQ(created->init(32), lowaudio::Result::Ok);
            return created;
        }();
        system = shared;
        ASSERT_EQ(system->createChannelGroup("Channel Group", &group), lowaudio::Result::Ok);
        lowaudio::ChannelGroup* master = nullptr;
        ASSERT_EQ(system->getMasterChannelGroup(&master), lowaudio::Result::Ok);
        ASSERT_EQ(master->addGroup(group, true), lowaudio::Result::Ok);
    }

    // Starts the sound paused, sets pan, pitch, volume and looping, and only then lets it run, so
    // no part of it is heard with the wrong settings. The channel of the mixer is claimed by that
    // last step, so it is also the one that fails when all are busy.
    lowaudio::Channel start(lowaudio::Sound* sound, bool loop, float pitch = 1) {
        lowaudio::Channel channel;
        EXPECT_EQ(system->playSound(sound, group, true, &channel), lowaudio::Result::Ok);
        float frequency = 0;
        EXPECT_EQ(channel.setPan(0), lowaudio::Result::Ok);
        EXPECT_EQ(channel.getFrequency(&frequency), lowaudio::Result::Ok);
        EXPECT_GT(frequency, 0);
        // Pitch is expressed as a multiple of the sound's own frequency, which is why that is read
        // first: a pitch of 1.5 asks for one and a half times the value returned.
        EXPECT_EQ(channel.setFrequency(pitch * frequency), lowaudio::Result::Ok);
        EXPECT_EQ(channel.setVolume(1), lowaudio::Result::Ok);
        // -1 repeats without end; 0 plays the sound once with no repeats.
        EXPECT_EQ(channel.setLoopCount(loop ? -1 : 0), lowaudio::Result::Ok);
        EXPECT_EQ(channel.setPaused(false), lowaudio::Result::Ok);
        return channel;
    }

    lowaudio::System* system = nullptr;
    lowaudio::ChannelGroup* group = nullptr;
};

TEST_F(LowLevelTest, AssetPathsPlayAndStaleHandlesAreHarmless) {
    Heard heard;
    lowaudio::Sound* sound = nullptr;
    // The path carries the prefix of Android's packaged assets, yet has to find the file in the
    // asset root of this process.
    ASSERT_EQ(
        system->createSound("file:///android_asset/Audio/click.ogg", lowaudio::SoundMode::LoopNormal, &sound),
        lowaudio::Result::Ok);
    lowaudio::Channel once = start(sound, false);
    bool playing = false;
    EXPECT_EQ(once.isPlaying(&playing), lowaudio::Result::Ok);
    EXPECT_TRUE(playing);
    // A handle becomes invalid when its sound ends, without a call to `stop`.
    ASSERT_TRUE(waitFor([&] { return !once.valid(); })) << "a single play never ended";
    EXPECT_EQ(once.stop(), lowaudio::Result::InvalidHandle);
    EXPECT_EQ(once.isPlaying(&playing), lowaudio::Result::InvalidHandle);
    // `playing` was true from the call above, so false here shows that the result is written even
    // when the handle is refused.
    EXPECT_FALSE(playing);

    lowaudio::Channel looping = start(sound, true, 1.5f);
    EXPECT_TRUE(looping.valid());
    EXPECT_EQ(once.stop(), lowaudio::Result::InvalidHandle) << "the old handle reached the new sound";
    EXPECT_TRUE(looping.valid());
    EXPECT_EQ(looping.stop(), lowaudio::Result::Ok);
    EXPECT_FALSE(looping.valid());
    // A handle that was never given a sound behaves like a stale one.
    EXPECT_EQ(lowaudio::Channel().stop(), lowaudio::Result::InvalidHandle);
    EXPECT_EQ(sound->release(), lowaudio::Result::Ok);
    ASSERT_EQ(heard.plays.size(), 2u) << "the driver hears this route too";
    // The listener gets the path as the caller wrote it, prefix included, and the loop flag as set
    // before the sound was let go.
    EXPECT_EQ(heard.plays[0],
              std::make_tuple(std::string("file:///android_asset/Audio/click.ogg"), false, false));
    EXPECT_EQ(heard.plays[1],
              std::make_tuple(std::string("file:///android_asset/Audio/click.ogg"), true, false));
}

TEST_F(LowLevelTest, PausedChannelsWaitAndReleasingASoundStopsItsChannels) {
    lowaudio::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound("Audio/long.ogg", lowaudio::SoundMode::LoopNormal, &sound),
              lowaudio::Result::Ok);
    // Left paused on purpose: it has not taken a mixer channel, but releasing the sound must
    // invalidate it just as it does the running one.
    lowaudio::Channel waiting;
    ASSERT_EQ(system->playSound(sound, group, true, &waiting), lowaudio::Result::Ok);
    bool paused = false;
    EXPECT_EQ(waiting.getPaused(&paused), lowaudio::Result::Ok);
    EXPECT_TRUE(paused);
    lowaudio::Channel looping = start(sound, true);
    EXPECT_EQ(group->setVolume(0), lowaudio::Result::Ok);  // silent, still running
    EXPECT_TRUE(looping.valid());
    EXPECT_EQ(sound->release(), lowaudio::Result::Ok);
    EXPECT_FALSE(looping.valid());
    EXPECT_FALSE(waiting.valid());
    EXPECT_EQ(looping.setVolume(1), lowaudio::Result::InvalidHandle);
}

TEST_F(LowLevelTest, BothRoutesShareTheThirtyTwoChannels) {
    // The engine's own effects take every channel, so the low-level route has to find none left.
    for (int i = 0; i < detail::Mixer::kChannels; ++i)
        ASSERT_NE(audio().playEffect("Audio/long.ogg", true), 0u);
    lowaudio::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound("Audio/click.ogg", lowaudio::SoundMode::LoopNormal, &sound),
              lowaudio::Result::Ok);
    lowaudio::Channel channel;
    // Asking for a paused sound succeeds even now, because no channel is needed until it is
    // unpaused.
    ASSERT_EQ(system->playSound(sound, group, true, &channel), lowaudio::Result::Ok);
    EXPECT_EQ(channel.setPaused(false), lowaudio::Result::NoFreeChannel);
    audio().stopAllEffects();
    EXPECT_TRUE(start(sound, true).valid());
    // Releasing the sound also stops the loop started above.
    sound->release();
}

TEST_F(LowLevelTest, UnplayableFilesGiveNoSoundAndAreReportedOnce) {
    Heard heard;
    // Starts as a pointer that is not null and is never followed, so the null found below must
    // have been written by `createSound`.
    lowaudio::Sound* sound = reinterpret_cast<lowaudio::Sound*>(1);
    EXPECT_EQ(
        system->createSound("file:///android_asset/Audio/none.ogg", lowaudio::SoundMode::LoopNormal, &sound),
        lowaudio::Result::FileNotFound);
    EXPECT_EQ(sound, nullptr);
    EXPECT_EQ(
        system->createSound("file:///android_asset/Audio/none.ogg", lowaudio::SoundMode::LoopNormal, &sound),
        lowaudio::Result::FileNotFound);
    EXPECT_EQ(system->createSound("Audio/broken.ogg", lowaudio::SoundMode::LoopNormal, &sound),
              lowaudio::Result::BadFile);
    // The missing file was asked for twice but is reported once; the broken one adds the second
    // report.
    ASSERT_EQ(heard.reports.size(), 2u);
    EXPECT_EQ(std::get<0>(heard.reports[0]), "file:///android_asset/Audio/none.ogg");
}

// ---- Without any audio device --------------------------------------------------------------------

/// Every call of the audio engine with no device at all. The mixer opens once a process, so the test runs
/// its checks in a child of its own, started with no audio driver.
void everyCallWorksWithoutADevice() {
    // Runs inside the child process. A failed ASSERT returns from this function alone, which still
    // fails the test that called it.
    test::TempFolder assets;
    paths::setAssetRoot(assets.path());
    writeTone(assets / "click.ogg", 0.05);
    // Checked first, since the expectations below hold for a silent mixer and would differ with a
    // device.
    ASSERT_TRUE(detail::Mixer::get().silent());
    Heard heard;
    auto& audio = AudioEngine::getInstance();
    auto id = audio.playEffect("click.ogg", true);
    // Without a device an effect still gets a valid id, so callers need no special case, but it
    // does not count as playing, even when looped.
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(audio.isEffectPlaying(id));
    audio.stopEffect(id);
    // Files are still looked up: a missing one fails as it would with a device.
    EXPECT_EQ(audio.playEffect("missing.ogg"), 0u);
    audio.preloadEffect("click.ogg");
    audio.unloadEffect("click.ogg");
    audio.playBackgroundMusic("click.ogg");
    // The music state is tracked without a device, so game code that waits on it behaves the same.
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    audio.setBackgroundMusicVolume(0.5f);
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    AudioEngine::suspendMixer();
    AudioEngine::resumeMixer();
    // The looped effect, the missing effect and the music. Preloading is not a play and is not
    // announced.
    EXPECT_EQ(heard.plays.size(), 3u);
    EXPECT_EQ(heard.reports.size(), 1u);

    static lowaudio::System* system = nullptr;  // kept for the process's life, as the game keeps it
    ASSERT_EQ(lowaudio::System::create(&system), lowaudio::Result::Ok);
    ASSERT_EQ(system->init(32), lowaudio::Result::Ok);
    lowaudio::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound("click.ogg", lowaudio::SoundMode::LoopNormal, &sound),
              lowaudio::Result::Ok);
    lowaudio::Channel channel;
    // A null group is accepted.
    ASSERT_EQ(system->playSound(sound, nullptr, true, &channel), lowaudio::Result::Ok);
    EXPECT_EQ(channel.setPaused(false), lowaudio::Result::Ok);
    EXPECT_EQ(sound->release(), lowaudio::Result::Ok);
    EXPECT_EQ(system->mixerSuspend(), lowaudio::Result::Ok);
}

// The presence of this variable tells the program that it is the child, which keeps it from
// starting another one.
constexpr const char* kNoDeviceChild = "MARVOLT_TEST_AUDIO_CHILD";

// One test in two roles: the parent launches this program again for this test alone, and the child
// does the checks.
TEST(AudioWithoutDevice, EveryCallWorksSilently) {
    if (std::getenv(kNoDeviceChild)) {
        everyCallWorksWithoutADevice();
        return;
    }
    // Resolved here because inside the shell that runs the command the same path would lead to the
    // shell. It relies on Linux's /proc.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Both variables are set for the child alone. The driver is already in its environment at
    // start, and the dummy default at the top does not overwrite an existing value. The quotes
    // keep a program path with spaces in one piece.
    std::string command = std::string(kNoDeviceChild) + "=1 SDL_AUDIODRIVER=no-such-driver '" + self +
                          "' --gtest_filter=AudioWithoutDevice.EveryCallWorksSilently > /dev/null 2>&1";
    // The child's output is thrown away, so its exit status is all that comes back: GoogleTest
    // returns 0 only if no test failed. To see which check failed, run the command without the
    // redirection.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace eng
