// The units' rigs as the fight plays them: every kind's file, its shadow bone, the lengths of its attacks
// and how many blows each deals, read back by the engine's parser from a bake of the repository's rigs.
#include <algorithm>
#include <cmath>
#include <map>

#include "BakeTest.h"
#include "Raster.h"
#include "engine/armature/ArmatureData.h"
#include "engine/io/FileUtils.h"

#ifndef MARVOLT_ART
#error "MARVOLT_ART names the art folder"
#endif

namespace bake::testing {
namespace {

struct Kind {
    const char* path;    // the armature path the game loads, without ".ExportJson"
    const char* shadow;  // the bone the figure stands on
    double normal, skill;
    int normalBlows, skillBlows;
    float shadowY =
        0;  // the pumpkin stands on a shadow 100 below its origin, the dragon flies 200 above its own
};

// Lengths in seconds are the arena's waits; blows are damage events.
const Kind kKinds[] = {
    {"UnitArmature/Foot/SwordMan/jianshi", "jianshi_yinying", 0.8125, 1, 1, 1},
    {"UnitArmature/Foot/TwoHanded/shuangshoujianshi", "shuangshoujianshi_yinying", 0.786, 1.143, 1, 1},
    {"UnitArmature/Foot/PikeMan/changqiangbing", "changqiangbing_yinying", 0.625, 1.714, 1, 3},
    {"UnitArmature/Foot/Monk/senglv", "senglv_yinying", 1, 2.6, 1, 1},
    {"UnitArmature/Foot/Samurai/ribenwushi", "ribenwushi_yinying", 1, 1.615, 1, 3},
    {"UnitArmature/Foot/Berserk/weijingkuangzhanshi", "weijingkuangzhanshi_yinying", 0.857, 1, 1, 1},
    {"UnitArmature/Foot/Militia/minbing", "minbing_yinying", 0.62, 1, 1, 1},
    {"UnitArmature/Shooter/CrossBowMan/nubing", "nubing_yinying", 0.69, 0.923, 1, 1},
    {"UnitArmature/Shooter/Skirmisher/zhimaobing", "zhimaobing_yinying", 1, 1.154, 1, 1},
    {"UnitArmature/Shooter/Archer/gongjianshou", "gongjianshou_yinying", 1.3, 1.36, 1, 1},
    {"UnitArmature/Shooter/Musketeer/xibanyahuoqiangshou", "xibanyahuoqiangshou_yinying", 0.857, 1.214, 1, 1},
    {"UnitArmature/Shooter/Grenadier/zhidanbing", "zhidanbing_yinying", 1, 1.17, 1, 1},
    {"UnitArmature/Shooter/Zhuge/zhugenu", "zhugenu_yinying", 1.417, 2.06, 3, 6},
    {"UnitArmature/Rider/Cavalry/qingqibing", "qingqibing_yinying", 0.857, 1.545, 1, 1},
    {"UnitArmature/Rider/Knight/zhongjiaqibing", "zhongjiaqibing_yinying", 1, 1.57, 1, 1},
    // Two riders stand on bones named otherwise than their figures.
    {"UnitArmature/Rider/CavalryArcher/qibingsheshou", "qingqibing_yinying", 1.154, 1.31, 1, 1},
    {"UnitArmature/Rider/CavalryMusketeer/qingqihuoqiangshou", "qingqihuoqiangbing_yinying", 1, 1.58, 1, 3},
    {"UnitArmature/Rider/Camel/bosiluotuobing", "bosiluotuobing_yinying", 1.154, 2.6, 1, 1},
    {"UnitArmature/Rider/WarElephant/zhanxiang", "zhanxiang_yinying", 1, 1.385, 1, 1},
    {"UnitArmature/Rider/Dragon/Dragon", "long-yinying", 2.5, 2.5, 1, 2,
     -200},  // it flies 200 above its shadow
    {"UnitArmature/Foot/nanguadonghua/nanguadonghua1", "nanguayy", 1, 1, 1, 1, -100},
    {"UnitArmature/Chariot/WarChariot/lunzibing", "lunzibing_yinying", 1.31, 1.46, 1, 1},
    {"UnitArmature/Chariot/Scorpion/nuche", "nuche_yinying", 1, 1.286, 1, 1},
    {"UnitArmature/Chariot/Cannon/xiaopao", "xiaopao_yinying", 0.69, 1, 1, 1},
    {"UnitArmature/Chariot/Mangonel/toushiche", "toushiche_yinying", 1, 1.33, 1, 1},
    {"UnitArmature/Chariot/SiegeRam/gongchengchui", "gongchengchui_yinying", 1.1, 1.1, 1, 1},
    {"UnitArmature/Chariot/KoreaChariot/gaolizhanche", "gaolizhanche_yinying", 0.93, 1, 1, 1},
};

class UnitRigs : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tree_ = new ArtTree;
        tree_->copyRigs(MARVOLT_ART);
        Result result = tree_->bake();
        errors_ = new std::vector<std::string>(result.errors);
    }
    static void TearDownTestSuite() {
        delete errors_;
        delete tree_;
    }
    static ArtTree* tree_;
    static std::vector<std::string>* errors_;
};
ArtTree* UnitRigs::tree_ = nullptr;
std::vector<std::string>* UnitRigs::errors_ = nullptr;

