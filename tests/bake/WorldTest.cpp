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
    static std::map<std::string, Frame> frames(const std::string& atlas) { return framesOf(*tree_, atlas); }

  public:
    static std::map<std::string, Frame> framesOf(const ArtTree& tree, const std::string& atlas) {
        std::map<std::string, Frame> out;
        auto root = eng::FileUtils::getValueMapFromData(tree.read(atlas + ".plist"), atlas);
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

  protected:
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

/// The battle's numbers, badges, lane tips and notices: digit maps of ten cells at the sizes code counts
/// with, and each frame in the sheet that the scene showing it has loaded, with its English twin.
TEST(BattleInterface, NumbersBadgesTipsAndNoticesLieWhereTheBattleLooksForThem) {
    ArtTree tree;
    fs::create_directories(tree.art());
    fs::copy(fs::path(MARVOLT_ART) / "sheets", tree.art() / "sheets", fs::copy_options::recursive);
    fs::copy_file(fs::path(MARVOLT_ART) / "captions.txt", tree.art() / "captions.txt");
    Result result = tree.bake({}, 3);
    for (const auto& error : result.errors) ADD_FAILURE() << error;

    struct Image {
        const char* file;
        int width, height;  // points
    };
    // Ten digits from "0": damage in cells of 50 x 50, the arena's levels in cells of 20 x 20.
    for (auto [file, width, height] :
         {Image{"Game/dmg_num.png", 500, 50}, Image{"Game/dmg_num_crit.png", 500, 50},
          Image{"Game/mortal_attack_num.png", 500, 50}, Image{"Game/heal_num.png", 500, 50},
          Image{"Game/PvPLayer/pvp_lv_num.png", 200, 20}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(tree.has(file));
        Surface digits = decodePng(tree.read(file));
        ASSERT_EQ(widthOf(digits), width * 2);
        ASSERT_EQ(heightOf(digits), height * 2);
        // Every cell holds a digit, and none spills into the next cell's edge.
        cairo_surface_flush(digits.get());
        auto data = cairo_image_surface_get_data(digits.get());
        int stride = cairo_image_surface_get_stride(digits.get()), cell = widthOf(digits) / 10;
        for (int c = 0; c < 10; ++c) {
            int ink = 0, edge = 0;
            for (int y = 0; y < heightOf(digits); ++y)
                for (int x = c * cell; x < (c + 1) * cell; ++x) {
                    bool on = (reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24) > 128;
                    ink += on;
                    edge += on && (x == c * cell || x == (c + 1) * cell - 1);
                }
            EXPECT_GT(ink, cell * heightOf(digits) / 12) << "cell " << c;
            EXPECT_EQ(edge, 0) << "cell " << c;
        }
    }
    // Lane bands as long as the lane tip's three zones of 259, as high as their lanes allow.
    for (auto [file, width, height] :
         {Image{"Game/lane_tip_for_3_lan.png", 778, 86}, Image{"Game/lane_tip.png", 778, 62},
          Image{"Game/lane_tip_for_3_lan_small.png", 24, 86}, Image{"Game/lane_tip_small.png", 20, 62}}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(tree.has(file));
        Surface band = decodePng(tree.read(file));
        EXPECT_EQ(widthOf(band), width * 2);
        EXPECT_EQ(heightOf(band), height * 2);
    }
    EXPECT_TRUE(tree.has("Game/lane_skill_tip.png"));

    // Hit badges show in the arena too, which loads only the units' two effect sheets.
    auto debuff = World::framesOf(tree, "UnitArmature/Debuff_BeAttacked");
    for (const char* name : {"immune_image.png", "critical_image.png", "fatal_image.png"}) {
        EXPECT_TRUE(debuff.count(name)) << name;
        EXPECT_TRUE(debuff.count(std::string("en_") + name)) << name;
    }
    // So do an arena unit's stars on its badge, one to five, each row wider than the last.
    for (int stars = 1; stars <= 5; ++stars) {
        std::string name = "card_star_" + std::to_string(stars) + ".png";
        ASSERT_TRUE(debuff.count(name)) << name;
        if (stars > 1) {
            EXPECT_GT(debuff[name].width, debuff["card_star_" + std::to_string(stars - 1) + ".png"].width);
        }
    }
    auto battle = World::framesOf(tree, "Game/game_images");
    for (const char* name : {"boss_coming_tip.png", "en_boss_coming_tip.png", "warp_gate_coming_tip.png",
                             "en_warp_gate_coming_tip.png", "fort_be_attacted_warning.png", "mine_icon.png",
                             "lane_tip_fenge.png", "lane_tip_for_trial_fenge.png", "1.png", "2.png", "3.png",
                             "lane_trial_1.png", "lane_trial_2.png", "lane_trial_3.png"})
        EXPECT_TRUE(battle.count(name)) << name;
}

}  // namespace
}  // namespace bake::testing
