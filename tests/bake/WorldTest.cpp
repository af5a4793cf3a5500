// The battle's world as the game places it: battlefields, fortresses, the warp gate and the frame
// animations that code names by prefix and count.
#include <cairo.h>

#include <cmath>
#include <map>
#include <tuple>

#include "BakeTest.h"
#include "Raster.h"
#include "engine/io/FileUtils.h"

#ifndef MARVOLT_ART
#error "MARVOLT_ART names the art folder"
#endif

namespace bake::testing {
namespace {

const char* kWorldSheets[] = {"library.svg",
                              "world_china.svg",
                              "world_bosi.svg",
                              "world_riben.svg",
                              "world_pvp.svg",
                              "Game/Fort/fort_resource.svg",
                              "Game/Fort/fort_boom.svg",
                              "Game/warp_gate_plist.svg",
                              "Game/skill_effect/fire_ball.svg",
                              "Game/game_images.svg",
                              "UnitArmature/Debuff_BeAttacked.svg",
                              "UnitArmature/RemoteAttackEffects.svg"};

/// A frame of a baked atlas, with its untrimmed picture, in pixels (two a point).
struct Frame {
    int sourceWidth = 0, sourceHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;
    double offsetX = 0, offsetY = 0;
};

class World : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tree_ = new ArtTree;
        for (const char* sheet : kWorldSheets)
            tree_->write(std::string("sheets/") + sheet, readFile(fs::path(MARVOLT_ART) / "sheets" / sheet));
        result_ = new Result(tree_->bake({}, 3));
    }
    static void TearDownTestSuite() {
        delete result_;
        delete tree_;
    }
    static std::map<std::string, Frame> frames(const std::string& atlas) {
        std::map<std::string, Frame> out;
        auto root = eng::FileUtils::getValueMapFromData(tree_->read(atlas + ".plist"), atlas);
        for (const auto& [name, value] : root.at("frames").asValueMap()) {
            const auto& f = value.asValueMap();
            Frame frame;
            frame.x = f.at("x").asInt();
            frame.y = f.at("y").asInt();
            frame.width = f.at("width").asInt();
            frame.height = f.at("height").asInt();
            frame.sourceWidth = f.at("sourceWidth").asInt();
            frame.sourceHeight = f.at("sourceHeight").asInt();
            frame.offsetX = f.count("offsetX") ? f.at("offsetX").asFloat() : 0;
            frame.offsetY = f.count("offsetY") ? f.at("offsetY").asFloat() : 0;
            out[name] = frame;
        }
        return out;
    }
    static inline ArtTree* tree_ = nullptr;
    static inline Result* result_ = nullptr;
};

/// Alpha of the untrimmed picture at (px, py), pixels from its top-left corner.
int alphaAt(const Surface& atlas, const Frame& f, int px, int py) {
    double left = (f.sourceWidth - f.width) / 2.0 + f.offsetX;
    double top = f.sourceHeight - ((f.sourceHeight - f.height) / 2.0 + f.offsetY) - f.height;
    int sx = px - static_cast<int>(std::lround(left)), sy = py - static_cast<int>(std::lround(top));
    if (sx < 0 || sy < 0 || sx >= f.width || sy >= f.height)
        return 0;
    cairo_surface_flush(atlas.get());
    auto data = cairo_image_surface_get_data(atlas.get());
    int stride = cairo_image_surface_get_stride(atlas.get());
    auto row = reinterpret_cast<const uint32_t*>(data + (f.y + sy) * stride);
    return static_cast<int>(row[f.x + sx] >> 24);
}

TEST_F(World, BakesWithoutFaults) {
    for (const auto& error : result_->errors) ADD_FAILURE() << error;
}

TEST_F(World, EachThemeCoversTheFieldWithTwoOverlappingPictures) {
    for (const char* theme : {"china", "bosi", "riben"}) {
        SCOPED_TRACE(theme);
        Surface first = decodeImage(tree_->read(std::string(theme) + "_1.jpg"));
        Surface second = decodeImage(tree_->read(std::string(theme) + "_2.jpg"));
        // 652 high: the shake drops the field by 12; the second starts 3 before the first ends.
        EXPECT_EQ(heightOf(first), 652 * 2);
        EXPECT_EQ(heightOf(second), 652 * 2);
        EXPECT_GE(widthOf(first) + widthOf(second), 1603 * 2);
        EXPECT_LE(widthOf(first), 4096);
        EXPECT_LE(widthOf(second), 4096);
    }
    // The arena is drawn at 1.11 about the centre of a 960 x 640 layer and must cover 1400 x 640.
    Surface arena = decodeImage(tree_->read("pvp.jpg"));
    EXPECT_GE(widthOf(arena) / 2.0 * 1.11, 1400);
    EXPECT_GE(heightOf(arena) / 2.0 * 1.11, 640);
}