int count(const eng::MovementData& movement, const std::string& event) {
    int n = 0;
    for (const auto& e : movement.events) n += e.name == event;
    return n;
}

TEST_F(UnitRigs, EveryKindBakesWithItsShadowLengthsAndBlows) {
    ASSERT_TRUE(errors_->empty()) << (*errors_)[0];
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.path);
        std::string file = std::string(kind.path) + ".ExportJson";
        ASSERT_TRUE(tree_->has(file));
        std::string error;
        auto rig = eng::parseArmatureData(tree_->read(file), file, error);
        ASSERT_TRUE(rig) << error;
        EXPECT_EQ(rig->name, fs::path(kind.path).filename().string());

        // Effects and menus place by the origin: the shadow bone is a root there, showing the shadow.
        int shadow = rig->findBone(kind.shadow);
        ASSERT_GE(shadow, 0);
        const auto& bone = rig->bones[static_cast<size_t>(shadow)];
        EXPECT_EQ(bone.parent, -1);
        EXPECT_FLOAT_EQ(bone.rest.transform.x, 0);
        EXPECT_FLOAT_EQ(bone.rest.transform.y, kind.shadowY);
        ASSERT_EQ(bone.displays.size(), 1u);
        EXPECT_NE(bone.displays[0].find("shadow"), std::string::npos) << bone.displays[0];

        for (auto [name, seconds, blows, event] :
             {std::tuple{"normal_attack", kind.normal, kind.normalBlows, "normalATKDamage"},
              std::tuple{"skill_attack", kind.skill, kind.skillBlows, "skillATKDamage"}}) {
            SCOPED_TRACE(name);
            const auto* movement = rig->findMovement(name);
            ASSERT_TRUE(movement);
            EXPECT_TRUE(movement->loop);
            EXPECT_NEAR(movement->duration / rig->frameRate, seconds, 1.0 / rig->frameRate);
            EXPECT_EQ(count(*movement, event), blows);
            // Blows fall inside the movement, none in its first tenth of a second, one per frame.
            int last = -1;
            for (const auto& e : movement->events) {
                if (e.name != event)
                    continue;
                EXPECT_GE(e.frame, 0.1 * rig->frameRate);
                EXPECT_LE(e.frame, movement->duration);
                EXPECT_GT(e.frame, last);
                last = e.frame;
            }
        }
        if (std::string(kind.path).ends_with("bosiluotuobing")) {
            for (const auto& e : rig->findMovement("skill_attack")->events)
                EXPECT_LE(e.frame / rig->frameRate, 1.1) << "the knife must be thrown by 1.1 s";
        }
        // Only the musketeer takes aim, once, about a second before its careful shot.
        bool musketeer = std::string(kind.path).ends_with("xibanyahuoqiangshou");
        for (const auto& movement : rig->movements) {
            int aims = count(movement, "startAimEnemy");
            EXPECT_EQ(aims, musketeer && movement.name == "skill_attack" ? 1 : 0) << movement.name;
        }
        if (musketeer) {
            const auto* skill = rig->findMovement("skill_attack");
            int aim = 0, shot = 0;
            for (const auto& e : skill->events) (e.name == "startAimEnemy" ? aim : shot) = e.frame;
            EXPECT_NEAR((shot - aim) / rig->frameRate, 1.0, 0.2);
        }
    }
}

// The engines roll: in one pass of the walk each near wheel turns through the arc that the unit covers,
// its speed in screen points a second divided by the scale it is drawn at, and stands on the ground.
struct Engine {
    const char* path;
    float speed, scale;
};
const Engine kEngines[] = {
    {"UnitArmature/Chariot/WarChariot/lunzibing", 47, 0.48},
    {"UnitArmature/Chariot/Scorpion/nuche", 43, 0.5},
    {"UnitArmature/Chariot/Cannon/xiaopao", 35, 0.5},
    {"UnitArmature/Chariot/Mangonel/toushiche", 41, 0.55},
    {"UnitArmature/Chariot/SiegeRam/gongchengchui", 38, 0.48},
    {"UnitArmature/Chariot/KoreaChariot/gaolizhanche", 45, 0.45},
};

