/*
 * Exercises the armature code in three layers: parsing rig text, the arithmetic of poses, and
 * loading files through the data manager. The parse tests hand text straight to
 * `parseArmatureData` and read back either the data or the error string, so they touch neither
 * disk nor renderer. The pose tests check easing, interpolation and affine transforms against
 * values worked out by hand. The file tests use the shared fixture, which supplies a scene, a
 * writable folder and the list of asset reports that failed loads are checked against.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Pose.h"
#include "engine/core/Diagnostics.h"

namespace armaturetest {
namespace {

using namespace eng;

// The rig is shaped to reach the defaults: it gives no frame rate, one bone without displays or
// colour, a keyframe with nothing but a frame and an easing, and a movement with no loop flag. Its
// events are out of order and two share frame 5, so that sorting and the order of ties both show.
constexpr const char* kSmall = R"({
  "armature": "small",
  "atlases": [{"plist": "small.plist", "image": "small.png"}, {"plist": "/abs/other.plist", "image": "/abs/other.png"}],
  "bones": [
    {"name": "root", "x": 3, "rotation": 45, "opacity": 128, "color": [10, 20, 30], "displays": ["a.png", "b.png"], "display": 1},
    {"name": "tip", "parent": "root", "z": -2}
  ],
  "movements": [
    {"name": "swing", "duration": 8, "loop": true, "blend": 3,
     "bones": {"root": [{"frame": 0, "easing": "hold"}, {"frame": 8, "x": 9}]},
     "events": [{"frame": 5, "name": "late"}, {"frame": 1, "name": "early", "bone": "tip"}, {"frame": 5, "name": "late2"}]},
    {"name": "still", "duration": 0}
  ]
})";

TEST(ArmatureParse, ReadsRigBonesMovementsAndEvents) {
    std::string error;
    // The second argument supplies the folder that relative atlas paths are joined to:
    // "small.plist" becomes "Units/Small/small.plist", while a path that starts with a slash is
    // kept as it is.
    Ref<ArmatureData> data = parseArmatureData(kSmall, "Units/Small/small.ExportJson", error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->name, "small");
    EXPECT_EQ(data->frameRate, 60);
    ASSERT_EQ(data->atlases.size(), 2u);
    EXPECT_EQ(data->atlases[0].plist, "Units/Small/small.plist");
    EXPECT_EQ(data->atlases[0].image, "Units/Small/small.png");
    EXPECT_EQ(data->atlases[1].plist, "/abs/other.plist");

    ASSERT_EQ(data->bones.size(), 2u);
    const BoneData& root = data->bones[0];
    // Parents are stored as indexes into `bones`, with -1 for a root. A parent has to come before
    // its children in the file, so "tip" at index 1 refers back to 0.
    EXPECT_EQ(root.parent, -1);
    EXPECT_EQ(root.rest.transform.x, 3);
    EXPECT_EQ(root.rest.transform.rotation, 45);
    EXPECT_EQ(root.rest.opacity, 128);
    EXPECT_EQ(root.rest.color, (Color3B{10, 20, 30}));
    EXPECT_EQ(root.rest.display, 1);
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_EQ(data->bones[1].z, -2);
    EXPECT_EQ(data->bones[1].rest.display, -1) << "a bone without displays shows nothing";

    const MovementData* swing = data->findMovement("swing");
    ASSERT_TRUE(swing);
    EXPECT_TRUE(swing->loop);
    EXPECT_EQ(swing->duration, 8);
    EXPECT_EQ(swing->blendFrames, 3);
    // A track exists just for the bones a movement lists. "tip" is not named under "swing", so
    // there is one track for two bones.
    ASSERT_EQ(swing->tracks.size(), 1u);
    const auto& keys = swing->tracks[0].keys;
    EXPECT_EQ(keys[0].easing, TweenEasing::Hold);
    EXPECT_EQ(keys[0].pose, root.rest) << "a keyframe's absent fields take the rest pose";
    // The second key gives x alone. Its 9 replaces the rest value 3, while the rotation of 45
    // still comes from the rest pose, not from the key before it.
    EXPECT_EQ(keys[1].pose.transform.x, 9);
    EXPECT_EQ(keys[1].pose.transform.rotation, 45);
    // Events come out sorted by frame: the file's 5, 1, 5 becomes 1, 5, 5. The bone name "tip" has
    // been turned into index 1.
    ASSERT_EQ(swing->events.size(), 3u);
    EXPECT_EQ(swing->events[0].name, "early");
    EXPECT_EQ(swing->events[0].bone, 1);
    EXPECT_EQ(swing->events[1].name, "late") << "equal frames keep the file's order";
    EXPECT_EQ(swing->events[2].name, "late2");
    // An event that names no bone belongs to the first one, so a listener still gets a bone to
    // work with.
    EXPECT_EQ(swing->events[1].bone, 0);
    // A missing loop flag means no looping. This movement also shows that a duration of 0 is
    // accepted, while the malformed cases below refuse -1.
    EXPECT_FALSE(data->findMovement("still")->loop);
    EXPECT_EQ(data->findMovement("nope"), nullptr);
}

TEST(ArmatureParse, RejectsMalformedFilesNamingThePlace) {
    // Leaves the JSON object open, so that each case using it must add the movements and the
    // closing brace. Its one bone "a" has a single display, which makes display 2 in a keyframe
    // out of range.
    const std::string head =
        R"({"armature": "x", "atlases": [], "bones": [{"name": "a", "displays": ["f"]}], )";
    // `where` is a piece of the expected error, not the whole message, so wording around it may
    // change as long as the place and the cause stay in.
    struct Case {
        std::string text;
        std::string where;
    };
    // Apart from the first two, which are not a JSON object at all, the cases are rigs that parse
    // as JSON but break one rule. Paths in the errors count from zero: with keys at frames 3 and 1
    // the second is the wrong one, so the message names `a[1]`. Limits are tested just past the
    // end, such as display 1 of one display, or a keyframe at 5 in a movement of 4 frames.
    const std::vector<Case> cases = {
        {"{\"armature\": ", "parse error"},
        {"[1, 2]", "file: expected an object"},
        {R"({"atlases": [], "bones": [], "movements": []})", "missing \"armature\""},
        {R"({"armature": "x", "bones": [], "movements": []})", "missing \"atlases\""},
        {R"({"armature": "x", "frameRate": 0, "atlases": [], "bones": [], "movements": []})", "frameRate"},
        {R"({"armature": "x", "atlases": [], "bones": [{"name": "b", "z": 1.5}], "movements": []})",
         "bones[0].z: expected a whole number"},
        {R"({"armature": "x", "atlases": [{"plist": "a.plist"}], "bones": [], "movements": []})",
         "atlases[0]"},
        {R"({"armature": "x", "atlases": [], "bones": [{"name": "b", "parent": "later"}, {"name": "later"}],
             "movements": []})",
         "bones[0].parent: unknown parent 'later'"},
        {R"({"armature": "x", "atlases": [], "bones": [{"name": "b"}, {"name": "b"}], "movements": []})",
         "bones[1].name: duplicate bone"},
        {R"({"armature": "x", "atlases": [], "bones": [{"name": "b", "x": "left"}], "movements": []})",
         "bones[0].x: expected a number"},
        {R"({"armature": "x", "atlases": [], "bones": [{"name": "b", "displays": ["f"], "display": 1}],
             "movements": []})",
         "bones[0].display"},
        {R"({"armature": "x", "atlases": [], "bones": [{"name": "b", "color": [1, 2, 300]}], "movements": []})",
         "bones[0].color"},
        {head + R"("movements": [{"name": "m"}]})", "movements[0]: missing \"duration\""},
        {head + R"("movements": [{"name": "m", "duration": -1}]})", "movements[0].duration"},
        {head + R"("movements": [{"name": "m", "duration": 2, "loop": 1}]})",
         "movements[0].loop: expected true or false"},
        {head + R"("movements": [{"name": "m", "duration": 2}, {"name": "m", "duration": 2}]})",
         "movements[1].name: duplicate movement"},
        {head + R"("movements": [{"name": "m", "duration": 4, "bones": {"ghost": [{"frame": 0}]}}]})",
         "unknown bone 'ghost'"},
        {head +
             R"("movements": [{"name": "m", "duration": 4, "bones": {"a": [{"frame": 3}, {"frame": 1}]}}]})",
         "movements[0].bones.a[1].frame: keyframes must be in increasing frame order"},
        {head + R"("movements": [{"name": "m", "duration": 4, "bones": {"a": [{"frame": 5}]}}]})",
         "movements[0].bones.a[0].frame"},
        {head +
             R"("movements": [{"name": "m", "duration": 4, "bones": {"a": [{"frame": 0, "easing": "wobble"}]}}]})",
         "unknown easing 'wobble'"},
        {head +
             R"("movements": [{"name": "m", "duration": 4, "bones": {"a": [{"frame": 0, "display": 2}]}}]})",
         "movements[0].bones.a[0].display"},
        {head + R"("movements": [{"name": "m", "duration": 4, "bones": {"a": []}}]})", "non-empty list"},
        {head + R"("movements": [{"name": "m", "duration": 4, "events": [{"frame": 9, "name": "e"}]}]})",
         "movements[0].events[0].frame"},
        {head +
             R"("movements": [{"name": "m", "duration": 4, "events": [{"frame": 1, "name": "e", "bone": "z"}]}]})",
         "movements[0].events[0].bone: unknown bone 'z'"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_FALSE(parseArmatureData(c.text, "bad.ExportJson", error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << "error: " << error << "\nwanted: " << c.where;
    }
}

TEST(ArmaturePose, EasingsAndInterpolation) {
    struct Case {
        TweenEasing easing;
        float t, expected;
    };
    // Expected values follow from the curves: QuadIn gives 0.5 * 0.5 = 0.25, QuadOut gives 1 -
    // 0.25 = 0.75, and CubicInOut in its first half gives 4 * 0.25^3 = 0.0625. Hold stays at 0
    // even at 0.9, and the back easings are checked at an end point, which they must meet exactly
    // despite their overshoot.
    for (const Case& c : std::vector<Case>{{TweenEasing::Linear, 0.25f, 0.25f},
                                           {TweenEasing::Hold, 0.9f, 0},
                                           {TweenEasing::QuadIn, 0.5f, 0.25f},
                                           {TweenEasing::QuadOut, 0.5f, 0.75f},
                                           {TweenEasing::CubicInOut, 0.25f, 0.0625f},
                                           {TweenEasing::SineInOut, 0.5f, 0.5f},
                                           {TweenEasing::BackIn, 1, 1},
                                           {TweenEasing::BackOut, 0, 0}})
        EXPECT_NEAR(easeTween(c.easing, c.t), c.expected, 1e-5f) << int(c.easing) << " at " << c.t;
    EXPECT_GT(easeTween(TweenEasing::BackOut, 0.7f), 1.0f) << "back easings overshoot";

    BonePose a, b;
    // Halfway from 350 to 10 is (350 + 10) / 2 = 180. Taking the shorter way round would give 0
    // instead, and would make a full turn between two keys impossible to write.
    a.transform.rotation = 350, b.transform.rotation = 10;
    a.opacity = 200, b.opacity = 255;
    b.display = 1;
    BonePose mid = interpolate(a, b, 0.5f);
    EXPECT_FLOAT_EQ(mid.transform.rotation, 180) << "rotation is not wrapped: the file says which way";
    EXPECT_EQ(mid.display, 0) << "displays change at keyframes";
    // Back easings can hand in a factor above 1. Here 200 + 55 * 1.5 = 282.5, which does not fit a
    // byte and would wrap if it were not held at 255.
    EXPECT_EQ(interpolate(a, b, 1.5f).opacity, 255) << "an overshoot clamps the opacity";
}

TEST(ArmaturePose, TransformTurnsClockwiseAndComposes) {
    BoneTransform t;
    t.x = 5;
    t.rotation = 90;
    // A quarter turn clockwise takes (1, 0) to (0, -1), and the offset of 5 is added after the
    // turn, giving (5, -1).
    Vec2 p = toAffine(t).apply({1, 0});
    EXPECT_NEAR(p.x, 5, 1e-5f);
    EXPECT_NEAR(p.y, -1, 1e-5f) << "clockwise: +x turns to -y";
    BoneTransform s;
    s.scaleX = 2;
    s.skewX = 45;
    // The skew adds y * tan(45) to x, so x = 2 * 1 + 1 = 3 and y stays 1.
    Vec2 q = toAffine(s).apply({1, 1});
    EXPECT_NEAR(q.x, 3, 1e-5f);
    EXPECT_NEAR(q.y, 1, 1e-5f);
    // In a product the right-hand transform acts first. (1, 1) becomes (3, 1) through `s`, then
    // the turn makes it (1, -3) and the offset (6, -3). The other order would give (11, -1), so
    // this pins down how a child bone is combined with its parent.
    Vec2 r = (toAffine(t) * toAffine(s)).apply({1, 1});
    EXPECT_NEAR(r.x, 5 + 1, 1e-4f);
    EXPECT_NEAR(r.y, -3, 1e-4f);
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ArmatureFiles : public ArmatureTest {};

// Three ways to fail, each of which must return false and add one report: no file, valid JSON with
// a broken rule, and an empty file.
TEST_F(ArmatureFiles, MissingOrBrokenFilesAreReportedAndLoadNothing) {
    auto& manager = ArmatureDataManager::getInstance();
    EXPECT_FALSE(manager.addArmatureFileInfo("nowhere/ghost.ExportJson"));
    writeText("broken/bad.ExportJson",
              R"({"armature": "bad", "atlases": [], "bones": [{"name": "a", "parent": "b"}],
                                          "movements": []})");
    EXPECT_FALSE(manager.addArmatureFileInfo("broken/bad.ExportJson"));
    writeText("broken/empty.ExportJson", "");
    EXPECT_FALSE(manager.addArmatureFileInfo("broken/empty.ExportJson"));
    ASSERT_EQ(reports.size(), 3u);
    // Compared in full, to fix the layout of a report: the word "bad", the kind, the file and the
    // cause, joined by colons.
    EXPECT_EQ(reports[0], "bad:" + std::string(assetKindName(AssetKind::Armature)) +
                              ":nowhere/ghost.ExportJson: file not found");
    EXPECT_NE(reports[1].find("broken/bad.ExportJson: bones[0].parent: unknown parent 'b'"),
              std::string::npos)
        << reports[1];
    EXPECT_NE(reports[2].find("broken/empty.ExportJson"), std::string::npos);
    // The rig calls itself "bad" inside the file. Looking it up by that name shows that a failed
    // parse registers nothing, not even the part read before the error.
    EXPECT_EQ(manager.getArmatureData("bad"), nullptr);
    EXPECT_FALSE(manager.isFileLoaded("broken/bad.ExportJson"));
}

TEST_F(ArmatureFiles, LoadingTwiceIsHarmlessAndRemovedDataStaysValid) {
    auto& manager = ArmatureDataManager::getInstance();
    std::string file = writeHero();
    ASSERT_TRUE(manager.addArmatureFileInfo(file));
    // Holding a reference keeps the data alive past its removal from the manager, so comparing its
    // address further down is meaningful.
    Ref<ArmatureData> first = manager.getArmatureData("hero");
    ASSERT_TRUE(first);
    ASSERT_TRUE(manager.addArmatureFileInfo(file));
    // The same address means that the second load kept the existing data; a replacement would
    // leave running armatures on a different copy.
    EXPECT_EQ(manager.getArmatureData("hero"), first.get());

    // The armature is looked up by name, so it has to be created before the file is removed.
    Ref<Armature> held(Armature::create("hero"));
    manager.removeArmatureFileInfo(file);
    EXPECT_EQ(manager.getArmatureData("hero"), nullptr);
    EXPECT_FALSE(manager.isFileLoaded(file));
    EXPECT_EQ(held->getArmatureData(), first.get());
    held->getAnimation()->play("attack");
    // At ten frames a second, 0.3 s is 3 frames, where the attack's key has turned the arm to 90
    // degrees.
    held->getAnimation()->update(0.3f);
    EXPECT_NE(held->getBone("arm")->getPose().transform.rotation, 0) << "the held rig still plays";
    scene->addChild(held);
    drawFrame(scene);
    // One quad each for the shadow, the body and the arm.
    EXPECT_EQ(renderer().getQuadCount(), 3u) << "its frames stay valid after their atlas was removed";
    // The streamed text is evaluated only when the check fails, so `front()` is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();

    ASSERT_TRUE(manager.addArmatureFileInfo(file)) << "a removed file loads again";
    EXPECT_NE(manager.getArmatureData("hero"), nullptr);
}

}  // namespace
}  // namespace armaturetest
