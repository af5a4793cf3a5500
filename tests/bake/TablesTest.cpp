/*
 * Bakes the text-based sources, which are captions, string tables and particle recipes, and checks
 * the property lists they turn into, along with the fonts that come with a bake. Captions and
 * particles need a sheet to refer to, so SheetAndSource pairs a fixed sheet with a varying source
 * and bakes the two in a new tree on each call. String tables stand alone and are read back
 * through dictionary. Broken sources must be reported at their own file and line.
 */
#include <pugixml.hpp>

#include <map>

#include "BakeTest.h"
#include "Raster.h"

namespace bake::testing {
namespace {

std::map<std::string, std::string> dictionary(const std::string& xml) {
    pugi::xml_document doc;
    // A fatal ASSERT cannot be used here, since GoogleTest allows it only in functions returning
    // void; on a parse failure the test is marked failed and carries on.
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::map<std::string, std::string> out;
    // Looks for the next string element after each key, so this suits only dictionaries whose
    // values are all strings. The parser undoes XML escapes, so callers compare plain text.
    for (auto key = doc.child("plist").child("dict").child("key"); key; key = key.next_sibling("key"))
        out[key.text().get()] = key.next_sibling("string").text().get();
    return out;
}

/// A sheet and the source file (a caption table, a particle recipe) that draws on it.
struct SheetAndSource {
    // The constants below fill these fields by position, so their order matters.
    const char* sheetPath;
    const char* sheet;
    const char* sourcePath;

    void writeInto(ArtTree& tree, const std::string& source) const {
        tree.write(sheetPath, sheet);
        tree.write(sourcePath, source);
    }
    /// Bakes the sheet with `source`, which must bake cleanly, and reads back the baked `output`.
    std::string bake(const std::string& source, const std::string& output) const {
        ArtTree tree;
        writeInto(tree, source);
        auto result = tree.bake();
        EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors[0]);
        return tree.read(output);
    }
    /// Bakes the sheet with a broken `source`: one error, at `line` of the source, saying `message`.
    void expectBroken(const std::string& source, int line, const std::string& message) const {
        ArtTree tree;
        writeInto(tree, source);
        expectError(tree.bake(), tree, sourcePath, line, message);
    }
};

// The rectangle has no fill, so whatever ink the frame ends up with comes from the caption;
// data-box supplies the room for it.
const SheetAndSource kCaptions{"sheets/ui.svg",
                               R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100">
<rect id="title" x="0" y="0" width="120" height="40" fill="none" data-box="0 0 120 40"/>
</svg>)",
                               "captions.txt"};

TEST(Captions, EachCaptionedFrameGetsItsChineseTextAndAnEnglishTwin) {
    std::string plist = kCaptions.bake(
        "@plain | 24 | #ffffff #ffcc00 | #3a2213 | 6.5\ntitle.png | plain | Battle | 战斗\n", "ui.plist");
    EXPECT_NE(plist.find("<key>title.png</key>"), std::string::npos);
    EXPECT_NE(plist.find("<key>en_title.png</key>"), std::string::npos);
    // Both texts leave ink, and different ink: the frames are trimmed to their texts.
    auto width = [&](const std::string& name) {
        // Searches the raw text: first the frame's key, then the first width after it. The 25
        // skips the width key and the opening integer tag, 16 and 9 characters, and stoi stops at
        // the tag that follows the digits.
        auto at = plist.find("<key>" + name + "</key>");
        auto w = plist.find("<key>width</key><integer>", at);
        return std::stoi(plist.substr(w + 25));
    };
    EXPECT_GT(width("title.png"), 40);
    EXPECT_GT(width("en_title.png"), 40);
    // Untrimmed, both frames would have the full width of the same box, so different widths show
    // that each was cut to its own text.
    EXPECT_NE(width("title.png"), width("en_title.png"));
}

TEST(Captions, BrokenTablesNameTheLine) {
    struct Case {
        const char* table;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"@s | 20 | #fff | #000000 | 6\n", 1, "not a colour"},
        {"title.png | nostyle | A | B\n", 1, "no style 'nostyle'"},
        {"@s | 20 | #ffffff | #000000 | 6\n\nmissing.png | s | A | B\n", 3,
         "no sheet has the frame 'missing.png'"},
        {"@s | 20 | #ffffff | #000000 | 6\ntitle.png | s | A | B\ntitle.png | s | C | D\n", 3,
         "captioned twice"},
        {"@s | 20 | #ffffff | #000000 | 6\ntitle.png | s | A\n", 2, "frame | style | English | Chinese"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        kCaptions.expectBroken(c.table, c.line, c.message);
    }
}