TEST_F(UnitRigs, EnginesRollTheirWheelsWithoutSliding) {
    ASSERT_TRUE(errors_->empty()) << (*errors_)[0];
    constexpr float kPi = 3.14159265f;
    for (const Engine& engine : kEngines) {
        SCOPED_TRACE(engine.path);
        std::string file = std::string(engine.path) + ".ExportJson", error;
        auto rig = eng::parseArmatureData(tree_->read(file), file, error);
        ASSERT_TRUE(rig) << error;
        ASSERT_EQ(rig->atlases.size(), 1u);
        std::string plist =
            (fs::path(file).parent_path() / fs::path(rig->atlases[0].plist).filename()).string();
        auto frames =
            eng::FileUtils::getValueMapFromData(tree_->read(plist), plist).at("frames").asValueMap();
        const auto* walk = rig->findMovement("walk");
        ASSERT_TRUE(walk);
        const float covered = engine.speed / engine.scale * walk->duration / rig->frameRate;
        int wheels = 0;
        for (const auto& track : walk->tracks) {
            const auto& bone = rig->bones[static_cast<size_t>(track.bone)];
            if (bone.displays.empty() || !bone.displays[0].ends_with("/wheel.png"))
                continue;
            ++wheels;
            SCOPED_TRACE(bone.name);
            // The axle's height over the ground is the rolling radius; the picture reaches down to the
            // ground, its outline a little further.
            float axle = 0;
            for (int b = track.bone; b >= 0; b = rig->bones[static_cast<size_t>(b)].parent) {
                const auto& rest = rig->bones[static_cast<size_t>(b)].rest.transform;
                EXPECT_EQ(rest.rotation, 0) << "the wheel's carriage stands level";
                axle += rest.y;
            }
            float drawn = frames.at(bone.displays[0]).asValueMap().at("height").asFloat() / 2 / 2;
            EXPECT_GE(drawn, axle);
            EXPECT_LE(drawn, axle + 6);
            ASSERT_GE(track.keys.size(), 2u);
            EXPECT_EQ(track.keys.front().frame, 0);
            EXPECT_EQ(track.keys.back().frame, walk->duration);
            float turned =
                track.keys.back().pose.transform.rotation - track.keys.front().pose.transform.rotation;
            EXPECT_NEAR(turned * kPi / 180 * axle, covered, 0.03f * covered) << "turned " << turned;
        }
        EXPECT_GE(wheels, 1);
    }
}

// The line-up shows every kind in the cell of its body plan's row, standing on the ground line.
TEST_F(UnitRigs, TheLineupShowsEveryKindOnItsGroundLine) {
    ASSERT_TRUE(errors_->empty()) << (*errors_)[0];
    std::map<std::string, std::vector<std::string>> plans;
    for (const Kind& kind : kKinds) plans[*std::next(fs::path(kind.path).begin())].push_back(kind.path);
    Surface sheet = decodePng(readFile(tree_->root() / "contact/UnitArmature/lineup.png"));
    ASSERT_EQ(cairo_image_surface_get_height(sheet.get()), static_cast<int>(plans.size()) * 240);
    const unsigned char* data = cairo_image_surface_get_data(sheet.get());
    int stride = cairo_image_surface_get_stride(sheet.get());
    int row = 0;
    for (auto& [plan, kinds] : plans) {
        std::sort(kinds.begin(), kinds.end());
        for (size_t column = 0; column < kinds.size(); ++column) {
            SCOPED_TRACE(kinds[column]);
            // Ink is what is darker than the paper and not the ground line's grey-green.
            // Above the line its feet or wheels, below it no more than the edge of its shadow (and the
            // wing tip of a tall figure in the row below).
            int ink = 0, onGround = 0, below = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = static_cast<int>(column) * 200; x < static_cast<int>(column + 1) * 200; ++x) {
                    uint32_t p = reinterpret_cast<const uint32_t*>(data + (row * 240 + y) * stride)[x];
                    int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                    bool dark = y != 200 && r + g + b < 540;
                    ink += dark;
                    onGround += dark && y >= 190 && y < 200;
                    below += dark && y >= 212 && y < 226;
                }
            EXPECT_GT(ink, 3000) << "a figure, not a speck";
            EXPECT_GT(onGround, 50) << "it stands on the ground line";
            EXPECT_LT(below, 500) << "it does not sink below it";
        }
        ++row;
    }
}

}  // namespace
}  // namespace bake::testing
