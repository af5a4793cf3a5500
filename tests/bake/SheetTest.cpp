/*
 * Bakes small SVG sheets and checks the result by decoding what was written: the plist through
 * framesOf, the PNG through decodePng and pixel. Frame positions are read from the plist and then
 * used to index the atlas, so no test depends on where the packer puts a frame. Sheets are drawn
 * in points and baked at 2 pixels a point, so expected sizes are twice the drawn ones. The error
 * tests bake broken sheets and expect the file, line and message.
 */
#include <cairo.h>
#include <pugixml.hpp>

#include <map>

#include "BakeTest.h"
#include "Raster.h"

namespace bake::testing {
namespace {

/// The frames of a baked atlas: name -> key -> number.
std::map<std::string, std::map<std::string, double>> framesOf(const std::string& plist) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(plist.c_str()));
    std::map<std::string, std::map<std::string, double>> frames;
    auto root = doc.child("plist").child("dict");
    pugi::xml_node framesDict;
    // A plist dictionary is a flat run of key and value siblings, so a value is found by stepping
    // forward from its key. Without a 'frames' key, framesDict stays a null node, the loop below
    // it does nothing and the map comes back empty.
    for (auto key = root.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.text().get()) == "frames")
            framesDict = key.next_sibling("dict");
    for (auto key = framesDict.child("key"); key; key = key.next_sibling("key")) {
        auto& frame = frames[key.text().get()];
        auto dict = key.next_sibling("dict");
        // The value is whatever node follows the key; text that is not a number reads as 0.
        for (auto k = dict.child("key"); k; k = k.next_sibling("key"))
            frame[k.text().get()] = k.next_sibling().text().as_double();
    }
    return frames;
}

uint32_t pixel(const Surface& s, int x, int y) {
    // Cairo may hold pending drawing, so it must be flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(s.get());
    // The stride is in bytes and may include padding, so the row is found in bytes first and only
    // then read as 32-bit words, alpha in the top byte. Neither x nor y is checked: the caller
    // keeps them inside the surface.
    auto* row = cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get());
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// Each element tries a different rule: the square is smaller than its data-box, the plate refuses
// trimming and takes a paint this sheet does not define, the group names its frame with a space in
// it, and the text has no id.
const char* kSheet = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">
<rect id="square" x="100" y="0" width="10" height="10" fill="#ff0000" data-box="100 0 20 20"/>
<rect id="plate" x="0" y="50" width="30" height="20" fill="url(#blue)" data-trim="no"/>
<g id="odd" data-frame="death effect_1.png"><circle cx="150" cy="60" r="5" fill="#00ff00"/></g>
<text x="0" y="0">a guide without an id</text>
</svg>
)svg";

// The gradient has a single stop, which paints one flat colour, so the plate's pixels can be
// compared exactly.
const char* kLibrary = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1">
<defs><linearGradient id="blue"><stop stop-color="#0000ff"/></linearGradient></defs></svg>
)svg";

TEST(Sheet, FramesAreTrimmedPackedAndPlacedAsTheAtlasFormatSays) {
    ArtTree tree;
    tree.write("sheets/library.svg", kLibrary);
    tree.write("sheets/UI/kit.svg", kSheet);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    auto frames = framesOf(tree.read("UI/kit.plist"));
    // Square, plate and the renamed circle; the text without an id makes no frame.
    ASSERT_EQ(frames.size(), 3u);
    ASSERT_TRUE(frames.count("death effect_1.png"));

    // The red square fills the top-left quarter of its 20-point box: 2 pixels a point, trimmed to itself,
    // its centre 10 pixels left of and 10 above the box's.
    auto square = frames["square.png"];
    EXPECT_EQ(square["width"], 20);
    EXPECT_EQ(square["height"], 20);
    EXPECT_EQ(square["sourceWidth"], 40);
    EXPECT_EQ(square["sourceHeight"], 40);
    // In pixels the trimmed square's centre is at 10, 10 and its box's at 20, 20. So x is 10 - 20
    // = -10, while y counts upwards and is 20 - 10 = 10.
    EXPECT_EQ(square["offsetX"], -10);
    EXPECT_EQ(square["offsetY"], 10);

    // The plate is stored whole, in the library's blue, with its edge copied into the padding.
    auto plate = frames["plate.png"];
    EXPECT_EQ(plate["width"], 60);
    EXPECT_EQ(plate["height"], 40);
    Surface atlas = decodePng(tree.read("UI/kit.png"));
    int px = static_cast<int>(plate["x"]), py = static_cast<int>(plate["y"]);
    EXPECT_EQ(pixel(atlas, px + 5, py + 5), 0xff0000ffu);
    // The edge is copied exactly one pixel outwards: the next pixel out must already be
    // transparent.
    EXPECT_EQ(pixel(atlas, px - 1, py + 5), 0xff0000ffu);
    EXPECT_EQ(pixel(atlas, px - 2, py + 5) >> 24, 0u);
    int sx = static_cast<int>(square["x"]), sy = static_cast<int>(square["y"]);
    EXPECT_EQ(pixel(atlas, sx + 10, sy + 10), 0xffff0000u);
    // Unlike the plate, the trimmed square gets no copied edge, so the pixel beside it is clear.
    EXPECT_EQ(pixel(atlas, sx - 1, sy + 10) >> 24, 0u);
    EXPECT_TRUE(fs::exists(tree.root() / "contact/UI/kit.png"));
}

