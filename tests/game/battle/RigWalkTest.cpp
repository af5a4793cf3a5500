// Feet that do not slide: every kind that walks in a lane walks there as the battle walks it, on its baked
// rig at the battle's scale and moved by the lane at its own speed, and each foot, hoof or wheel is followed
// on the screen frame by frame. A foot on the ground stays where it was put down until it lifts; a wheel
// turns as far as the ground it rolls over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "battle/Lane.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/core/Ref.h"
#include "game/battle/LaneBattleFixture.h"

namespace {

// How far, in screen points, a planted foot may drift while it is down. A boot is about 18 points long at
// the battle's scale and stands for a third of a second or more: 2 points is a ninth of the boot, a creep of
// a few points a second under a figure that itself marches at 35 to 80, which the eye does not follow,
// while a skate of half a boot shows at once.
constexpr float kSlideTolerance = 2.0f;
// How much above its lowest a foot still counts as down, screen points: the sole rocks from heel to toe.
constexpr float kDownBand = 1.0f;
// A foot whose lowest point stays this far above the ground line rides (a driver in his car): it is not
// walked on.
constexpr float kGroundBand = 4.0f;
// A wheel's rim may run this much faster or slower than the ground it rolls over: the radius is read from
// the wheel's picture, whose outline and iron tyre lie a little outside the rim that rolls.
constexpr float kRollTolerance = 0.12f;

class RigWalk : public battletest::LaneBattleTest {
  protected:
    RigWalk() : LaneBattleTest(kSheets) {}
    void TearDown() override {
        battletest::unloadRigs(rigs_);
        LaneBattleTest::TearDown();
    }
    static constexpr const char* kSheets[] = {"UnitArmature/Debuff_BeAttacked.plist"};
    std::vector<std::string> rigs_;
};

/// A bone that touches the ground as the figure walks: the lowest bone of a leg (no leg hangs from it), or
/// a wheel.
bool isLegEnd(const eng::Armature& body, const eng::Bone& bone) {
    const std::string& name = bone.getName();
    if (!name.starts_with("leg_") || name == "leg_rider" || name.find("@z") != std::string::npos)
        return false;
    for (const auto& other : body.getBones())
        if (other->getParentBone() == &bone && other->getName().starts_with("leg_"))
            return false;
    return true;
}

bool isWheel(const eng::Bone& bone) {
    const std::string& name = bone.getName();
    return name.starts_with("wheel") && name.find("@z") == std::string::npos;
}

struct Track {
    const eng::Bone* bone;
    eng::Vec2 sole;  // the bottom of its picture, in the bone's space
    std::vector<eng::Vec2> trail;
    std::vector<float> turn;  // degrees, clockwise, on the screen
};

/// The widest drift of the foot while it is down, over the runs of frames in which it is; 0 when it never
/// touches the ground.
float worstSlide(const Track& track, float ground, bool& walksOnGround) {
    float lowest = 1e9f;
    for (eng::Vec2 at : track.trail) lowest = std::min(lowest, at.y);
    walksOnGround = lowest <= ground + kGroundBand;
    if (!walksOnGround)
        return 0;
    float worst = 0;
    float from = 0, to = 0;
    bool down = false;
    for (eng::Vec2 at : track.trail) {
        if (at.y <= lowest + kDownBand) {
            if (!down)
                from = to = at.x;
            from = std::min(from, at.x), to = std::max(to, at.x);
            down = true;
            worst = std::max(worst, to - from);
        } else {
            down = false;
        }
    }
    return worst;
}

TEST_F(RigWalk, PlantedFeetStayPutAndWheelsRollAsTheLaneMovesThem) {
    constexpr float dt = kFrame;
    std::string summary;
    for (int slot = 0; slot < Unit::kSlotCount; ++slot) {
        const std::string file = Unit::ARMATURE_FILE[static_cast<size_t>(slot)];
        const int camp = slot / Unit::kKindsPerCamp, index = slot % Unit::kKindsPerCamp;
        if (file.empty())
            continue;
        SCOPED_TRACE(file);
        eng::Ref<Unit> unit(Unit::createUnit(camp, index, false, 1, 1, 0));
        // The dragon flies over the lane, and the pumpkin is never sent into one: it only idles on its card.
        if (unit->isDragon() || file.ends_with("nanguadonghua1"))
            continue;
        battletest::loadRig(camp, index, rigs_);
        // A lane of its own, so that no kind walks into the one before it.
        field->removeChild(lane);
        lane = Lane::create(0);
        field->addChild(lane);
        unit->loadUnitArmature(false);
        ASSERT_TRUE(unit->body);
        unit->body->setScale(Card::UNIT_ARMATURE_SCALE[static_cast<size_t>(slot)]);
        unit->mode = 1;
        lane->createUnitInLane(Lane::UNIT_TYPE_MINE, unit, false, eng::Vec2{200, 150});
        unit->requestedState = Unit::UNIT_STATE_WALK;

        eng::Armature& body = *unit->body;
        const eng::MovementData* walk = body.getArmatureData()->findMovement("walk");
        ASSERT_TRUE(walk);
        std::vector<Track> feet, wheels;
        for (const auto& bone : body.getBones()) {
            const bool leg = isLegEnd(body, *bone), wheel = isWheel(*bone);
            if ((!leg && !wheel) || !bone->getDisplayRenderNode())
                continue;
            const eng::Rect shape = bone->getDisplayRenderNode()->getLocalRect();
            (leg ? feet : wheels)
                .push_back({bone.get(), eng::Vec2{shape.getMidX(), shape.getMinY()}, {}, {}});
        }
        ASSERT_FALSE(feet.empty() && wheels.empty()) << "nothing of it touches the ground";

        // The lane moves the unit and the director plays its rig, frame by frame at 60 frames a second;
        // the blend into the walk is let pass, then two whole strides are followed.
        const int blend = walk->blendFrames + 2, stride = walk->duration;
        std::vector<float> unitX;
        float ground = 0;
        for (int frame = 0; frame < blend + 2 * stride; ++frame) {
            lane->onUpdate(dt);
            frames(1);
            ASSERT_EQ(unit->shownState, Unit::UNIT_STATE_WALK);
            if (frame < blend)
                continue;
            unitX.push_back(unit->getPositionX());
            ground = unit->body->convertToWorldSpace(body.getRigOrigin()).y;
            for (Track& t : feet) t.trail.push_back(t.bone->convertToWorldSpace(t.sole));
            for (Track& t : wheels) {
                eng::Vec2 centre = t.bone->convertToWorldSpace({}),
                          right = t.bone->convertToWorldSpace({1, 0});
                t.trail.push_back(centre);
                t.turn.push_back(-std::atan2(right.y - centre.y, right.x - centre.x) * 180 /
                                 std::numbers::pi_v<float>);
            }
        }
        const float travelled = unitX.back() - unitX.front();
        const float speed = static_cast<float>(unit->getSpeed());
        EXPECT_NEAR(travelled, speed * dt * static_cast<float>(unitX.size() - 1), 1) << "the lane moves it";

        char line[160];
        float worst = 0;
        std::string worstFoot = "-";
        for (const Track& t : feet) {
            bool onGround = false;
            float slide = worstSlide(t, ground, onGround);
            if (onGround && slide >= worst)
                worst = slide, worstFoot = t.bone->getName();
            EXPECT_LE(slide, kSlideTolerance)
                << t.bone->getName() << " slides " << slide << " points while down";
        }
        std::snprintf(line, sizeof line, "%-58s speed %3.0f  worst slide %5.2f pt (%s)", file.c_str(), speed,
                      worst, worstFoot.c_str());
        summary += line;
        for (const Track& t : wheels) {
            // The rim's speed against the ground's. A wheel's movement may end at a turn that looks as its
            // start (a spoke further on) and jump back there: the typical turn of a frame is its rate.
            std::vector<float> steps;
            for (size_t f = 1; f < t.turn.size(); ++f)
                steps.push_back(std::fmod(t.turn[f] - t.turn[f - 1] + 540.0f, 360.0f) - 180.0f);
            std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
            const float turned = steps[steps.size() / 2] * static_cast<float>(steps.size());
            const float radius = t.bone->getDisplayRenderNode()->getLocalRect().size.height / 2 *
                                 Card::UNIT_ARMATURE_SCALE[static_cast<size_t>(slot)];
            const float rim = turned * std::numbers::pi_v<float> / 180 * radius;
            const float ratio = rim / travelled;
            std::snprintf(line, sizeof line, "  %s rim/ground %.2f", t.bone->getName().c_str(), ratio);
            summary += line;
            EXPECT_NEAR(ratio, 1, kRollTolerance) << t.bone->getName() << " turns " << turned << " degrees";
        }
        summary += "\n";
    }
    std::printf("%s", summary.c_str());
}

}  // namespace
