#include <algorithm>
#include <cstring>

#include "BakeTest.h"
#include "Sound.h"

namespace bake::testing {
namespace {

TEST(Effects, LayersAreMixedAndLevelledWithoutClipping) {
    ArtTree tree;
    // Two loud layers that would clip when summed.
    tree.write("audio/BattleField/boom.sfx",
               "layer 0.4 brownnoise gain 6\nlayer at 0.1 0.3 square 110 gain 6\nmaster overdrive 10\n");
    tree.write("audio/MainMenu/tick.sfx", "layer 0.05 sine 2000 gain -30\n");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    for (const char* name : {"Audio/BattleField/boom.ogg", "Audio/MainMenu/tick.ogg"}) {
        SCOPED_TRACE(name);
        Levels levels = measure(tree.assets() / name);
        EXPECT_LT(levels.peakDb, -0.5);
        EXPECT_GT(levels.rmsDb, -21);  // loud or quiet, the recipes come out even
        EXPECT_LT(levels.rmsDb, -13);
    }
    EXPECT_NEAR(measure(tree.assets() / "Audio/BattleField/boom.ogg").seconds, 0.4, 0.01);
}

TEST(Effects, BrokenRecipesNameTheLine) {
    for (auto [recipe, line, message] :
         {std::tuple{"layer 0.1 sine 440\nlayer 0.1 nosuchwave 440\n", 2, "sox failed"},
          std::tuple{"# nothing\nplay 0.1 sine 440\n", 2, "expected 'layer'"},
          std::tuple{"layer 0.1 sine 440 gain -200\n", 0, "is silent"}}) {
        ArtTree tree;
        tree.write("audio/x.sfx", recipe);
        expectError(tree.bake(), tree, "audio/x.sfx", line, message);
    }
}

const char* kScore = R"(X:1
T:test
M:4/4
L:1/4
Q:1/4=120
K:C
V:1 program=0
V:2 program=32
[V:1] c e g e | d f a f |
[V:2] C,4 | D,4 |
)";

TEST(Music, OnePassOfTheScoreLoopsWithoutASeam) {
    ArtTree tree;
    tree.write("audio/Cover/title.abc", kScore);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    fs::path music = tree.assets() / "Audio/Cover/title.ogg";
    Levels levels = measure(music);
    EXPECT_NEAR(levels.seconds, 4.0, 0.01);  // two bars of four beats at 120 a minute
    EXPECT_LT(levels.peakDb, -0.5);
    EXPECT_GT(levels.rmsDb, -25);
    // The last notes ring on into the start: the first tenth of a second is not silent.
    fs::path start = tree.root() / "start.wav";
    runProgram({"sox", music.string(), start.string(), "trim", "0", "0.1"}, music);
    EXPECT_GT(measure(start).rmsDb, -50);

    // Played as a loop, the step from the last sample to the first is no bigger than the steps the music
    // itself makes: there is no click at the seam.
    std::string raw;
    runProgram({"sox", music.string(), "-t", "f32", "-c", "1", "-"}, music, &raw);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    ASSERT_GT(samples.size(), 1000u);
    std::vector<float> steps;
    for (size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    EXPECT_LE(std::abs(samples.front() - samples.back()), steps[steps.size() * 99 / 100]);
}

TEST(Music, ScoreErrorsNameTheLine) {
    ArtTree tree;
    tree.write("audio/bad.abc", "X:1\nT:bad\nM:4/4\nL:1/4\nK:C\nc d e f | [V:9 g a |\n");
    auto result = tree.bake();
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_NE(result.errors[0].find("audio/bad.abc:6: abc2midi"), std::string::npos) << result.errors[0];
}

}  // namespace
}  // namespace bake::testing