TEST(TextTable, BecomesTwoPropertyListDictionaries) {
    ArtTree tree;
    // The doubled backslash puts a literal backslash and n into the table, which must come out as
    // a real line break. The ampersand and angle brackets check that the writer escapes them for
    // XML.
    tree.write("strings.txt", "# comment\ncoin | coins | 金币\nmulti | One & two\\nthree | 一<二>\n");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    auto en = dictionary(tree.read("strings_en.xml")), cn = dictionary(tree.read("strings_cn.xml"));
    EXPECT_EQ(en["coin"], "coins");
    EXPECT_EQ(cn["coin"], "金币");
    EXPECT_EQ(en["multi"], "One & two\nthree");
    EXPECT_EQ(cn["multi"], "一<二>");
}

TEST(TextTable, DuplicateKeysAndShortRowsNameTheLine) {
    // The last row does have three fields, but its English is empty, so it gets a different error
    // from the short row before it.
    for (auto [table, line, message] :
         {std::tuple{"a | A | 甲\na | B | 乙\n", 2, "already on strings.txt line 1"},
          std::tuple{"a | A\n", 1, "expected 3 fields"}, std::tuple{"a |  | 甲\n", 1, "both texts"}}) {
        ArtTree tree;
        tree.write("strings.txt", table);
        expectError(tree.bake(), tree, "strings.txt", line, message);
    }
}

TEST(TextTable, TablesUnderStringsJoinTheMainOneInNameOrder) {
    ArtTree tree;
    tree.write("strings.txt", "coin | coins | 金币\n");
    // Notices is written before dialogs on purpose: the order checked below must come from the
    // file names, not from the order of writing.
    tree.write("strings/notices.txt", "toast_b | B | 乙\n");
    tree.write("strings/dialogs.txt", "pop_a | A | 甲\n");
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    std::string english = tree.read("strings_en.xml");
    EXPECT_LT(english.find("coin"), english.find("pop_a"));
    EXPECT_LT(english.find("pop_a"), english.find("toast_b"));

    // Bakes the same tree again with one table replaced. Keys are shared by all the tables, so the
    // later file is blamed and the message names the line in the main one.
    tree.write("strings/notices.txt", "toast_b | B | 乙\ncoin | coin | 金\n");
    expectError(tree.bake(), tree, "strings/notices.txt", 2, "already on strings.txt line 1");
}

// The sheet bakes to separate images, so spark.png exists as a file that a recipe's texture can
// name.
const SheetAndSource kParticles{
    "sheets/Fx/fx.svg",
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" data-bake="images">
<circle id="spark" cx="5" cy="5" r="4" fill="#fff"/>
</svg>)",
    "particles/Fx/burst.particles"};

TEST(Particles, ARecipeBecomesTheParticleFileWithTypedValues) {
    std::string plist = kParticles.bake(
        "maxParticles 50\nlifespan 1.5\nstartColor 1 0.5 0 1\nadditive true\ntexture spark.png\n",
        "Fx/burst.plist");
    // The raw text is compared because the element type matters as much as the value: integer,
    // real, boolean or string. The colour's four numbers become separate channels, so the second,
    // 0.5, is found under g.
    EXPECT_NE(plist.find("<key>maxParticles</key><integer>50</integer>"), std::string::npos);
    EXPECT_NE(plist.find("<key>lifespan</key><real>1.5</real>"), std::string::npos);
    EXPECT_NE(plist.find("<key>g</key><real>0.5</real>"), std::string::npos);
    EXPECT_NE(plist.find("<key>additive</key><true/>"), std::string::npos);
    EXPECT_NE(plist.find("<key>texture</key><string>spark.png</string>"), std::string::npos);
}

TEST(Particles, RecipesTheEngineWouldRefuseNameTheLine) {
    // Where a recipe has two lines the first is valid, so the error must carry the line of the
    // second. The glow.png row fails because the sheet writes only spark.png.
    for (auto [recipe, line, message] :
         {std::tuple{"speed 10\nsped 20\n", 2, "no particle setting 'sped'"},
          std::tuple{"maxParticles 0\n", 1, "1 to 10000"}, std::tuple{"lifespan 0\n", 1, "above 0"},
          std::tuple{"startColor 1 1 1\n", 1, "r g b a"},
          std::tuple{"texture glow.png\n", 1, "no sheet writes the image 'glow.png'"},
          std::tuple{"speed 1\nspeed 2\n", 2, "set twice"}}) {
        SCOPED_TRACE(recipe);
        kParticles.expectBroken(recipe, line, message);
    }
}

TEST(Fonts, TheGameFontAndTheSystemFontAreCopiedWithTheirLicences) {
    ArtTree tree;
    // Nothing is written into the tree first: the fonts arrive without any source asking for them.
    ASSERT_TRUE(tree.bake().errors.empty());
    // Compared with the Quicksand file installed on the machine, so the test needs that font at
    // this path.
    EXPECT_EQ(tree.read("fonts/ARLRDBD.TTF"),
              readFile("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"));
    EXPECT_TRUE(tree.has("fonts/ARLRDBD.TTF.copyright"));
    EXPECT_TRUE(tree.has("fonts/wqy-microhei.ttc"));
    EXPECT_TRUE(tree.has("fonts/wqy-microhei.ttc.copyright"));
}

}  // namespace
}  // namespace bake::testing
