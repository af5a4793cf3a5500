/*
 * Bakes small toy rigs from text sources and checks what comes out: the armature JSON, the atlas
 * plist, and the errors reported for broken input. writeRig puts a drawing, a motion plan and a
 * rig file into a fresh ArtTree, bake() turns them into assets, and the tests read those back as
 * JSON or text. The three constants below are the shared base, and most tests append a movement,
 * bone or command to them. Many checks therefore rest on positions in that base: the third bone,
 * the fourth movement, the eighth line of the rig.
 */
#include <nlohmann/json.hpp>

#include "BakeTest.h"

namespace bake::testing {
namespace {

using Json = nlohmann::json;

// The ids are the part names that `show=` picks. SVG's y axis points down, so the arm, drawn from
// y=0 to 20, hangs below the origin, which serves as its joint; in the rig's upward axis its tip
// is at 0,-20, the point the plant and reach commands use.
const char* kParts =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="-50 -50 100 100">
<ellipse id="shadow" rx="20" ry="5" fill="#000" opacity=".4"/>
<rect id="torso" x="-10" y="-30" width="20" height="30" fill="#2a9db0"/>
<rect id="arm" x="-3" y="0" width="6" height="20" fill="#ffcf9e"/>
</svg>)";

// The order matters to the tests: idle, normal_attack and die bake to movements 0, 1 and 2, so a
// movement appended here is read back as movement 3.
const char* kMotion = R"(movement idle 40 loop
  body: 0 ~sineInOut | 20 y=2 ~sineInOut | 40
movement normal_attack 30 loop
  arm: 0 ~quadIn | 10 rot=-60 ~backOut | 30
  event 10 normalATKDamage arm
movement die 20
  body: 0 | 20 rot=-90 alpha=0
)";

const char* kRig = R"(parts toy.svg
motion plan.motion
bone toy_yinying show=shadow
bone body pos=0,30 show=torso z=2
bone arm parent=body pos=8,20 rot=10 show=arm z=3
length normal_attack 1
event normal_attack 40 normalATKDamage
)";

// The plan lies one folder above the rig, yet the rig names it without a path. Calling this again
// on the same tree replaces the three sources, which lets a test bake a second variant.
void writeRig(ArtTree& tree, const std::string& motion = kMotion, const std::string& rig = kRig) {
    tree.write("rigs/Units/toy.svg", kParts);
    tree.write("rigs/plan.motion", motion);
    tree.write("rigs/Units/toy.rig", rig);
}

TEST(Rig, PartsAndSharedMovementsBecomeAnArmatureWithItsAtlas) {
    ArtTree tree;
    writeRig(tree);
    auto result = tree.bake();
    // The message after << is evaluated just when the assertion fails, so errors[0] is not read
    // from an empty list.
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    Json rig = Json::parse(tree.read("Units/toy.ExportJson"));
    EXPECT_EQ(rig["armature"], "toy");
    EXPECT_EQ(rig["atlases"][0]["plist"], "toy0.plist");
    EXPECT_TRUE(tree.has("Units/toy0.png"));
    std::string plist = tree.read("Units/toy0.plist");
    EXPECT_NE(plist.find("<key>toy/arm.png</key>"), std::string::npos);

    // Bones keep the order of the rig file: the shadow, the body, then the arm.
    const Json& arm = rig["bones"][2];
    EXPECT_EQ(arm["parent"], "body");
    EXPECT_EQ(arm["displays"], Json::array({"toy/arm.png"}));
    EXPECT_EQ(arm["x"], 8);
    EXPECT_EQ(arm["rotation"], 10);

    // Offsets are added to the rest pose; a length in seconds stretches keyframes and events alike.
    const Json& attack = rig["movements"][1];
    // One second gives 60 frames for the plan's 30, so everything from the plan doubles: the key
    // at frame 10 lands on 20. Its rot=-60 is added to the arm's resting 10, giving -50.
    EXPECT_EQ(attack["duration"], 60);
    EXPECT_EQ(attack["bones"]["arm"][1]["frame"], 20);
    EXPECT_EQ(attack["bones"]["arm"][1]["rotation"], -50);
    EXPECT_EQ(attack["bones"]["arm"][1]["easing"], "backOut");
    // The plan's blow at 10 is stretched to 20 and the rig's own blow stays at 40; the rig's event
    // joins the plan's rather than replacing it.
    EXPECT_EQ(attack["events"].size(), 2u);
    EXPECT_EQ(attack["events"][0]["frame"], 20);
    EXPECT_EQ(attack["events"][1]["frame"], 40);
    const Json& die = rig["movements"][2];
    EXPECT_FALSE(die["loop"]);
    EXPECT_EQ(die["bones"]["body"][1]["opacity"], 0);
    // The key sets just rot and alpha, so the height stays at the body's resting 30.
    EXPECT_EQ(die["bones"]["body"][1]["y"], 30);
    EXPECT_TRUE(fs::exists(tree.root() / "contact/Units/toy_movements.png"));
}