TEST(Sheet, ImageSheetsWriteEachFrameAsItsOwnFile) {
    ArtTree tree;
    tree.write("sheets/Bg/land.svg",
               R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" data-bake="images">
<rect id="field.jpg" width="100" height="50" fill="#408020"/>
<circle id="sun" cx="20" cy="20" r="10" fill="#ffcc00"/>
</svg>)svg");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    // The extension in the id picks the format: field.jpg must open with the JPEG signature bytes,
    // while the bare id sun becomes sun.png.
    EXPECT_EQ(tree.read("Bg/field.jpg").substr(0, 3), "\xff\xd8\xff");
    Surface sun = decodePng(tree.read("Bg/sun.png"));
    // A radius of 10 points is 20 points across, hence 40 pixels, and the centre falls at 20, 20.
    EXPECT_EQ(widthOf(sun), 40);
    EXPECT_EQ(pixel(sun, 20, 20), 0xffffcc00u);
}

TEST(Sheet, BrokenSheetsNameTheFileAndLine) {
    struct Case {
        const char* what;
        std::string sheet;
        // Counted from 1 in the sheet; 0 stands for a fault of the sheet as a whole, such as
        // having no frames.
        int line;
        const char* message;
    };
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">\n";
    std::vector<Case> cases = {
        {"malformed", head + "<rect id=\"a\" width=\"10\" height=\"10\">\n<g>\n</svg>\n", 4, "malformed SVG"},
        {"duplicate",
         head + "<rect id=\"a\" width=\"9\" height=\"9\"/>\n<rect id=\"b\" data-frame=\"a.png\" width=\"9\" "
                "height=\"9\"/>\n</svg>",
         3, "frame 'a.png' is defined twice"},
        {"missing id",
         head + "<rect id=\"a\" width=\"9\" height=\"9\"/>\n<use id=\"b\" href=\"#nothere\"/>\n</svg>", 3,
         "'#nothere'"},
        {"missing paint", head + "<rect id=\"a\" width=\"9\" height=\"9\" fill=\"url(#grad)\"/>\n</svg>", 2,
         "'#grad'"},
        {"empty frame",
         head + "<rect id=\"a\" width=\"9\" height=\"9\"/>\n<g id=\"b\" data-box=\"0 0 10 10\"/>\n</svg>", 3,
         "draws nothing"},
        {"bad box", head + "<rect id=\"a\" width=\"9\" height=\"9\" data-box=\"0 0 -1\"/>\n</svg>", 2,
         "data-box"},
        {"no frames", head + "<rect width=\"9\" height=\"9\"/>\n</svg>", 0, "has no frames"},
        {"bad caption shift",
         head + "<rect id=\"a\" width=\"9\" height=\"9\"/>\n<rect id=\"b\" width=\"9\" height=\"9\" "
                "data-caption-dy=\"down\"/>\n</svg>",
         3, "data-caption-dy 'down' is not a number"},
        {"opaque jpeg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" "
         "data-bake=\"images\">\n<circle id=\"a.jpg\" r=\"5\" cx=\"9\" cy=\"9\"/>\n</svg>",
         2, "not opaque"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArtTree tree;
        tree.write("sheets/s.svg", c.sheet);
        expectError(tree.bake(), tree, "sheets/s.svg", c.line, c.message);
    }
}

TEST(Sheet, AtlasesTakeTheSmallestPowerOfTwoShapeHoweverFlatCutToTheirFrames) {
    struct Case {
        const char* what;
        std::string frames;  // inside a 3000 x 3000 point sheet, at 2 pixels a point
        int width, height;
    };
    // Widths and heights are rounded up to whole blocks of 16. The strips are 2840 wide, 177.5
    // blocks, so 178 blocks or 2848; stacked they are 240 high, exactly 15 blocks, and the padding
    // pushes them into a sixteenth, 256. The backdrop's 2200 becomes 138 blocks, 2208.
    const std::vector<Case> cases = {
        // Two long borders of 2840 x 120 pixels: a low strip, not a 4096 x 2048 square-ish texture, cut to
        // the blocks of 16 pixels that the padded frames reach into.
        {"wide strips",
         R"(<rect id="top" width="1420" height="60" fill="#888"/>
<rect id="bottom" y="100" width="1420" height="60" fill="#777"/>)",
         2848, 256},
        // A tall backdrop of 240 x 2200 pixels stands in a narrow texture.
        {"tall backdrop", R"(<rect id="back" width="120" height="1100" fill="#963"/>)", 256, 2208},
        // A small icon gets a small texture.
        {"tiny icon", R"(<rect id="dot" width="5" height="5" fill="#fc0"/>)", 16, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArtTree tree;
        tree.write("sheets/s.svg",
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3000\" height=\"3000\">\n" + c.frames +
                       "\n</svg>\n");
        auto result = tree.bake();
        ASSERT_TRUE(result.errors.empty()) << result.errors[0];
        Surface atlas = decodePng(tree.read("s.png"));
        EXPECT_EQ(widthOf(atlas), c.width);
        EXPECT_EQ(heightOf(atlas), c.height);
        // Every frame still lies whole inside it.
        for (const auto& [name, frame] : framesOf(tree.read("s.plist"))) {
            // Reading with at() makes a missing key throw, where the index operator would not even
            // compile on this const map.
            EXPECT_LE(frame.at("x") + frame.at("width"), c.width) << name;
            EXPECT_LE(frame.at("y") + frame.at("height"), c.height) << name;
        }
    }
}

/// The box of the pixels in a frame of an atlas that differ from `background`.
struct Ink {
    // The extremes start inverted, so the first differing pixel sets all four. With no ink, right
    // stays below left, which is how a caller can tell. Right and bottom are inclusive.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Ink inkOf(const Surface& atlas, const std::map<std::string, double>& frame, uint32_t background) {
    // Coordinates are kept relative to the frame's own corner, so frames packed in different
    // places can be compared directly.
    Ink ink;
    int x0 = static_cast<int>(frame.at("x")), y0 = static_cast<int>(frame.at("y"));
    for (int y = 0; y < frame.at("height"); ++y)
        for (int x = 0; x < frame.at("width"); ++x)
            if (pixel(atlas, x0 + x, y0 + y) != background) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST(Sheet, ACaptionShiftsByItsFramesOffsetInBothLanguages) {
    ArtTree tree;
    // The two plates are alike except for the caption shift, and data-trim keeps them whole, so
    // the frame's corner is the plate's corner in both and any difference in ink comes from the
    // shift.
    tree.write("sheets/ui.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100">
<rect id="up" width="120" height="40" fill="#2060c0" data-trim="no"/>
<rect id="down" x="150" width="120" height="40" fill="#2060c0" data-trim="no"
      data-caption-dx="-5" data-caption-dy="3.5"/>
</svg>)svg");
    tree.write("captions.txt",
               "@s | 20 | #ffffff | #3a2213 | 4\nup.png | s | Go | 走\ndown.png | s | Go | 走\n");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    auto frames = framesOf(tree.read("ui.plist"));
    Surface atlas = decodePng(tree.read("ui.png"));
    // The bare name holds the Chinese caption and the en_ twin the English one.
    for (const char* prefix : {"", "en_"}) {
        SCOPED_TRACE(prefix);
        Ink up = inkOf(atlas, frames.at(prefix + std::string("up.png")), 0xff2060c0u);
        Ink down = inkOf(atlas, frames.at(prefix + std::string("down.png")), 0xff2060c0u);
        // Guards the comparisons below: two frames without any ink would have equal boxes and say
        // nothing about captions.
        ASSERT_GT(up.right, up.left);
        // The shift is given in points: -5 becomes -10 pixels and 3.5 becomes 7, positive dy being
        // downwards. Both are whole pixels, so the text lands on the same pixel grid and its box
        // can be compared exactly. Checking opposite edges also shows that the text moved without
        // changing size.
        EXPECT_EQ(down.left - up.left, -10);
        EXPECT_EQ(down.right - up.right, -10);
        EXPECT_EQ(down.top - up.top, 7);
        EXPECT_EQ(down.bottom - up.bottom, 7);
    }
}

TEST(Sheet, AFrameNameTakenByTwoSheetsIsAnError) {
    ArtTree tree;
    const std::string sheet = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<rect id="coin" width="9" height="9"/>
</svg>)svg";
    tree.write("sheets/a.svg", sheet);
    tree.write("sheets/b.svg", sheet);
    expectError(tree.bake(), tree, "sheets/b.svg", 2, "also defined in");
}

}  // namespace
}  // namespace bake::testing
