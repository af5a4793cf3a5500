/*
 * Checks how labels measure their text: size, wrapping, effects, fallback fonts and the reports
 * raised for absent or damaged fonts. Each test starts with a fresh temporary asset folder on the
 * search path, an emptied font cache and a listener that records reports. Tests then create labels
 * and read their content size at once, without drawing. Most expected sizes come from other labels
 * rather than fixed numbers, so they do not depend on the font's exact metrics. The search path,
 * cache and listener outlive a single test, so tear-down has to reset them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/text/Font.h"
#include "engine/text/Label.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Relative to the asset folder, so it resolves only while that folder is on the search path.
constexpr const char* kGameFont = "fonts/ARLRDBD.TTF";
// Must be installed on the machine: the copy in SetUp throws when the file is absent, and every
// test of the fixture then fails.
constexpr const char* kQuicksandBold = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

// One call of the asset listener, copied into strings so that it can be read after the call has
// returned.
struct Report {
    AssetKind kind;
    std::string name;
    std::string what;
    // False for a file that is not there, true for one that is there but cannot be read as a font.
    bool bad;
};

/// An asset folder holding the game font (a copy of Quicksand Bold) and a damaged font file, and a
/// record of every asset report.
class LabelTest : public testing::Test {
  protected:
    // The process id in the folder name keeps test programs running side by side out of each
    // other's files. The cache is emptied after the search path changes, so no font or earlier
    // failure carries over from the previous test.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("marvolt-text-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "fonts");
        fs::copy_file(kQuicksandBold, root_ / kGameFont, fs::copy_options::overwrite_existing);
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // label opens the file.
        std::ofstream(root_ / "fonts/broken.ttf") << "this is not a font";
        FileUtils::getInstance().setSearchPaths({root_.string()});
        FontCache::getInstance().clear();
        // The listener holds a pointer to this fixture, so it must be taken off again before the
        // fixture is destroyed.
        setAssetListener([this](AssetKind kind, const std::string& name, const std::string& what, bool bad) {
            reports_.push_back({kind, name, what, bad});
        });
    }
    void TearDown() override {
        // Goes first, so that nothing in the rest of the clean-up can reach the fixture through
        // the listener.
        setAssetListener(nullptr);
        FileUtils::getInstance().setSearchPaths({});
        FontCache::getInstance().clear();
        ReleasePool::current().drain();
        fs::remove_all(root_);
    }

    [[nodiscard]] int reportsOf(AssetKind kind) const {
        // Each comparison adds 1 when the kinds match and 0 otherwise.
        int n = 0;
        for (const Report& r : reports_) n += r.kind == kind;
        return n;
    }

    // Returns a new configuration on each call, so a test can alter its own without touching
    // another's.
    static TTFConfig gameConfig(int size = 24) {
        TTFConfig config;
        config.fontFilePath = kGameFont;
        config.fontSize = size;
        config.glyphs = GlyphCollection::Custom;
        return config;
    }

    // Measures a throwaway label: the pointer is not kept in a Ref, and only the size leaves the
    // function.
    static Size sizeOf(std::string_view text, const TTFConfig& config = gameConfig()) {
        return Label::createWithTTF(config, text)->getContentSize();
    }

    fs::path root_;
    // In order of arrival, which the tests rely on when they read by index or take the last one.
    std::vector<Report> reports_;
};

TEST_F(LabelTest, SizeIsTheTextsRightAfterCreationAndAfterEachChange) {
    Ref<Label> label = Label::createWithTTF(gameConfig(), "Hello");
    Size hello = label->getContentSize();
    EXPECT_GT(hello.width, 24);
    EXPECT_FLOAT_EQ(hello.height, label->getLineHeight());
    // Loose bounds for one line at 24 points: between 21.6 and 38.4.
    EXPECT_GT(hello.height, 24 * 0.9f);
    EXPECT_LT(hello.height, 24 * 1.6f);
    EXPECT_EQ(label->getAnchorPoint(), (Vec2{0.5f, 0.5f}));

    label->setString("Hello\nHello");
    // The width is that of the widest line, so a second equal line changes only the height.
    EXPECT_FLOAT_EQ(label->getContentSize().width, hello.width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 2 * hello.height);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size{});
    EXPECT_EQ(label->getStringNumLines(), 0);

    // Twice the font size is about twice as large.
    Size big = sizeOf("Hello", gameConfig(48));
    // Scaling need not be exact, so 2 points of difference are allowed.
    EXPECT_NEAR(big.width, 2 * hello.width, 2);
    EXPECT_NEAR(big.height, 2 * hello.height, 2);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(LabelTest, WrapsLatinAtSpacesAndChineseBetweenCharacters) {
    Ref<Label> latin =
        Label::createWithTTF(gameConfig(), "Footman overcomes Shooter", TextHAlignment::Left, 150);
    EXPECT_GE(latin->getStringNumLines(), 2);
    EXPECT_LE(latin->getContentSize().width, 150);
    // Every line is a whole word or more: a narrower wrap than the widest word breaks inside it only then.
    Size word = sizeOf("overcomes");
    // The line that holds "overcomes" is at least as wide as that word if the word was kept whole;
    // the 0.01 absorbs float error.
    EXPECT_GE(latin->getContentSize().width, word.width - 0.01f);

    // Chinese characters are square: at 24 points, a 100-point line holds four.
    Ref<Label> chinese = Label::createWithTTF(gameConfig(), "步兵克制射手射手克制骑兵骑兵克制步兵战车",
                                              TextHAlignment::Left, 100);
    // Twenty characters at four a line make five lines: four take 96 points, and a fifth would
    // need 120.
    EXPECT_EQ(chinese->getStringNumLines(), 5);
    EXPECT_LE(chinese->getContentSize().width, 100);
    EXPECT_FLOAT_EQ(chinese->getContentSize().height, 5 * chinese->getLineHeight());

    // Changing the width after creation re-wraps at once.
    chinese->setMaxLineWidth(0);
    // A maximum width of 0 means no wrapping.
    EXPECT_EQ(chinese->getStringNumLines(), 1);
}

TEST_F(LabelTest, DimensionsFixTheSizeAndWrapAtTheirWidth) {
    Ref<Label> box = Label::createWithTTF("Footman overcomes Shooter, Shooter overcomes Rider", kGameFont, 26,
                                          Size{350, 110}, TextHAlignment::Center);
    EXPECT_EQ(box->getContentSize(), (Size{350, 110}));
    // The same text and size with only a wrap width of 350; equal line counts show that the box
    // wraps at its own width.
    Ref<Label> wrapped = Label::createWithTTF(gameConfig(26), box->getString(), TextHAlignment::Center, 350);
    EXPECT_GE(box->getStringNumLines(), 2);
    EXPECT_EQ(box->getStringNumLines(), wrapped->getStringNumLines());
    // Dimensions hold from creation even for an empty text.
    EXPECT_EQ(Label::createWithTTF("", kGameFont, 26, Size{350, 110})->getContentSize(), (Size{350, 110}));
    // A width alone wraps, and the height follows the text.
    box->setDimensions(200, 0);
    EXPECT_FLOAT_EQ(box->getContentSize().width, 200);
    EXPECT_FLOAT_EQ(box->getContentSize().height, box->getStringNumLines() * box->getLineHeight());
}

TEST_F(LabelTest, LineHeightAndSpacingSetTheDistanceBetweenLines) {
    Ref<Label> label = Label::createWithTTF(gameConfig(), "a\nb\nc");
    label->setLineHeight(40);
    // Three lines of 40 make 120. Spacing counts only between lines, so two gaps of 5 give 130,
    // and two of -10 give 100.
    EXPECT_FLOAT_EQ(label->getContentSize().height, 120);
    label->setLineSpacing(5);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 130);
    label->setLineSpacing(-10);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 100);
}

TEST_F(LabelTest, OutlineAndShadowGrowTheSize) {
    Size plain = sizeOf("Lv Max");
    Ref<Label> label = Label::createWithTTF(gameConfig(), "Lv Max");
    label->enableOutline(Color4B{255, 255, 255, 255}, 2);
    // The outline lies on both sides, so a width of 2 adds 4 to each dimension. The shadow then
    // adds the size of its offset, 1 each way, whatever its sign.
    EXPECT_FLOAT_EQ(label->getContentSize().width, plain.width + 4);
    EXPECT_FLOAT_EQ(label->getContentSize().height, plain.height + 4);
    label->enableShadow(Color4B{104, 58, 21, 255}, Size{1, -1});
    EXPECT_FLOAT_EQ(label->getContentSize().width, plain.width + 5);
    EXPECT_FLOAT_EQ(label->getContentSize().height, plain.height + 5);
    label->disableEffect();
    EXPECT_EQ(label->getContentSize(), plain);

    // An outline from the configuration counts the same.
    TTFConfig outlined = gameConfig();
    outlined.outlineSize = 3;
    EXPECT_FLOAT_EQ(sizeOf("Lv Max", outlined).width, plain.width + 6);
}

TEST_F(LabelTest, TrailingSpacesCountInTheWidth) {
    Size bare = sizeOf("300");
    Size spaced = sizeOf("300      ");
    // Six trailing spaces, each expected to be wider than 3 points on average.
    EXPECT_GT(spaced.width, bare.width + 6 * 3);
}

TEST_F(LabelTest, InvalidUtf8ShowsReplacementCharacters) {
    // Two bytes that can never occur in UTF-8, then a three-byte character cut after its second
    // byte. The label draws replacements but hands back the original bytes, and the substitution
    // is not reported as a lacking glyph.
    Ref<Label> label = Label::createWithTTF(gameConfig(), "ok\xFF\xFE\xE6\xAD");
    EXPECT_GT(label->getContentSize().width, sizeOf("ok").width);
    EXPECT_EQ(label->getString(), "ok\xFF\xFE\xE6\xAD");
    EXPECT_EQ(reportsOf(AssetKind::Glyph), 0);
}

TEST_F(LabelTest, GlyphsTheFontLacksComeFromTheSystemFont) {
    // The game font has no Chinese; the system font draws those characters, one by one.
    Size mixed = sizeOf("Lv 步兵");
    // Two square characters at 24 points should add about 48; 40 is asked for, to leave some
    // slack.
    EXPECT_GT(mixed.width, sizeOf("Lv ").width + 2 * 20);
    EXPECT_EQ(reportsOf(AssetKind::Glyph), 0);

    // A character no font has is reported once, and still takes room.
    Size missing = sizeOf("a\U000E0100\U000E0100");
    EXPECT_GT(missing.width, sizeOf("a").width);
    // Stops the test here if the count is wrong, because back() on an empty vector is undefined.
    ASSERT_EQ(reportsOf(AssetKind::Glyph), 1);
    EXPECT_NE(reports_.back().name.find("U+E0100"), std::string::npos);
}

TEST_F(LabelTest, EmptyOrUnknownFontNamesMeanTheSystemFont) {
    Size system = Label::createWithSystemFont("步兵 Rider", "", 22)->getContentSize();
    EXPECT_EQ(Label::createWithSystemFont("步兵 Rider", "Arial", 22)->getContentSize(), system);
    TTFConfig config;
    // The font path stays unset, which selects the system font just as an empty name does.
    config.fontSize = 22;
    EXPECT_EQ(Label::createWithTTF(config, "步兵 Rider")->getContentSize(), system);
    EXPECT_TRUE(reports_.empty());
    // A font file works through the system-font call too.
    EXPECT_EQ(Label::createWithSystemFont("Rider", kGameFont, 24)->getContentSize(), sizeOf("Rider"));
}

TEST_F(LabelTest, MissingAndBrokenFontFilesAreReportedAndFallBack) {
    // The reference size: both failing files below must produce exactly this.
    Size system = Label::createWithSystemFont("Rider", "", 24)->getContentSize();
    EXPECT_EQ(Label::createWithTTF("Rider", "fonts/nowhere.ttf", 24)->getContentSize(), system);
    // Guards the indexing that follows.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0].kind, AssetKind::Font);
    EXPECT_FALSE(reports_[0].bad);
    EXPECT_EQ(reports_[0].name, "fonts/nowhere.ttf");

    EXPECT_EQ(Label::createWithTTF("Rider", "fonts/broken.ttf", 24)->getContentSize(), system);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[1].kind, AssetKind::Font);
    EXPECT_TRUE(reports_[1].bad);
    EXPECT_EQ(reports_[1].name, "fonts/broken.ttf");

    // Once is enough: later labels of the same file fall back quietly.
    (void)Label::createWithTTF("Rider", "fonts/broken.ttf", 30);
    // The second label asks for size 30 instead of 24, so the single report holds for the file and
    // not for each size.
    EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(LabelTest, TheConfigurationIsCopiedWhenTheLabelIsMade) {
    TTFConfig shared = gameConfig(30);
    Ref<Label> label = Label::createWithTTF(shared, "Trial");
    Size before = label->getContentSize();
    // Alters only the caller's object; the label keeps size 30 until setTTFConfig hands it the new
    // values.
    shared.fontSize = 15;
    EXPECT_EQ(label->getContentSize(), before);
    EXPECT_EQ(label->getTTFConfig().fontSize, 30);
    label->setTTFConfig(shared);
    EXPECT_LT(label->getContentSize().width, before.width);
}

}  // namespace