TEST(Rig, PartsAreCentredOnTheirJoint) {
    ArtTree tree;
    writeRig(tree);
    ASSERT_TRUE(tree.bake().errors.empty());
    std::string plist = tree.read("Units/toy0.plist");
    // The arm hangs 20 points below its joint: its picture is 40 points high, centred on the joint.
    auto at = plist.find("<key>toy/arm.png</key>");
    ASSERT_NE(at, std::string::npos);
    // The source size counts two pixels to a point: 40 points become 80. The same scale holds for
    // the offset, where the arm's middle, 10 points below the joint, is -20.
    EXPECT_NE(plist.find("<key>sourceHeight</key><integer>80</integer>", at), std::string::npos);
    EXPECT_NE(plist.find("<key>offsetY</key><real>-20</real>", at), std::string::npos);
}

TEST(Rig, ARigReplacesOrAddsTracksOfItsPlanInItsOwnFrames) {
    ArtTree tree;
    // The arm throws what it holds: the rig's own arm track replaces the plan's, a track of the stone is
    // added (it leaves the hand at the blow and is back for the next pass), and the plan's optional track
    // of a bone this rig lacks is left out.
    std::string motion = std::string(kMotion) +
                         "movement skill_attack 30 loop\n  arm: 0 | 15 rot=90 | 30\n"
                         "  elbow?: 0 | 15 rot=40 | 30\n";
    // The frames here run to 60, the stretched length, not to the plan's 30. The stone's `show=-1`
    // hides it from the blow at 40 until the last key brings it back.
    std::string rig = std::string(kRig) + R"(bone stone parent=arm pos=0,-20 show=arm z=4
track normal_attack arm: 0 ~quadIn | 30 rot=-120 ~backOut | 40 rot=30 | 60
track normal_attack stone: 0 | 40 show=-1 | 59 show=-1 | 60
)";
    writeRig(tree, motion, rig);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    Json baked = Json::parse(tree.read("Units/toy.ExportJson"));
    const Json& attack = baked["movements"][1];
    const Json& arm = attack["bones"]["arm"];
    ASSERT_EQ(arm.size(), 4u);
    EXPECT_EQ(arm[1]["frame"], 30) << "a rig's frames are not stretched again";
    // The resting turn of 10 is added to a rig's own track too: -120 becomes -110, and 30 becomes
    // 40 at the next key.
    EXPECT_EQ(arm[1]["rotation"], -110);
    EXPECT_EQ(arm[2]["rotation"], 40);
    const Json& stone = attack["bones"]["stone"];
    ASSERT_EQ(stone.size(), 4u);
    EXPECT_EQ(stone[0]["display"], 0);
    EXPECT_EQ(stone[1]["frame"], 40);
    EXPECT_EQ(stone[1]["display"], -1) << "hidden from the release, the event's frame";
    EXPECT_EQ(stone[3]["display"], 0);
    EXPECT_EQ(attack["events"][1]["frame"], 40);
    EXPECT_FALSE(baked["movements"][3]["bones"].contains("elbow"));

    // A rig that has the bone gets the optional track.
    writeRig(tree, motion, rig + "bone elbow parent=arm pos=0,-10 show=arm z=3\n");
    result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    baked = Json::parse(tree.read("Units/toy.ExportJson"));
    // The elbow has no resting turn, so the track's 40 comes through unchanged.
    EXPECT_EQ(baked["movements"][3]["bones"]["elbow"][1]["rotation"], 40);
}

