// The repository's own art, baked and read back by the engine's parsers: what the game will load.
#include <cairo.h>

#include <map>
#include <set>

#include "BakeTest.h"
#include "Raster.h"
#include "Sound.h"
#include "engine/armature/ArmatureData.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/LayoutDesc.h"

#ifndef MARVOLT_ART
#error "MARVOLT_ART names the art folder"
#endif

namespace bake::testing {
namespace {

// All tests here share one bake of the whole art folder, made before the first of them runs. They
// should treat the assets as read-only, since a change would show up in the tests that follow.
class Art : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TemporaryFolder;
        Options options;
        options.source = MARVOLT_ART;
        options.output = folder_->path() / "assets";
        options.contact = folder_->path() / "contact";
        // Errors do not stop the suite here: BakesWithoutFaults reports them, and the other tests
        // examine whatever files were written.
        result_ = new Result(bake::bake(options));
    }
    static void TearDownTestSuite() {
        delete result_;
        delete folder_;
    }
    static fs::path assets() { return folder_->path() / "assets"; }
    // Searches all subfolders. The extension includes its dot and must match exactly, and the
    // order of the files is unspecified.
    static std::vector<fs::path> baked(const std::string& extension) {
        std::vector<fs::path> files;
        for (const auto& e : fs::recursive_directory_iterator(assets()))
            if (e.path().extension() == extension)
                files.push_back(e.path());
        return files;
    }
    // Static because GoogleTest creates a new fixture object for each test, while the bake has to
    // outlast them all.
    static inline TemporaryFolder* folder_ = nullptr;
    static inline Result* result_ = nullptr;
};

TEST_F(Art, BakesWithoutFaults) {
    for (const auto& error : result_->errors) ADD_FAILURE() << error;
    // A bake that found no sources would have no errors either, so something must have been baked.
    EXPECT_GT(result_->baked, 0);
}

TEST_F(Art, EveryAtlasFrameLiesInsideItsImage) {
    auto atlases = baked(".plist");
    ASSERT_FALSE(atlases.empty());
    for (const auto& plist : atlases) {
        SCOPED_TRACE(plist.string());
        auto root = eng::FileUtils::getValueMapFromData(readFile(plist), plist.string());
        // Atlases and particle files share the .plist extension; only an atlas has a "frames"
        // entry.
        if (!root.count("frames"))
            continue;  // a particle file
        Surface image = decodePng(readFile(fs::path(plist).replace_extension(".png")));
        for (const auto& [name, value] : root.at("frames").asValueMap()) {
            const auto& f = value.asValueMap();
            int x = f.at("x").asInt(), y = f.at("y").asInt(), w = f.at("width").asInt(),
                h = f.at("height").asInt();
            // Each frame keeps at least 2 pixels from every edge of the image: one at x = 2 with
            // width 60 needs an image at least 64 wide. Distances between frames are not checked.
            EXPECT_GE(x, 2) << name;
            EXPECT_GE(y, 2) << name;
            EXPECT_LE(x + w + 2, widthOf(image)) << name;
            EXPECT_LE(y + h + 2, heightOf(image)) << name;
            // The packed size may equal the source size but never exceed it.
            EXPECT_LE(w, f.at("sourceWidth").asInt()) << name;
            EXPECT_LE(h, f.at("sourceHeight").asInt()) << name;
        }
    }
}

TEST_F(Art, EveryParticleFileLoadsWithItsTexture) {
    int count = 0;
    for (const auto& plist : baked(".plist")) {
        if (eng::FileUtils::getValueMapFromData(readFile(plist), plist.string()).count("frames"))
            continue;
        ++count;
        eng::ParticleConfig config;
        EXPECT_TRUE(eng::ParticleSystem::parseConfig(plist.string(), config)) << plist;
        // The texture is looked up beside the particle file. A config that names no texture
        // passes.
        EXPECT_TRUE(config.texture.empty() || fs::exists(plist.parent_path() / config.texture)) << plist;
    }
    // Without this, the test would pass when the loop found no particle files at all.
    EXPECT_GT(count, 0);
}

TEST_F(Art, EveryLayoutParses) {
    auto layouts = baked(".ExportJson");
    int count = 0;
    for (const auto& file : layouts) {
        std::string text = readFile(file);
        // Rigs have the .ExportJson extension too, so layouts are told apart by this exact text,
        // including the single space after the colon. A change in how the baker spaces its JSON
        // would make count stay 0 and fail the test below.
        if (text.find("\"format\": \"layout\"") == std::string::npos)
            continue;
        ++count;
        std::string error;
        EXPECT_TRUE(eng::ui::parseLayout(text, error)) << file << ": " << error;
    }
    EXPECT_GT(count, 0);
}