TEST_F(World, FortressPicturesKeepOneSizeThroughTheirStatesAndLeaveTheLanesClear) {
    auto atlas = frames("Game/Fort/fort_resource");
    Surface image = decodePng(tree_->read("Game/Fort/fort_resource.png"));
    for (const std::string side : {"mine", "enermy"})
        for (const std::string part : {"back", "front"}) {
            const std::string whole = "castle_" + side + "_" + part + ".png";
            ASSERT_TRUE(atlas.count(whole)) << whole;
            const Frame& f = atlas.at(whole);
            EXPECT_EQ(f.sourceHeight, 640 * 2) << whole;
            for (const std::string state : {"_broken_1", "_broken_2"}) {
                const std::string name = "castle_" + side + "_" + part + state + ".png";
                ASSERT_TRUE(atlas.count(name)) << name;
                EXPECT_EQ(atlas.at(name).sourceWidth, f.sourceWidth) << name;
                EXPECT_EQ(atlas.at(name).sourceHeight, f.sourceHeight) << name;
            }
        }
    // The front covers every unit: beyond the wall (x 150 from the field's edge), over the lanes
    // (y 120 to 480), it must be clear where units walk in (their front edge at 170).
    for (const std::string side : {"mine", "enermy"})
        for (const std::string state : {"", "_broken_1", "_broken_2"}) {
            const std::string name = "castle_" + side + "_front" + state + ".png";
            const Frame& f = atlas.at(name);
            EXPECT_LE(f.sourceWidth, 240 * 2) << name;
            int opaque = 0;
            for (int y = 120 * 2; y <= 480 * 2; y += 2)
                for (int d = 160 * 2; d < f.sourceWidth; d += 2) {
                    int x = side == "mine" ? d : f.sourceWidth - 1 - d;
                    opaque += alphaAt(image, f, x, f.sourceHeight - 1 - y) > 0;
                }
            EXPECT_EQ(opaque, 0) << name;
        }
}

TEST_F(World, AnimationsHaveEveryFrameTheCodeCountsAtOneSize) {
    const std::tuple<const char*, const char*, int> sequences[] = {
        {"Game/warp_gate_plist", "warp_gate_", 14},
        {"Game/Fort/fort_boom", "fort_boom_", 8},
        {"Game/skill_effect/fire_ball", "fire_ball_", 4},
        {"Game/skill_effect/fire_ball", "fire_explode_", 11},
        {"Game/game_images", "mine_", 10},
        {"UnitArmature/Debuff_BeAttacked", "shoujitexiao_zhongdu_0", 12},
        {"UnitArmature/Debuff_BeAttacked", "shoujitexiao_ranshao_0", 8},
        {"UnitArmature/Debuff_BeAttacked", "shoujitexiao_xuanyun_0", 6},
        {"UnitArmature/Debuff_BeAttacked", "shoujitexiao_bingdong_0", 4},
        {"UnitArmature/Debuff_BeAttacked", "shoujitexiao_shoujihuohua_0", 4},
        {"UnitArmature/Debuff_BeAttacked", "shoujitexiao_huohua_0", 5},
        {"UnitArmature/Debuff_BeAttacked", "shoujitexiao_huixue_0", 9},
        {"UnitArmature/Debuff_BeAttacked", "huoqiangbing_texiao_skill_attack_miaozhunjing_0", 13},
        {"UnitArmature/Debuff_BeAttacked", "death effect_", 7},
        {"UnitArmature/RemoteAttackEffects", "nubing_texiao_skill_attack_jian_0", 3},
        {"UnitArmature/RemoteAttackEffects", "gongjianshou_texiao_skill_attack_waiquan_gongjian_0", 3},
        {"UnitArmature/RemoteAttackEffects", "zhidanbing_texiao_normal_attack_pinghuoxulie_0", 9},
        {"UnitArmature/RemoteAttackEffects", "zhidanbing_shouleihuohua_0", 4},
        {"UnitArmature/RemoteAttackEffects", "qibingsheshou_texian_skill_attack_0", 7},
        {"UnitArmature/RemoteAttackEffects", "xiaopao_texiao_skill_attack_huoqiu_0", 4},
        {"UnitArmature/RemoteAttackEffects", "toushiche_dahuoqiu0", 6},
        {"UnitArmature/RemoteAttackEffects", "gaolizhanche_texiao_skill_attack_0", 5},
        {"UnitArmature/RemoteAttackEffects", "dao1000", 4},
        {"UnitArmature/RemoteAttackEffects", "paotai-0", 8},
    };
    for (auto [atlas, prefix, count] : sequences) {
        auto all = frames(atlas);
        std::string first = std::string(prefix) + "1.png";
        ASSERT_TRUE(all.count(first)) << atlas << ": " << first;
        for (int i = 1; i <= count; ++i) {
            std::string name = std::string(prefix) + std::to_string(i) + ".png";
            ASSERT_TRUE(all.count(name)) << atlas << ": " << name;
            EXPECT_EQ(all.at(name).sourceWidth, all.at(first).sourceWidth) << name;
            EXPECT_EQ(all.at(name).sourceHeight, all.at(first).sourceHeight) << name;
        }
    }
}

TEST_F(World, TheArenaFindsProjectilesAndHitEffectsInItsTwoSheets) {
    // The arena loads only these two sheets, so whatever a unit fires or shows there lives in them.
    auto remote = frames("UnitArmature/RemoteAttackEffects");
    for (const char* name :
         {"arrow.png", "skill_arrow.png", "skirmisher_sphere.png", "skill_skirmisher_sphere.png",
          "archer_arrow.png", "skill_iceArrow.png", "bullet.png", "grenadier_bottle.png",
          "grenadier_bomb.png", "zhuge_arrow.png", "qibingsheshou_jian.png",
          "qibingsheshou_texian_skill_jian.png", "nuche_jian.png", "xiaopao_texiao_normal_attack_tieqiu.png",
          "toushiche_dashitou.png", "kerean_arrow.png", "senglv_attack.png", "camel_sword.png"})
        EXPECT_TRUE(remote.count(name)) << name;
    auto debuff = frames("UnitArmature/Debuff_BeAttacked");
    for (const char* name : {"blood.png", "ghost.png", "shoujitexiao_bingdong_01.png"})
        EXPECT_TRUE(debuff.count(name)) << name;
}

}  // namespace
}  // namespace bake::testing
