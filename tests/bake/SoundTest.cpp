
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
        EXPECT_LT(levels.peakDb, -1.0);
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

TEST(Effects, InstrumentLayersPlayNotesOfTheSoundFont) {
    ArtTree tree;
    // A trumpet call over a drum hit, mixed with a synthesised layer.
    tree.write("audio/BattleField/call.sfx",
               "layer instrument 56 120 c2e2g4z4 fade 0 0 0.3\n"
               "layer at 0.25 instrument drums 120 C,,2z6\n"
               "layer 0.1 sine 600 gain -10\n");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    fs::path call = tree.assets() / "Audio/BattleField/call.ogg";
    Levels levels = measure(call);
    EXPECT_LT(levels.peakDb, -1.0);
    EXPECT_GT(levels.rmsDb, -26);  // the drum's peak may hold the level below the target
    // Twelve eighths at 120 a minute: the notes and their rest set the length.
    EXPECT_NEAR(levels.seconds, 3.0, 0.05);
    // The last note, a sustained g from 1 s on, is heard: it is the instrument, not the short sine.
    fs::path late = tree.root() / "late.wav";
    runProgram({"sox", call.string(), late.string(), "trim", "1.1", "0.5"}, call);
    EXPECT_GT(measure(late).rmsDb, -40);

    for (auto [recipe, line, message] :
         {std::tuple{"layer instrument 200 120 c2\n", 1, "an instrument is a program"},
          std::tuple{"layer instrument 0 fast c2\n", 1, "a tempo is"},
          std::tuple{"layer instrument 0 120\n", 1, "an instrument layer is"},
          std::tuple{"layer 0.1 sine 440\nlayer instrument 0 120 c2[V:9\n", 2, "abc2midi"}}) {
        ArtTree broken;
        broken.write("audio/x.sfx", recipe);
        expectError(broken.bake(), broken, "audio/x.sfx", line, message);
    }
}

// Held strings and a running hi-hat sound right across the loop's seam, where two rendered passes differ.
const char* kScore = R"(X:1
T:test
M:4/4
L:1/8
Q:1/4=120
K:C
V:1
%%MIDI program 48
[ceg]8 | [dfa]8 |
V:2
%%MIDI program 32
C,2G,,2C,2G,,2 | D,2A,,2D,2A,,2 |
V:3
%%MIDI channel 10
[C,,^F,,]^F,,[D,,^F,,]^F,, [C,,^F,,]^F,,[D,,^F,,]^F,, | [C,,^F,,]^F,,[D,,^F,,]^F,, [C,,^F,,]^F,,[D,,^F,,]^F,, |
)";

TEST(Music, OnePassOfTheScoreLoopsWithoutASeam) {
    ArtTree tree;
    tree.write("audio/Cover/title.abc", kScore);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    fs::path music = tree.assets() / "Audio/Cover/title.ogg";
    Levels levels = measure(music);
    EXPECT_NEAR(levels.seconds, 4.0, 0.01);  // two bars of four beats at 120 a minute
    EXPECT_LT(levels.peakDb, -1.0);
    EXPECT_GT(levels.rmsDb, -25);
    // The last notes ring on into the start: the first tenth of a second is not silent.
    fs::path start = tree.root() / "start.wav";
    runProgram({"sox", music.string(), start.string(), "trim", "0", "0.1"}, music);
    EXPECT_GT(measure(start).rmsDb, -50);

    // Played as a loop, the step from the last sample to the first is no bigger than the steps the music
    // itself makes: there is no click at the seam.
    LoopSeam seam = loopSeam(music);
    EXPECT_GT(seam.usualStep, 0);
    EXPECT_LE(seam.seamStep, seam.usualStep);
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
