// The line-up of the baked rigs, and rigs whose poses or part names once baked into nothing unremarked.
#include <nlohmann/json.hpp>

#include "BakeTest.h"
#include "Raster.h"

namespace bake::testing {
namespace {

std::string parts(const std::string& colour, const std::string& id = "torso") {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="-50 -50 100 100">
<ellipse id="shadow" rx="20" ry="5" fill="#000" opacity=".4"/>
<rect id=")" +
           id + R"(" x="-20" y="-40" width="40" height="80" fill=")" + colour + R"("/>
</svg>)";
}

const char* kMotion = "movement idle 20 loop\n  body: 0 | 10 y=4 | 20\n";

std::string rig(const std::string& part = "torso", const std::string& shadowAt = "0,0") {
    return "parts parts.svg\nmotion plan.motion\nbone shadow_bone pos=" + shadowAt +
           " show=shadow\nbone body pos=0,60 show=" + part + " z=1\n";
}

void writeUnit(ArtTree& tree, const std::string& path, const std::string& colour,
               const std::string& shadowAt = "0,0") {
    fs::path folder = fs::path(path).parent_path();
    tree.write("rigs/" + (folder / "parts.svg").string(), parts(colour));
    tree.write("rigs/" + path + ".rig", rig("torso", shadowAt));
}

/// The strongest red, green and blue in a cell of the line-up, as counts of pixels that are mostly each.
struct Ink {
    int red = 0, green = 0, blue = 0;
    int lowestBlue = -1;  // the lowest row with blue, from the cell's top
};

Ink inkIn(const Surface& sheet, int column, int row) {
    Ink ink;
    cairo_surface_flush(sheet.get());
    const unsigned char* data = cairo_image_surface_get_data(sheet.get());
    int stride = cairo_image_surface_get_stride(sheet.get());
    for (int y = row * 240; y < (row + 1) * 240; ++y)
        for (int x = column * 200; x < (column + 1) * 200; ++x) {
            uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            ink.red += r > 200 && g < 60 && b < 60;
            ink.green += g > 200 && r < 60 && b < 60;
            bool blue = b > 200 && r < 60 && g < 60;
            ink.blue += blue;
            if (blue)
                ink.lowestBlue = y - row * 240;
        }
    return ink;
}

TEST(Lineup, ShowsEveryBakedRigInRowsByBodyPlan) {
    ArtTree tree;
    tree.write("rigs/plan.motion", kMotion);
    writeUnit(tree, "Units/Foot/Red/red", "#ff0000");
    writeUnit(tree, "Units/Foot/Green/green", "#00ff00");
    // The blue one flies: its shadow lies 100 below its origin, on the ground line.
    writeUnit(tree, "Units/Rider/Blue/blue", "#0000ff", "0,-100");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    fs::path file = tree.root() / "contact/Units/lineup.png";
    ASSERT_TRUE(fs::exists(file));
    Surface sheet = decodePng(readFile(file));
    EXPECT_EQ(cairo_image_surface_get_width(sheet.get()), 400);
    EXPECT_EQ(cairo_image_surface_get_height(sheet.get()), 480);
    // Foot: Green before Red by name; Rider below.
    struct Cell {
        int column, row;
        bool red, green, blue;
    };
    for (const Cell& c : {Cell{0, 0, false, true, false}, Cell{1, 0, true, false, false},
                          Cell{0, 1, false, false, true}, Cell{1, 1, false, false, false}}) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        Ink ink = inkIn(sheet, c.column, c.row);
        // The figure is 40 by 80 points, drawn at half size: 20 by 40 pixels.
        EXPECT_EQ(ink.red > 700, c.red) << ink.red;
        EXPECT_EQ(ink.green > 700, c.green) << ink.green;
        EXPECT_EQ(ink.blue > 700, c.blue) << ink.blue;
    }
    // Its body's foot, 20 above its origin, shows 60 points above the ground line, at half size.
    EXPECT_NEAR(inkIn(sheet, 0, 1).lowestBlue, 200 - 60, 1);

    // A rig taken away leaves the line-up, which is drawn again.
    tree.remove("rigs/Units/Foot/Red/red.rig");
    result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    sheet = decodePng(readFile(file));
    EXPECT_EQ(cairo_image_surface_get_width(sheet.get()), 200);
    EXPECT_EQ(inkIn(sheet, 0, 0).red, 0);
    EXPECT_GT(inkIn(sheet, 0, 0).green, 700);
}

TEST(Lineup, APoseScaledToNothingStillDrawsItsStrip) {
    ArtTree tree;
    tree.write("rigs/plan.motion",
               "movement idle 20 loop\n  body: 0 | 10 sx=0 sy=0 | 20\n"
               "movement die 20\n  body: 0 | 20 sy=0\n");
    writeUnit(tree, "Units/Foot/Red/red", "#ff0000");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    Surface strip = decodePng(readFile(tree.root() / "contact/Units/Foot/Red/red_movements.png"));
    EXPECT_EQ(cairo_image_surface_get_width(strip.get()), 8 * 200);
    EXPECT_EQ(cairo_image_surface_get_height(strip.get()), 2 * 240);
    // The first pose is whole, the fifth (frame 10) scaled to nothing, the last of the death flattened.
    EXPECT_GT(inkIn(strip, 0, 0).red, 700);
    EXPECT_EQ(inkIn(strip, 4, 0).red, 0);
    EXPECT_GT(inkIn(strip, 0, 1).red, 700);
    EXPECT_EQ(inkIn(strip, 7, 1).red, 0);
}

TEST(Lineup, APartNamedLikeALibraryShapeIsReportedWhereItStands) {
    ArtTree tree;
    tree.write("sheets/library.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<defs><linearGradient id="stone"><stop offset="0" stop-color="#888"/></linearGradient></defs>
</svg>)");
    tree.write("rigs/plan.motion", kMotion);
    tree.write("rigs/Units/Foot/Red/parts.svg", parts("#ff0000", "stone"));
    tree.write("rigs/Units/Foot/Red/red.rig", rig("stone"));
    expectError(tree.bake(), tree, "rigs/Units/Foot/Red/parts.svg", 3,
                "'stone', which the shared library defines");
}

}  // namespace
}  // namespace bake::testing
