/*
 * Bakes small layout sources in a temporary art tree and checks both outcomes: the JSON written
 * for a good layout, and the file, line and message reported for a bad one. Both tests first call
 * writeKit, whose sheets and piece give the layouts something to refer to. The first test then
 * parses the baked file, while the second bakes one faulty layout per case.
 */
#include <nlohmann/json.hpp>

#include "BakeTest.h"

namespace bake::testing {
namespace {

using Json = nlohmann::json;

void writeKit(ArtTree& tree) {
    tree.write("sheets/UI/kit.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<rect id="btn" width="20" height="10"/>
<rect id="btn_pressed" y="20" width="20" height="10"/>
</svg>)");
    // With data-bake="images" the rect becomes a picture of its own, reached as file:Bg/back.jpg,
    // so the sheet adds no entry to the layout's atlases.
    tree.write("sheets/Bg/bg.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" data-bake="images">
<rect id="back.jpg" width="10" height="10"/>
</svg>)");
    // The piece's pos=10,10 is a default: the first use below overrides it with 100,50, the second
    // keeps it.
    tree.write("layouts/common.pieces",
               "piece okButton\n  Button Button_ok normal=btn.png pressed=btn_pressed.png pos=10,10\n");
}

TEST(Layout, TerseTreeBecomesTheLayoutFile) {
    ArtTree tree;
    writeKit(tree);
    tree.write("layouts/UI/Dialog.layout", R"(# a dialog
include common.pieces
Panel Panel_root size=960,640
  ImageView Image_bg image=file:Bg/back.jpg scale9=4,4,2,2 z=-1
  Label Label_text text="Not enough \"coins\"" fontSize=24 textColor=#3a2213 hAlign=center outline=#00000080,2
  +okButton pos=100,50
    Label Label_ok text=OK
  +okButton Button_cancel scale=0.5,1 touch=false
)");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    Json layout = Json::parse(tree.read("UI/Dialog.ExportJson"));
    EXPECT_EQ(layout["format"], "layout");
    EXPECT_EQ(layout["atlases"], Json::array({"UI/kit.plist"}));
    const Json& root = layout["root"];
    EXPECT_EQ(root["class"], "Panel");
    EXPECT_EQ(root["size"], Json::array({960, 640}));
    const Json& children = root["children"];
    // Must stop the test on a mismatch, because indexing a const Json array past its end is
    // undefined.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]["image"], Json({{"file", "Bg/back.jpg"}}));
    EXPECT_EQ(children[0]["z"], -1);
    EXPECT_EQ(children[1]["text"], "Not enough \"coins\"");
    // The last two hex digits are alpha: 80 is 128.
    EXPECT_EQ(children[1]["outline"], Json({{"color", {0, 0, 0, 128}}, {"size", 2}}));
    EXPECT_EQ(children[2]["name"], "Button_ok");
    EXPECT_EQ(children[2]["position"], Json::array({100, 50}));
    EXPECT_EQ(children[2]["normal"], Json({{"frame", "btn.png"}}));
    // A widget indented under a piece's use becomes a child of the piece's widget.
    EXPECT_EQ(children[2]["children"][0]["name"], "Label_ok");
    // The name after +okButton replaces the piece's own Button_ok.
    EXPECT_EQ(children[3]["name"], "Button_cancel");
    EXPECT_EQ(children[3]["position"], Json::array({10, 10}));
    EXPECT_EQ(children[3]["scale"], Json::array({0.5, 1}));
    EXPECT_EQ(children[3]["touchEnabled"], false);
}

TEST(Layout, BrokenLayoutsNameTheLine) {
    struct Case {
        const char* layout;
        // Counted from 1 within the layout text.
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"Panel root\n  ImageView img image=nothere.png\n", 2, "no sheet provides the frame 'nothere.png'"},
        {"Panel root\n  ImageView img image=file:Bg/none.png\n", 2, "no sheet provides the image file"},
        {"Panel root\n  ImageView img colour=#ffffff\n", 2, "has no member 'colour'"},
        {"Panel root\n  Picture img\n", 2, "no widget class 'Picture'"},
        {"Panel root\n    ImageView img\n", 2, "more than one level"},
        {"Panel root\n ImageView img\n", 2, "two spaces"},
        {"Panel root\n  +missing\n", 2, "no piece 'missing'"},
        {"Panel root size=10\n", 1, "two numbers"},
        {"Panel root\nPanel other\n", 2, "one root widget"},
        {"Panel root\n  Label l text=\"open\n", 2, "not closed"},
        {"Panel root\n  LoadingBar bar barDirection=up\n", 2, "not a choice"},
        {"Panel root tag=1.5\n", 1, "32-bit integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // A new tree for each case keeps one case's faults and output out of the next.
        ArtTree tree;
        writeKit(tree);
        tree.write("layouts/x.layout", c.layout);
        expectError(tree.bake(), tree, "layouts/x.layout", c.line, c.message);
    }
}

}  // namespace
}  // namespace bake::testing
