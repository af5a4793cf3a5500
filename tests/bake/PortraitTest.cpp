// Card portraits: a table beside a sheet adds a frame for each rig, posed from its baked armature on a
// ground of the sheet, and the cards' sheet holds a portrait for every unit of the game.
#include <cairo.h>
#include <pugixml.hpp>

#include <map>

#include "BakeTest.h"
#include "Raster.h"

#ifndef MARVOLT_ART
#error "MARVOLT_ART names the art folder"
#endif

namespace bake::testing {
namespace {

struct Frame {
    int x = 0, y = 0, width = 0, height = 0, sourceWidth = 0, sourceHeight = 0;
};

std::map<std::string, Frame> framesOf(const std::string& plist) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(plist.c_str()));
    std::map<std::string, Frame> frames;
    pugi::xml_node list;
    auto root = doc.child("plist").child("dict");
    for (auto key = root.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().get()) == "frames")
            list = key.next_sibling("dict");
    for (auto key = list.child("key"); key; key = key.next_sibling("key")) {
        std::map<std::string, int> f;
        auto dict = key.next_sibling("dict");
        for (auto k = dict.child("key"); k; k = k.next_sibling("key"))
            f[k.text().get()] = k.next_sibling().text().as_int();
        frames[key.text().get()] = {f["x"],      f["y"],           f["width"],
                                    f["height"], f["sourceWidth"], f["sourceHeight"]};
    }
    return frames;
}

/// The colour (0xRRGGBB) and alpha of a pixel of a stored frame, pixels from its stored top-left corner.
std::pair<uint32_t, int> pixel(const Surface& atlas, const Frame& f, int x, int y) {
    cairo_surface_flush(atlas.get());
    auto row =
        cairo_image_surface_get_data(atlas.get()) + (f.y + y) * cairo_image_surface_get_stride(atlas.get());
    uint32_t argb = reinterpret_cast<const uint32_t*>(row)[f.x + x];
    return {argb & 0xffffff, static_cast<int>(argb >> 24)};
}

/// How many pixels of a frame's rows [top, bottom) are exactly `rgb`.
int count(const Surface& atlas, const Frame& f, uint32_t rgb, int top = 0, int bottom = -1) {
    int n = 0;
    for (int y = top; y < (bottom < 0 ? f.height : bottom); ++y)
        for (int x = 0; x < f.width; ++x) n += pixel(atlas, f, x, y).first == rgb;
    return n;
}

// A figure of a red body with a blue arm that hangs in "idle" and points up at the end of "wave", on a
// black shadow that portraits leave out.
const char* kMotion = R"(movement idle 10 loop
  arm: 0 | 10
movement wave 20
  arm: 0 | 20 rot=180
)";
const char* kParts =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300" viewBox="-150 -150 300 300">
<ellipse id="shadow" rx="100" ry="10" fill="#000000"/>
<rect id="body" x="-10" y="-40" width="20" height="80" fill="#ff0000"/>
<rect id="arm" x="-5" y="0" width="10" height="40" fill="#0000ff"/>
</svg>)";
std::string rig(const std::string& name) {
    return "parts " + name + ".svg\nmotion plan.motion\nbone " + name +
           "_shadow show=shadow\nbone body pos=0,40 show=body z=1\nbone arm parent=body pos=14,20 show=arm "
           "z=2\n";
}
const char* kSheet = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<defs><rect id="ground" width="88" height="94" fill="#00ff00"/><rect id="glaze" y="90" width="88" height="4" fill="#ffff00"/></defs>
<rect id="plate" width="10" height="10" fill="#808080"/>
</svg>)";

class Portraits : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.write("rigs/plan.motion", kMotion);
        tree.write("rigs/Units/A/a.rig", rig("a"));
        tree.write("rigs/Units/A/a.svg", kParts);
        tree.write("sheets/cards.svg", kSheet);
    }
    void table(const std::string& rows) {
        tree.write("sheets/cards.portraits", "@units Units\n@ground green | ground | glaze\n" + rows);
    }
    ArtTree tree;
};