TEST(Rig, ADrawOrderTrackPassesABoneBehindAndBackThroughATwin) {
    ArtTree tree;
    std::string motion = std::string(kMotion) +
                         "movement skill_attack 30 loop\n"
                         "  arm: 0 | 10 rot=90 z=1 | 20 rot=180 z=1 | 30\n";
    writeRig(tree, motion);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    Json baked = Json::parse(tree.read("Units/toy.ExportJson"));
    // The twin is added after the rig's own three bones.
    const Json& twin = baked["bones"][3];
    EXPECT_EQ(twin["name"], "arm@z1");
    EXPECT_EQ(twin["parent"], "arm");
    EXPECT_EQ(twin["z"], 1);
    EXPECT_EQ(twin["displays"], Json::array({"toy/arm.png"}));
    EXPECT_EQ(twin["display"], -1) << "the twin shows nothing at rest";
    // Without a position of its own the twin sits on its parent's joint, so it follows the arm's
    // movement without keys for it.
    EXPECT_FALSE(twin.contains("x"));

    const Json& skill = baked["movements"][3];
    std::vector<int> arm, behind;
    for (const auto& k : skill["bones"]["arm"]) arm.push_back(k["display"]);
    for (const auto& k : skill["bones"]["arm@z1"]) behind.push_back(k["display"]);
    // The keys are at frames 0, 10, 20 and 30. At the middle two, where z=1 applies, the arm hides
    // and the twin shows; the two lists must be opposites, or the picture would be doubled or
    // missing.
    EXPECT_EQ(arm, (std::vector<int>{0, -1, -1, 0}));
    EXPECT_EQ(behind, (std::vector<int>{-1, 0, 0, -1}));
    EXPECT_EQ(skill["bones"]["arm"][2]["rotation"], 190) << "the bone still turns while its twin shows";
    // The change of order is carried by the switch of displays, so no z remains in the keys.
    EXPECT_FALSE(skill["bones"]["arm"][1].contains("z"));
    EXPECT_FALSE(baked["movements"][1]["bones"].contains("arm@z1")) << "other movements keep the order";
}

TEST(Rig, APlantedFootStaysWhereItStandsWhileTheHipsMove) {
    ArtTree tree;
    // The hips move 10 forward and back; the leg (20 long, its foot at 0,-20) turns so the foot stays put.
    std::string motion = std::string(kMotion) + "movement skill_attack 20 loop\n  body: 0 | 10 x=10 | 20\n";
    // The leg has no pos, so its joint is the body's origin and moves with the hips.
    std::string rig = std::string(kRig) + "bone leg parent=body show=arm z=1\nplant skill_attack leg 0,-20\n";
    writeRig(tree, motion, rig);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    Json baked = Json::parse(tree.read("Units/toy.ExportJson"));
    const Json& leg = baked["movements"][3]["bones"]["leg"];
    ASSERT_EQ(leg.size(), 11u) << "a key every second frame";
    EXPECT_EQ(leg[5]["frame"], 10);
    // The foot lies 10 behind the hips and 20 below: the leg turns clockwise by atan(10 / 20).
    EXPECT_NEAR(leg[5]["rotation"].get<double>(), 26.565, 0.001);
    // Key 3 is frame 6, where the hips have moved 6 of their 10 points: atan(6 / 20) is about 16.7
    // degrees. This checks a key between the ones the plan wrote.
    EXPECT_NEAR(leg[3]["rotation"].get<double>(), std::atan(6.0 / 20) * 180 / 3.14159265358979, 0.001);
    EXPECT_FALSE(leg[0].contains("rotation")) << "at rest the leg is at rest";

    writeRig(tree, motion, std::string(kRig) + "plant skill_attack shin 0,-20\n");
    expectError(tree.bake(), tree, "rigs/Units/toy.rig", 8, "no bone 'shin'");
}