TEST_F(Art, EveryUnitRigHasTheMovementsTheGamePlays) {
    int count = 0;
    for (const auto& file : baked(".ExportJson")) {
        std::string text = readFile(file);
        // The units' rigs; the battle's other armatures (the opening's fight call) have movements of their
        // own.
        if (text.find("\"armature\"") == std::string::npos ||
            file.string().find("/UnitArmature/") == std::string::npos)
            continue;
        ++count;
        SCOPED_TRACE(file.string());
        std::string error;
        auto rig = eng::parseArmatureData(text, file.string(), error);
        // An ASSERT leaves the whole test, so after a rig that does not parse the remaining rigs
        // go unchecked. The EXPECT lines let the loop go on.
        ASSERT_TRUE(rig) << error;
        for (const char* name :
             {"idle", "walk", "normal_attack", "skill_attack", "celebrate", "be_attacked", "die"}) {
            const auto* movement = rig->findMovement(name);
            ASSERT_TRUE(movement) << name;
            // A unit whose attack does not loop never becomes ready again; the fade starts 1 s into "die".
            EXPECT_EQ(movement->loop, std::string(name) != "die") << name;
            if (std::string(name) == "die") {
                // The duration is in frames, so at most frameRate frames means at most one second:
                // a rig at 24 frames per second may use up to 24.
                EXPECT_LE(movement->duration, rig->frameRate);
            }
        }
        // Each attack needs at least one damage event of its own name, and none in the first tenth
        // of a second. At 24 frames per second the limit is 2.4, so frame 3 is the earliest whole
        // frame allowed.
        for (auto [movement, event] :
             {std::pair{"normal_attack", "normalATKDamage"}, std::pair{"skill_attack", "skillATKDamage"}}) {
            int events = 0;
            // The pointer needs no check here, because the loop above has already asserted that
            // both attack movements exist.
            for (const auto& e : rig->findMovement(movement)->events) {
                if (e.name != event)
                    continue;
                ++events;
                EXPECT_GE(e.frame, 0.1 * rig->frameRate) << movement;
            }
            EXPECT_GE(events, 1) << movement;
        }
        // The shadow bone stands at the origin, alone, showing only the shadow.
        // Most figures stand on NAME_yinying; the game names these others' bones otherwise.
        static const std::map<std::string, std::string> kShadowOf = {
            {"qibingsheshou", "qingqibing_yinying"},
            {"qingqihuoqiangshou", "qingqihuoqiangbing_yinying"},
            {"Dragon", "long-yinying"},
            {"nanguadonghua1", "nanguayy"}};
        auto named = kShadowOf.find(rig->name);
        int shadow = rig->findBone(named != kShadowOf.end() ? named->second : rig->name + "_yinying");
        // A missing bone gives a negative index, which the cast below would turn into a huge one,
        // so the test has to stop here.
        ASSERT_GE(shadow, 0);
        const auto& bone = rig->bones[static_cast<size_t>(shadow)];
        // A parent of -1 means the bone hangs from no other; the loop below checks that no other
        // bone hangs from it.
        EXPECT_EQ(bone.parent, -1);
        EXPECT_EQ(bone.displays.size(), 1u);
        for (const auto& other : rig->bones) EXPECT_NE(other.parent, shadow) << other.name;
        // Every display is a frame of the rig's atlas.
        ASSERT_EQ(rig->atlases.size(), 1u);
        // Only the file name of the atlas path is used, and the atlas is read from the rig's own
        // folder. The map is copied because the parsed root is a temporary that ends with this
        // statement.
        auto frames = eng::FileUtils::getValueMapFromData(
                          readFile(file.parent_path() / fs::path(rig->atlases[0].plist).filename()), "atlas")
                          .at("frames")
                          .asValueMap();
        for (const auto& b : rig->bones)
            for (const auto& d : b.displays) EXPECT_TRUE(frames.count(d)) << d;
    }
    EXPECT_GT(count, 0);
}

TEST_F(Art, EverySoundIsLevelledNeverClipsAndIsNotSilent) {
    auto sounds = baked(".ogg");
    ASSERT_FALSE(sounds.empty());
    for (const auto& file : sounds) {
        Levels levels = measure(file);
        EXPECT_LT(levels.peakDb, -1.0) << file;  // as decoded, after the lossy encoding
        // Together the limits ask for an average level above -24 dB with peaks below -1 dB. A file
        // with peaks at -1.5 and an average of -20 passes; one peaking at -0.5 fails however quiet
        // it is on average.
        EXPECT_GT(levels.rmsDb, -24) << file;
    }
}

TEST_F(Art, EveryPieceOfMusicLoopsWithoutAGapOrAClick) {
    int pieces = 0;
    // Walks the sources rather than the baked files, because the .abc extension is what marks a
    // piece as music.
    for (const auto& e : fs::recursive_directory_iterator(fs::path(MARVOLT_ART) / "audio")) {
        if (e.path().extension() != ".abc")
            continue;
        ++pieces;
        // The baked path mirrors the source path: audio/Battle/x.abc is expected at
        // assets/Audio/Battle/x.ogg.
        fs::path music = assets() / "Audio" / fs::relative(e.path(), fs::path(MARVOLT_ART) / "audio");
        music.replace_extension(".ogg");
        SCOPED_TRACE(music.string());
        // No gap: the first tenth of a second already sounds, as the last notes ring on into it.
        fs::path start = folder_->path() / "start.wav";
        // Cuts out the first 0.1 s for measuring. Each piece overwrites the same start.wav, which
        // lies outside the assets folder, so the searches for baked files never meet it.
        runProgram({"sox", music.string(), start.string(), "trim", "0", "0.1"}, music);
        EXPECT_GT(measure(start).rmsDb, -40);
        LoopSeam seam = loopSeam(music);
        // The step at the seam is compared with the piece's own usual step, so there is no fixed
        // limit that loud and quiet music would have to share.
        EXPECT_LE(seam.seamStep, seam.usualStep);
    }
    EXPECT_GT(pieces, 0);
}

}  // namespace
}  // namespace bake::testing