TEST_F(Portraits, EachRigStandsPosedOnItsGroundWithoutItsShadow) {
    table("head_a.png | Units/A/a | green\nhead_wave.png | Units/A/a | green | pose=wave@20 zoom=1\n");
    Result result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    auto frames = framesOf(tree.read("cards.plist"));
    Surface atlas = decodePng(tree.read("cards.png"));
    ASSERT_TRUE(frames.count("plate.png"));  // the sheet's own frames stay
    for (const char* name : {"head_a.png", "head_wave.png"}) {
        ASSERT_TRUE(frames.count(name)) << name;
        const Frame& f = frames[name];
        EXPECT_EQ(f.sourceWidth, 176) << name;  // 88 x 94 points at 2 pixels a point
        EXPECT_EQ(f.sourceHeight, 188) << name;
        EXPECT_EQ(pixel(atlas, f, 2, 2), std::make_pair(0x00ff00u, 255)) << name << ": the ground, opaque";
        EXPECT_EQ(pixel(atlas, f, 2, 185).first, 0xffff00u) << name << ": the glaze over it";
        EXPECT_GT(count(atlas, f, 0xff0000), 500) << name << ": the body";
        EXPECT_GT(count(atlas, f, 0x0000ff), 100) << name << ": the arm";
        EXPECT_EQ(count(atlas, f, 0x000000), 0) << name << ": no shadow";
    }
    // The whole figure fits: in "idle" its top is the body's, at the end of "wave" the raised arm's.
    const Frame& idle = frames["head_a.png"];
    const Frame& wave = frames["head_wave.png"];
    EXPECT_GT(count(atlas, idle, 0xff0000, 0, 20), 0);
    EXPECT_EQ(count(atlas, idle, 0x0000ff, 0, 20), 0);
    EXPECT_GT(count(atlas, wave, 0x0000ff, 0, 20), 0);
    EXPECT_EQ(count(atlas, wave, 0xff0000, 0, 20), 0);
    // A figure taller than wide stands on the bottom margin, centred.
    EXPECT_GT(count(atlas, idle, 0xff0000, 170, 180), 0);
    EXPECT_EQ(pixel(atlas, idle, 88, 100).first, 0xff0000u);
}

TEST_F(Portraits, ARowWaitsForItsRigAndFollowsItsChanges) {
    table("head_a.png | Units/A/a | green\nhead_b.png | Units/B/b | green\n");
    ASSERT_TRUE(tree.bake().errors.empty());
    EXPECT_FALSE(framesOf(tree.read("cards.plist")).count("head_b.png"));

    tree.write("rigs/Units/B/b.rig", rig("b"));
    tree.write("rigs/Units/B/b.svg", kParts);
    Result result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    EXPECT_TRUE(framesOf(tree.read("cards.plist")).count("head_b.png"));

    std::string purple = kParts;
    purple.replace(purple.find("#ff0000"), 7, "#ff00ff");
    tree.write("rigs/Units/B/b.svg", purple);
    ASSERT_TRUE(tree.bake().errors.empty());
    auto frames = framesOf(tree.read("cards.plist"));
    Surface atlas = decodePng(tree.read("cards.png"));
    EXPECT_GT(count(atlas, frames["head_b.png"], 0xff00ff), 500) << "the portrait follows its rig";
    EXPECT_GT(count(atlas, frames["head_a.png"], 0xff0000), 500);
}

