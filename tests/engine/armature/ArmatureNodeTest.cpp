/*
 * Checks where an armature and its bones are placed, what they draw and what is reported for
 * unknown names. Placement is compared with the rig's own numbers, worked out by hand. Drawing is
 * checked by reading single pixels of a rendered frame and by counting quads, one for each bone
 * that shows something. Pixel positions are scene positions with y pointing up, so the armature's
 * position plus a point in the rig gives the pixel to look at.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "engine/core/Diagnostics.h"
#include "engine/render/Renderer.h"

namespace armaturetest {
namespace {

using namespace eng;

class ArmatureNode : public ArmatureTest {
  protected:
    void SetUp() override {
        ArmatureTest::SetUp();
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(writeHero()));
    }
};

// Compares within a thousandth, because scaling and turning leave small rounding errors in the
// coordinates.
void expectNear(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(ArmatureNode, SizeAnchorAndBonesAreValidRightAfterCreation) {
    Armature* hero = Armature::create("hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->getArmatureName(), "hero");
    // The rest box: x -12 .. 15, y -3 .. 30; the rig's origin is the first anchor.
    EXPECT_EQ(hero->getContentSize(), (Size{27, 33}));
    // The origin lies 12 right of and 3 above the box's lower left corner; divided by the size 27
    // x 33, that is the anchor.
    expectNear(hero->getRigOrigin(), {12, 3}, "origin");
    expectNear(hero->getAnchorPoint(), {12.0f / 27, 3.0f / 33}, "anchor");
    ASSERT_TRUE(hero->getBone("arm"));
    EXPECT_EQ(hero->getBone("ghost"), nullptr);
    EXPECT_EQ(hero->getBone("arm")->getParentBone(), hero->getBone("body"));
    expectNear(hero->getBone("body")->getPosition(), {0, 15}, "body");
    expectNear(hero->getBone("arm")->getPosition(), {10, 20}, "arm");
    EXPECT_EQ(hero->getBone("arm")->getDisplayRenderNode()->getContentSize(), (Size{10, 4}));

    hero->setPosition(30, 20);
    // The arm rests at (10, 20) from the origin, so with the armature at (30, 20) it lands on (40,
    // 40).
    expectNear(hero->getBone("arm")->getWorldPosition(), {40, 40}, "placed at its origin");
    hero->setScale(0.5f);
    // Half of (10, 20) is (5, 10), added to the same position.
    expectNear(hero->getBone("arm")->getWorldPosition(), {35, 30}, "scaled about its origin");
    hero->setScale(1);
    hero->setRotationSkewY(180);
    // A half turn about the vertical axis negates x alone: 30 - 10 = 20, with y unchanged.
    expectNear(hero->getBone("arm")->getWorldPosition(), {20, 40}, "mirrored");

    hero->getAnimation()->play("idle");
    // Five frames into "idle" the body has moved, yet the size must not follow it.
    hero->getAnimation()->update(0.5f);
    EXPECT_EQ(hero->getContentSize(), (Size{27, 33})) << "the size stays that of the rest pose";
}

TEST_F(ArmatureNode, PlainChildrenLiveInTheScaledMirroredSpace) {
    Armature* hero = Armature::create("hero");
    scene->addChild(hero);
    hero->setPosition(30, 20);
    hero->setScale(0.5f, 2);
    hero->setRotationSkewY(180);
    Node* child = Node::create();
    Bone* arm = hero->getBone("arm");
    // The child is added to the armature, not to the bone, so the arm's origin has to be converted
    // to the space in which the armature's children are placed.
    child->setPosition(arm->convertToArmatureSpace({}));
    hero->addChild(child);
    expectNear(child->convertToWorldSpace({}), arm->getWorldPosition(), "child on the arm");
    // Scaling (10, 20) by (0.5, 2) gives (5, 40), and mirroring makes x negative, so the arm is at
    // (25, 60).
    expectNear(arm->getWorldPosition(), {30 - 5, 20 + 40}, "arm");
}

TEST_F(ArmatureNode, DrawsEveryBoneInZOrderInOneDrawCall) {
    Armature* hero = Armature::create("hero");
    hero->setPosition(30, 20);
    scene->addChild(hero);
    Image image = drawFrame(scene);
    EXPECT_EQ(renderer().getDrawCalls(), 1);
    EXPECT_EQ(renderer().getQuadCount(), 3u);
    EXPECT_TRUE(near(pixel(image, 30, 18), {0, 0, 255, 255})) << pixel(image, 30, 18) << " shadow";
    EXPECT_TRUE(near(pixel(image, 25, 30), {255, 0, 0, 255})) << pixel(image, 25, 30) << " body";
    // At (7, 20) in the rig the arm and the body overlap, and the arm's green must win. The next
    // pixel, at (14, 20), is covered by the arm alone.
    EXPECT_TRUE(near(pixel(image, 37, 40), {0, 255, 0, 255})) << pixel(image, 37, 40) << " arm above body";
    EXPECT_TRUE(near(pixel(image, 44, 40), {0, 255, 0, 255})) << pixel(image, 44, 40) << " arm";
    // This is y 35 in the rig, above the rest box that ends at 30, so the background shows.
    EXPECT_TRUE(near(pixel(image, 30, 55), {0, 0, 0, 255})) << pixel(image, 30, 55) << " above the figure";

    // Mid-attack the arm points nearly straight down (turned clockwise about its origin), in its second
    // display.
    hero->getAnimation()->play("attack");
    // 0.32 s is frame 3.2, inside the swing and clear of any whole frame.
    hero->getAnimation()->update(0.32f);
    image = drawFrame(scene);
    EXPECT_TRUE(near(pixel(image, 44, 40), {0, 0, 0, 255})) << pixel(image, 44, 40);
    // Three below the arm's origin at (40, 40). Yellow rather than green shows that the second
    // display is in use.
    EXPECT_TRUE(near(pixel(image, 40, 37), {255, 255, 0, 255})) << pixel(image, 40, 37);
    // The streamed message is evaluated only if the check fails, so `front()` is not called on an
    // empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(ArmatureNode, FramesAreDrawnUprightAndTurnWithTheirBone) {
    // The halves differ in colour so that a frame drawn upside down would be noticed.
    writeAtlas("rigs/flag", {{"flag/cloth.png", 10, 10, {255, 0, 0, 255}, {255, 255, 255, 255}}});
    // Only the pole has a key, so the cloth can turn only by following its parent bone.
    writeText("rigs/flag.ExportJson",
              R"({"armature": "flag", "atlases": [{"plist": "flag.plist", "image": "flag.png"}],
        "bones": [{"name": "pole"}, {"name": "cloth", "parent": "pole", "displays": ["flag/cloth.png"]}],
        "movements": [{"name": "turn", "duration": 1, "bones": {"pole": [{"frame": 0, "rotation": 90}]}}]})");
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("rigs/flag.ExportJson"));
    Armature* flag = Armature::create("flag");
    flag->setPosition(32, 32);
    scene->addChild(flag);
    Image image = drawFrame(scene);
    EXPECT_TRUE(near(pixel(image, 32, 35), {255, 255, 255, 255})) << pixel(image, 32, 35) << " white on top";
    EXPECT_TRUE(near(pixel(image, 32, 28), {255, 0, 0, 255})) << pixel(image, 32, 28) << " red below";
    flag->getAnimation()->play("turn");
    // No update is needed after `play`: the pose of frame 0 shows at once. Turning clockwise by 90
    // degrees takes the point 3 above the centre to 3 right of it.
    image = drawFrame(scene);
    EXPECT_TRUE(near(pixel(image, 35, 32), {255, 255, 255, 255}))
        << pixel(image, 35, 32) << " top turned right";
    EXPECT_TRUE(near(pixel(image, 28, 32), {255, 0, 0, 255})) << pixel(image, 28, 32);
}

TEST_F(ArmatureNode, ColourAndOpacityReachTheBones) {
    Armature* hero = Armature::create("hero");
    hero->setPosition(30, 20);
    scene->addChild(hero);
    hero->setColor({0, 255, 255});
    Image image = drawFrame(scene);
    // Colours multiply channel by channel: red (255, 0, 0) times (0, 255, 255) is black, while the
    // green arm keeps its colour.
    EXPECT_TRUE(near(pixel(image, 25, 30), {0, 0, 0, 255})) << pixel(image, 25, 30) << " red body, no red";
    EXPECT_TRUE(near(pixel(image, 44, 40), {0, 255, 0, 255})) << pixel(image, 44, 40);
    hero->setColor({255, 255, 255});
    hero->setOpacity(128);
    image = drawFrame(scene);
    // 255 * 128 / 255 is 128 over black; the tolerance of 4 allows for rounding in blending.
    EXPECT_TRUE(near(pixel(image, 25, 30), {128, 0, 0, 255}, 4))
        << pixel(image, 25, 30) << " half over black";
    hero->setOpacity(0);
    drawFrame(scene);
    // A fully transparent armature submits no quads at all, rather than invisible ones.
    EXPECT_EQ(renderer().getQuadCount(), 0u);
}

TEST_F(ArmatureNode, AHiddenDisplayStaysHiddenWhileMovementsPlay) {
    Armature* hero = Armature::create("hero");
    hero->setPosition(30, 20);
    scene->addChild(hero);
    DisplayManager* display = hero->getBone("arm")->getDisplayManager();
    // Hides the arm through its display manager, apart from the display that a movement selects. A
    // movement that changes the display must not bring the arm back.
    display->setVisible(false);
    for (const char* movement : {"attack", "idle", "attack"}) {
        hero->getAnimation()->play(movement);
        // Eight steps are 0.8 s, which covers the whole 0.6 s attack and the frame it holds
        // afterwards.
        for (int i = 0; i < 8; ++i) {
            hero->getAnimation()->update(0.1f);
            drawFrame(scene);
            ASSERT_EQ(renderer().getQuadCount(), 2u) << movement << " step " << i;
        }
    }
    EXPECT_EQ(hero->getBone("arm")->getDisplayManager()->getCurrentDisplayIndex(), 0)
        << "the movement still chooses the display";
    display->setVisible(true);
    drawFrame(scene);
    EXPECT_EQ(renderer().getQuadCount(), 3u);
}

TEST_F(ArmatureNode, UnknownRigsMovementsAndFramesAreReportedWithoutCrashing) {
    Armature* ghost = Armature::create("ghost");
    ASSERT_TRUE(ghost) << "an empty armature keeps game code going";
    EXPECT_EQ(ghost->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(ghost->getBone("body"), nullptr);
    ghost->getAnimation()->play("idle");
    EXPECT_EQ(ghost->getAnimation()->getCurrentMovementID(), "");

    Armature* hero = Armature::create("hero");
    hero->getAnimation()->play("idle");
    hero->getAnimation()->play("dance");
    // The rig has four movements, so index 9 is out of range.
    hero->getAnimation()->playWithIndex(9);
    EXPECT_EQ(hero->getAnimation()->getCurrentMovementID(), "idle") << "an unknown movement changes nothing";

    // Reuses the hero's atlas. Display 0 names a frame that exists, display 1 one that does not,
    // and "swap" selects display 1 from frame 0 on.
    writeText("rigs/odd.ExportJson",
              R"({"armature": "odd", "atlases": [{"plist": "hero.plist", "image": "hero.png"}],
        "bones": [{"name": "b", "displays": ["hero/body.png", "hero/none.png"]}],
        "movements": [{"name": "swap", "duration": 2, "bones": {"b": [{"frame": 0, "display": 1}]}}]})");
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("rigs/odd.ExportJson"));
    Armature* odd = Armature::create("odd");
    odd->getAnimation()->play("swap");
    scene->addChild(odd);
    drawFrame(scene);
    EXPECT_EQ(renderer().getQuadCount(), 0u) << "a missing frame draws nothing";

    const std::string missing = "missing:";
    // The reports must come in the order of the calls above, one for each failure; a movement
    // asked for by index is named by "#" and that index.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           missing + std::string(assetKindName(AssetKind::Armature)) + ":ghost",
                           missing + std::string(assetKindName(AssetKind::Movement)) + ":ghost: idle",
                           missing + std::string(assetKindName(AssetKind::Movement)) + ":hero: dance",
                           missing + std::string(assetKindName(AssetKind::Movement)) + ":hero: #9",
                           missing + std::string(assetKindName(AssetKind::Frame)) + ":hero/none.png",
                       }));
}

}  // namespace
}  // namespace armaturetest