TEST(Rig, AReachingHandHoldsItsPointWhileTheTargetMoves) {
    ArtTree tree;
    // A two-bone arm (20 + 20) from the hips holds on to a stick that moves 10 forward and back; it is
    // written bent the other way at the elbow, which the solver keeps.
    std::string motion = std::string(kMotion) +
                         "movement skill_attack 20 loop\n  stick?: 0 | 10 x=10 | 20\n" +
                         "  fore?: 0 rot=-40 z=5 | 20 rot=-40\n";
    // The shoulder is at the body's origin and the stick at 15,-10. The distance to it is about 18
    // at frame 0 and 27 at frame 10, within the arm's full 40, so the hand can meet the point
    // exactly.
    std::string rig =
        std::string(kRig) +
        "bone upper parent=body show=arm z=1\nbone fore parent=upper pos=0,-20 show=arm z=1\n"
        "bone stick parent=body pos=15,-10 show=arm z=4\nreach skill_attack fore 0,-20 stick 0,0\n";
    writeRig(tree, motion, rig);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    Json baked = Json::parse(tree.read("Units/toy.ExportJson"));
    const Json& bones = baked["movements"][3]["bones"];
    ASSERT_EQ(bones["fore"].size(), 21u) << "a key every frame";
    constexpr double kRad = 3.14159265358979 / 180;
    // With a key on each frame the frame number is also the index. A zero turn may be left out of
    // a key, hence the default of 0.0.
    for (int frame : {0, 10}) {
        // Clockwise turns: a bone hanging down at (0,-20) turned by r lies at (-20 sin r, -20 cos r).
        double up = bones["upper"][frame].value("rotation", 0.0) * kRad;
        // The forearm's turn is relative to the upper arm, so the two are summed before the hand's
        // place is worked out.
        double fore = up + bones["fore"][frame].value("rotation", 0.0) * kRad;
        double handX = -20 * std::sin(up) - 20 * std::sin(fore),
               handY = -20 * std::cos(up) - 20 * std::cos(fore);
        EXPECT_NEAR(handX, 15 + frame, 0.01) << frame;
        EXPECT_NEAR(handY, -10, 0.01) << frame;
        // Two bends of the elbow reach the same point; the sign shows that the one written as
        // rot=-40 was chosen.
        EXPECT_LT(bones["fore"][frame].value("rotation", 0.0), 0) << "the elbow bends as written, " << frame;
    }
    // The forearm rests at z=1, so its z=5 calls for a twin, even though the solver has rewritten
    // the track's turns.
    EXPECT_TRUE(bones.contains("fore@z5")) << "the order written in the arm's track holds";

    // The stick and the forearm are marked optional with `?` in the motion, so this rig, which
    // lacks both, fails on the missing shin and not on those tracks.
    writeRig(tree, motion, std::string(kRig) + "reach skill_attack shin 0,-20 arm 0,0\n");
    expectError(tree.bake(), tree, "rigs/Units/toy.rig", 8, "no bone 'shin'");
}

TEST(Rig, BrokenRigsAndMotionsNameTheLine) {
    struct Case {
        std::string motion, rig, file;
        int line;
        const char* message;
    };
    // Four lines that bake with a plan using just the body; a case that appends to it or breaks
    // the plan changes one thing.
    const std::string plain =
        "parts toy.svg\nmotion plan.motion\nbone toy_yinying show=shadow\nbone body show=torso\n";
    std::vector<Case> cases = {
        {"movement idle 10 loop\n  leg: 0 | 10\n", plain, "rigs/plan.motion", 1,
         "bone 'leg', which rig 'toy' lacks"},
        {"movement idle 10 loop\n  body: 5 | 2\n", plain, "rigs/plan.motion", 2, "increasing frame order"},
        {"movement idle 10 loop\n  body: 0 ~wobble | 10\n", plain, "rigs/plan.motion", 2,
         "no easing 'wobble'"},
        {"movement idle 10 loop\n  body: 0 | 12\n", plain, "rigs/plan.motion", 2, "outside the movement"},
        {"movement idle 10 loop\n  body: 0 size=2\n", plain, "rigs/plan.motion", 2, "is not one of"},
        {kMotion, "parts toy.svg\nmotion plan.motion\nbone a show=leg\n", "rigs/Units/toy.rig", 0, "lacks"},
        {"movement idle 10 loop\n", plain + "length walk 1\n", "rigs/Units/toy.rig", 0, "no movement 'walk'"},
        {kMotion, "parts toy.svg\nmotion plan.motion\nbone a parent=b\n", "rigs/Units/toy.rig", 3,
         "not a bone above"},
        {kMotion, "parts toy.svg\nmotion plan.motion\nbone a\nbone a\n", "rigs/Units/toy.rig", 4,
         "defined twice"},
        {kMotion, std::string(kRig) + "track skill_attack arm: 0 | 10\n", "rigs/Units/toy.rig", 8,
         "no movement 'skill_attack'"},
        {kMotion, std::string(kRig) + "track normal_attack leg: 0 | 10\n", "rigs/Units/toy.rig", 8,
         "bone 'leg', which the rig lacks"},
        {kMotion, std::string(kRig) + "track normal_attack arm: 0 | 61\n", "rigs/Units/toy.rig", 8,
         "outside the movement's 0..60"},
        {kMotion, std::string(kRig) + "track normal_attack arm: 9 | 3\n", "rigs/Units/toy.rig", 8,
         "increasing frame order"},
    };
    // Each case gets its own tree, so nothing written or baked for one can affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.motion + c.rig);
        ArtTree tree;
        writeRig(tree, c.motion, c.rig);
        expectError(tree.bake(), tree, c.file, c.line, c.message);
    }
}

}  // namespace
}  // namespace bake::testing