TEST_F(Portraits, BrokenTablesNameTheFileAndLine) {
    struct Case {
        std::string rows;
        int line;
        std::string text;
    };
    const Case cases[] = {
        {"head_a.png | Units/A/a | blue\n", 3, "no ground 'blue'"},
        {"head_a.png | Units/A/a\n", 3, "frame | rig | ground"},
        {"head_a.png | Units/A/a | green | zoom=big\n", 3, "zoom 'big' is not a number"},
        {"head_a.png | Units/A/a | green | tilt=3\n", 3, "'tilt=3' is none of"},
        {"head_a.png | Units/A/a | green\nhead_a.png | Units/A/a | green\n", 4, "given twice"},
        {"head_a.png | Units/A/a | green | pose=dance@0\n", 3, "no movement 'dance'"},
        {"head_a.png | Units/A/a | green | pose=wave@21\n", 3, "beyond movement 'wave'"},
        {"head_x.png | Units/X/x | green\n", 0, "no portrait for the rig Units/A/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        table(c.rows);
        expectError(tree.bake(), tree, "sheets/cards.portraits", c.line, c.text);
    }
    table("plate.png | Units/A/a | green\n");
    expectError(tree.bake(), tree, "sheets/cards.portraits", 3, "also drawn by the sheet");
}

TEST_F(Portraits, AFaultLeavesTheOtherPortraitsInPlace) {
    table("head_a.png | Units/A/a | green\n");
    ASSERT_TRUE(tree.bake().errors.empty());
    // A new rig without a row is reported on every bake, and the portraits that have theirs stay.
    tree.write("rigs/Units/B/b.rig", rig("b"));
    tree.write("rigs/Units/B/b.svg", kParts);
    for (int bake = 0; bake < 2; ++bake) {
        expectError(tree.bake(), tree, "sheets/cards.portraits", 0, "no portrait for the rig Units/B/b");
        EXPECT_TRUE(framesOf(tree.read("cards.plist")).count("head_a.png"));
    }
    // A broken table fails the sheet, which keeps what it last baked.
    table("head_a.png | Units/A/a | green\nhead_b.png | Units/B/b | nowhere\n");
    expectError(tree.bake(), tree, "sheets/cards.portraits", 4, "no ground 'nowhere'");
    EXPECT_TRUE(framesOf(tree.read("cards.plist")).count("head_a.png"));
    EXPECT_TRUE(framesOf(tree.read("cards.plist")).count("plate.png"));
}

// The portrait names of the card widget, by camp and kind: every unit of the game has one.
const char* kPortraits[] = {
    "card_head_footmen_swordman.png",
    "card_head_footmen_two_hand.png",
    "card_head_footmen_pikeman.png",
    "card_head_footmen_monk.png",
    "card_head_footmen_saumrai.png",
    "card_head_footmen_berserk.png",
    "card_head_footmen_militia.png",
    "card_head_shooter_crossbowman.png",
    "card_head_shooter_skirmisher.png",
    "card_head_shooter_archer.png",
    "card_head_shooter_musketeer.png",
    "card_head_shooter_grenadier.png",
    "card_head_shooter_zhuge.png",
    "card_head_rider_cavalay.png",
    "card_head_rider_knight.png",
    "card_head_rider_cavalry_archer.png",
    "card_head_rider_cavalry_musketeer.png",
    "card_head_rider_camel.png",
    "card_head_rider_elephant.png",
    "card_head_rider_dragon.png",
    "card_head_chariot_war_chariot.png",
    "card_head_chariot_scorpion.png",
    "card_head_chariot_ cannon.png",
    "card_head_chariot_manonel.png",
    "card_head_footman_pumpkin.png",
    "card_head_chariot_siege_ram.png",
    "card_head_chariot_korea_chariot.png",
};

TEST(CardPortraits, EveryUnitsRigHasItsPortraitInTheCardsSheet) {
    ArtTree tree;
    fs::path art = MARVOLT_ART;
    fs::create_directories(tree.art() / "sheets" / "Game");
    tree.copyRigs(art);
    for (const char* file : {"Game/cardview.svg", "Game/cardview.portraits"})
        fs::copy_file(art / "sheets" / file, tree.art() / "sheets" / file);
    Result result = tree.bake({}, 3);
    for (const auto& error : result.errors) ADD_FAILURE() << error;

    auto frames = framesOf(tree.read("Game/cardview.plist"));
    Surface atlas = decodePng(tree.read("Game/cardview.png"));
    for (const char* name : kPortraits) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(frames.count(name));
        const Frame& f = frames[name];
        EXPECT_EQ(f.sourceWidth, 176);
        EXPECT_EQ(f.sourceHeight, 188);
        EXPECT_EQ(pixel(atlas, f, f.width / 2, 4).second, 255) << "opaque";
        // The figure's dark outline shows against the ground, which has none.
        int dark = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                uint32_t rgb = pixel(atlas, f, x, y).first;
                dark += ((rgb >> 16) & 255) < 0x60 && ((rgb >> 8) & 255) < 0x50 && (rgb & 255) < 0x40;
            }
        EXPECT_GT(dark, 200);
    }
}

}  // namespace
}  // namespace bake::testing
