/*
 * Tests the two routes a sound effect can take, chosen by JniUtil::s_bAndroidLollipop: the
 * FmodAudioEngine effect system or the engine's own audio module. Silent files are written once to
 * a temporary asset folder, and the effect system is initialised once for the whole suite. The
 * tests then look into its static maps, gSound from path to loaded sound and gSoundChannel from id
 * to channel, and at what the play listener heard. As this state outlives a test, each one stops
 * its effects afterwards, and counters are compared with an earlier reading instead of a fixed
 * number.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/system/Paths.h"
#include "platform/FmodAudioEngine.h"
#include "platform/JniUtil.h"
#include "util/Util.h"

namespace {

namespace fs = std::filesystem;

/// A short mono WAV of silence, as decoders read it.
void writeWav(const fs::path& path, int samples) {
    // Opening an output file does not create missing folders, and the button sound lies two levels
    // down.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // Writes the value's bytes as they lie in memory, which gives WAV's little-endian fields on a
    // little-endian machine.
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t rate = 22050;
    // One channel of 16-bit samples takes two bytes each: 44100 samples make 88200 bytes, or two
    // seconds at this rate.
    const std::uint32_t bytes = std::uint32_t(samples) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The format chunk is 16 bytes long: PCM, one channel, the sample rate, bytes per second,
    // bytes per sample frame and bits per sample, in that order.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    std::vector<char> silence(bytes, 0);
    out.write(silence.data(), std::streamsize(silence.size()));
}

/// The effect system on the dummy audio device, set up once for the program, and an asset folder with
/// one effect under the game's sound name.
class SoundTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The process id keeps test programs running at the same time out of each other's folder.
        assets_ = fs::temp_directory_path() / ("marvolt-sound-test-" + std::to_string(::getpid()));
        // The content is WAV despite the .ogg ending, which the game's sound names lead to;
        // loading must therefore go by the content.
        writeWav(assets_ / "Audio/MainMenu/button_click.ogg", 44100);
        // A full minute of sound, so that a channel is still playing when a test looks at it.
        writeWav(assets_ / "long.ogg", 22050 * 60);
        eng::paths::setAssetRoot(assets_.string());
        FmodAudioEngine::Init();
    }
    static void TearDownTestSuite() {
        FmodAudioEngine::stopAllEffects();
        // Sounds stay cached for the process's life; the tests free theirs so that nothing is left.
        while (!FmodAudioEngine::gSound.empty())
            FmodAudioEngine::unloadEffect(FmodAudioEngine::gSound.begin()->first.c_str());
        fs::remove_all(assets_);
    }
    void SetUp() override {
        // A fatal failure here keeps the test body from running without an effect system.
        ASSERT_NE(FmodAudioEngine::gSystem.load(), nullptr);
        heard_.clear();
        // The listener captures this fixture, so TearDown has to remove it before the object is
        // destroyed.
        eng::AudioEngine::setPlayListener([this](const std::string& file, bool loop, bool music) {
            heard_.push_back(file + (loop ? " loop" : "") + (music ? " music" : ""));
        });
    }
    void TearDown() override {
        eng::AudioEngine::setPlayListener(nullptr);
        JniUtil::s_bAndroidLollipop = false;
        FmodAudioEngine::stopAllEffects();
        FmodAudioEngine::setEffectsVolume(1);
    }
    static std::string longSound() { return (assets_ / "long.ogg").string(); }

    static inline fs::path assets_;
    std::vector<std::string> heard_;
};

TEST_F(SoundTest, InitMakesTheEffectsGroupUnderTheMaster) {
    ASSERT_NE(FmodAudioEngine::pChannelGroup, nullptr);
    EXPECT_EQ(FmodAudioEngine::pChannelGroup->name(), "Channel Group");
    // Init runs once: a second call keeps the same system and group.
    auto* group = FmodAudioEngine::pChannelGroup;
    FmodAudioEngine::Init();
    EXPECT_EQ(FmodAudioEngine::pChannelGroup, group);
}

TEST_F(SoundTest, OnNewerDevicesEffectsPlayFromTheAssetFolderThroughTheEffectSystem) {
    JniUtil::s_bAndroidLollipop = true;
    int before = FmodAudioEngine::iSoundChannelCount;
    // On this route the result is -1 even though the effect plays; the listener, the cache and the
    // counter prove that it started.
    EXPECT_EQ(Util::playSound("Audio/MainMenu/button_click", false), -1);
    const std::string path = "file:///android_asset/Audio/MainMenu/button_click.ogg";
    EXPECT_EQ(heard_, (std::vector<std::string>{path}));
    ASSERT_TRUE(FmodAudioEngine::gSound.count(path));
    EXPECT_NE(FmodAudioEngine::gSound[path], nullptr);
    EXPECT_EQ(FmodAudioEngine::iSoundChannelCount, before + 1);
    // Takes the bare game name, while the cache key has the asset prefix and the file ending
    // added.
    Util::unloadEffect("Audio/MainMenu/button_click");
    EXPECT_FALSE(FmodAudioEngine::gSound.count(path));
}

TEST_F(SoundTest, OnOlderDevicesEffectsGoThroughTheEnginesModule) {
    JniUtil::s_bAndroidLollipop = false;
    int before = FmodAudioEngine::iSoundChannelCount;
    EXPECT_GT(Util::playSound("Audio/MainMenu/button_click", true), 0);
    EXPECT_EQ(heard_, (std::vector<std::string>{"Audio/MainMenu/button_click.ogg loop"}));
    EXPECT_EQ(FmodAudioEngine::iSoundChannelCount, before);
    // TearDown stops only the effect system's sounds, so the loop started in the engine's module
    // is stopped here.
    eng::AudioEngine::getInstance().stopAllEffects();
}

TEST_F(SoundTest, APreloadedSoundIsKeptAndListsLoadInOrder) {
    JniUtil::s_bAndroidLollipop = true;
    Util::preloadEffect("Audio/MainMenu/button_click");
    const std::string path = "file:///android_asset/Audio/MainMenu/button_click.ogg";
    // Indexing adds a null entry when the path is absent, so the assertion that follows covers
    // both a missing and a failed load.
    eng::lowaudio::Sound* first = FmodAudioEngine::gSound[path];
    ASSERT_NE(first, nullptr);
    Util::loadSound({"Audio/MainMenu/button_click", "long"});
    // The same pointer shows that loading the list did not load the cached sound again.
    EXPECT_EQ(FmodAudioEngine::gSound[path], first);
    EXPECT_TRUE(FmodAudioEngine::gSound.count("file:///android_asset/long.ogg"));
    Util::unLoadSound({"Audio/MainMenu/button_click", "long"});
    EXPECT_FALSE(FmodAudioEngine::gSound.count(path));
    EXPECT_FALSE(FmodAudioEngine::gSound.count("file:///android_asset/long.ogg"));
}

TEST_F(SoundTest, AMissingFilePlaysNothingAndIsNotTriedAgainUntilUnloaded) {
    const char* missing = "file:///android_asset/Audio/none.ogg";
    EXPECT_EQ(FmodAudioEngine::playEffect(missing, false, 1, 0, 1), 0u);
    ASSERT_TRUE(FmodAudioEngine::gSound.count(missing));
    // The null entry is the memory of the failed load. Its presence is checked first, because
    // indexing would create one by itself.
    EXPECT_EQ(FmodAudioEngine::gSound[missing], nullptr);
    EXPECT_EQ(FmodAudioEngine::playEffect(missing, false, 1, 0, 1), 0u);
    EXPECT_TRUE(heard_.empty());
    FmodAudioEngine::unloadEffect(missing);
    EXPECT_FALSE(FmodAudioEngine::gSound.count(missing));
    // Unloading what was never loaded changes nothing.
    std::size_t cached = FmodAudioEngine::gSound.size();
    FmodAudioEngine::unloadEffect("file:///android_asset/never.ogg");
    EXPECT_EQ(FmodAudioEngine::gSound.size(), cached);
}

TEST_F(SoundTest, StoppingAllEffectsStopsLoopsAndIdsCountOn) {
    unsigned first = FmodAudioEngine::playEffect(longSound().c_str(), true, 1, 0, 1);
    unsigned second = FmodAudioEngine::playEffect(longSound().c_str(), false, 1.5f, -0.5f, 0.5f);
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(FmodAudioEngine::gSoundChannel.size(), 2u);
    // A copy of the channel handle is kept because stopping clears the map, and the copy must then
    // report itself invalid.
    eng::lowaudio::Channel looping = FmodAudioEngine::gSoundChannel[first];
    bool playing = false;
    ASSERT_EQ(looping.isPlaying(&playing), eng::lowaudio::Result::Ok);
    EXPECT_TRUE(playing);

    FmodAudioEngine::stopAllEffects();
    EXPECT_TRUE(FmodAudioEngine::gSoundChannel.empty());
    EXPECT_FALSE(looping.valid());
    // Clearing the map does not restart the numbering, so an old id cannot come to mean a newer
    // effect.
    EXPECT_EQ(FmodAudioEngine::playEffect(longSound().c_str(), false, 1, 0, 1), second + 1);
}

TEST_F(SoundTest, FinishedChannelsLeaveTheIdMap) {
    unsigned first = FmodAudioEngine::playEffect(longSound().c_str(), false, 1, 0, 1);
    ASSERT_EQ(FmodAudioEngine::gSoundChannel.count(first), 1u);
    (void)FmodAudioEngine::gSoundChannel[first].stop();
    unsigned second = FmodAudioEngine::playEffect(longSound().c_str(), false, 1, 0, 1);
    // The stopped channel has to be out of the map once the next effect has started; otherwise the
    // map would grow with every effect played.
    EXPECT_EQ(FmodAudioEngine::gSoundChannel.count(first), 0u);
    EXPECT_EQ(FmodAudioEngine::gSoundChannel.count(second), 1u);
}

TEST_F(SoundTest, SilencedEffectsStillStart) {
    // The volume is set on the group, so a channel under it still starts and counts as playing.
    // TearDown puts the volume back to 1.
    FmodAudioEngine::setEffectsVolume(0);
    float volume = 1;
    ASSERT_EQ(FmodAudioEngine::pChannelGroup->getVolume(&volume), eng::lowaudio::Result::Ok);
    EXPECT_EQ(volume, 0.0f);
    unsigned id = FmodAudioEngine::playEffect(longSound().c_str(), false, 1, 0, 1);
    bool playing = false;
    ASSERT_EQ(FmodAudioEngine::gSoundChannel[id].isPlaying(&playing), eng::lowaudio::Result::Ok);
    EXPECT_TRUE(playing);
}

TEST_F(SoundTest, TheMixerCanBeSuspendedFromAnotherThread) {
    unsigned id = FmodAudioEngine::playEffect(longSound().c_str(), true, 1, 0, 1);
    std::thread host([] {
        JniUtil::onSetStateStop();
        JniUtil::onSetStateStart();
    });
    // Waiting for the thread makes sure that both the stop and the start are over before the
    // channel is checked.
    host.join();
    bool playing = false;
    ASSERT_EQ(FmodAudioEngine::gSoundChannel[id].isPlaying(&playing), eng::lowaudio::Result::Ok);
    EXPECT_TRUE(playing);
}

}  // namespace
