/*
 * Checks how values convert and copy, how Base64 and property lists are read, and how files are
 * found and written. The property list tests watch the asset listener, since a failed read gives
 * an empty result and the reason arrives only as a report. Listener, asset root and search paths
 * are shared by the whole program, so the helpers here set them up for a test and clear the
 * listener and search paths afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TestSupport.h"
#include "engine/system/Paths.h"

namespace eng {
namespace {

struct Report {
    AssetKind kind;
    std::string name, what;
    // True when the content is malformed or of the wrong kind, false when the file is merely
    // missing.
    bool bad;
};

class Reports {
  public:
    // The listener holds a pointer to this object, so the destructor has to take it off before
    // list goes away. Create the object before the call whose reports it should catch.
    Reports() {
        setAssetListener([this](AssetKind kind, const std::string& name, const std::string& what, bool bad) {
            list.push_back({kind, name, what, bad});
        });
    }
    ~Reports() { setAssetListener(nullptr); }
    std::vector<Report> list;
};

TEST(Value, ConvertsBetweenKinds) {
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_EQ(Value("2.5").asInt(), 2);
    EXPECT_FLOAT_EQ(Value("2.5").asFloat(), 2.5f);
    EXPECT_EQ(Value(7).asString(), "7");
    EXPECT_EQ(Value(true).asInt(), 1);
    EXPECT_FALSE(Value(0).asBool());
    EXPECT_TRUE(Value("true").asBool());
    EXPECT_EQ(Value().asString(), "");
    EXPECT_TRUE(Value(3).asValueMap().empty());
    EXPECT_EQ(Value(std::int64_t{1} << 40).asInt64(), std::int64_t{1} << 40);

    // Numbers too large for the integer asked for stop at its bounds, from any kind.
    using Int64 = std::numeric_limits<std::int64_t>;
    using Int = std::numeric_limits<int>;
    EXPECT_EQ(Value(1e300).asInt64(), Int64::max());
    EXPECT_EQ(Value(-1e300).asInt64(), Int64::min());
    // Only just too large: the highest 64-bit integer is about 9.22e18.
    EXPECT_EQ(Value(9.3e18).asInt64(), Int64::max());
    EXPECT_EQ(Value("1e300").asInt64(), Int64::max());
    EXPECT_EQ(Value(std::nan("")).asInt64(), 0);
    // 2 to the power of 40 is 1099511627776, which fits 64 bits but not an int, so it stops at
    // 2147483647. The key-value store differs here: there a text out of range gives the caller's
    // default.
    EXPECT_EQ(Value(std::int64_t{1} << 40).asInt(), Int::max());
    EXPECT_EQ(Value(-1e12).asInt(), Int::min());
    EXPECT_EQ(Value("-3000000000").asInt(), Int::min());
}

TEST(Value, CopiesAreDeep) {
    ValueMap inner{{"a", Value(1)}};
    Value original(ValueVector{Value(inner), Value("x")});
    Value copy = original;
    copy.asValueVector()[0].asValueMap()["a"] = Value(2);
    EXPECT_EQ(original.asValueVector()[0].asValueMap().at("a").asInt(), 1);
    EXPECT_EQ(copy.asValueVector()[0].asValueMap().at("a").asInt(), 2);
    Value moved = std::move(copy);
    EXPECT_EQ(moved.asValueVector().size(), 2u);
}

TEST(Base64, RoundTripsAndReadsAsFarAsValid) {
    std::string bytes("ab\0\xff", 4);
    // Five bytes make eight characters: "abc" fills the first four, and the remaining "d" and nul
    // need one "=" to fill the second four.
    EXPECT_EQ(base64Encode(std::string("abcd") + '\0'), "YWJjZAA=");
    auto back = base64Decode(base64Encode(bytes));
    EXPECT_EQ(std::string(back.begin(), back.end()), bytes);
    struct Case {
        const char* text;
        const char* decoded;
    };
    // Missing padding is accepted and white space is skipped, but any other foreign character ends
    // the reading: what follows the "*" is dropped and "abc" is kept. A lone "Y" carries 6 bits,
    // too few for a byte, so nothing comes out.
    for (Case c : {Case{"YWJj", "abc"}, Case{"YWI=", "ab"}, Case{"YWI", "ab"}, Case{"YW Jj\n", "abc"},
                   Case{"YWJj*ZGVm", "abc"}, Case{"", ""}, Case{"Y", ""}}) {
        auto out = base64Decode(c.text);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.decoded) << c.text;
    }
}

// FileUtilsTest writes this same text to strings_en.xml, so a change to it affects the file tests
// as well.
constexpr const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>toast_coin</key><string>Not enough coins</string>
    <key>zh</key><string>正在连接网络...</string>
    <key>count</key><integer>-42</integer>
    <key>scale</key><real>0.5</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>blob</key><data>YWJj</data>
    <key>frames</key><array><string>a.png</string><dict><key>x</key><integer>3</integer></dict></array>
    <key>empty</key><string/>
</dict>
</plist>
)";

TEST(PropertyList, ReadsEveryKind) {
    Reports reports;
    ValueMap map = FileUtils::getValueMapFromData(kTable, "strings_en.xml");
    EXPECT_TRUE(reports.list.empty());
    EXPECT_EQ(map.at("toast_coin").asString(), "Not enough coins");
    EXPECT_EQ(map.at("zh").asString(), "正在连接网络...");
    EXPECT_EQ(map.at("count").asInt(), -42);
    EXPECT_EQ(map.at("scale").getType(), Value::Type::Real);
    EXPECT_DOUBLE_EQ(map.at("scale").asDouble(), 0.5);
    EXPECT_TRUE(map.at("on").asBool());
    EXPECT_FALSE(map.at("off").asBool());
    EXPECT_EQ(map.at("blob").asString(), "abc");
    const auto& frames = map.at("frames").asValueVector();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].asString(), "a.png");
    EXPECT_EQ(frames[1].asValueMap().at("x").asInt(), 3);
    EXPECT_EQ(map.at("empty").asString(), "");
}

TEST(PropertyList, MalformedGivesEmptyAndNamesTheLine) {
    struct Case {
        const char* xml;
        const char* line;
    };
    const Case cases[] = {
        {"<plist>\n<dict>\n<key>a</key>\n<string>x</strin>\n</dict></plist>", "line 4:"},
        {"<plist>\n<dict>\n<key>a</key>\n<integer>12x</integer>\n</dict></plist>", "line 4:"},
        {"<plist>\n<dict>\n<string>no key</string>\n</dict></plist>", "line 3:"},
        {"<plist>\n<dict>\n<key>a</key>\n<widget/>\n</dict></plist>", "line 4:"},
        {"<plist>\n<dict>\n<key>dangling</key>\n</dict></plist>", "line 2:"},
        {"<plist><array><string>a</string></array></plist>", "line 1:"},
    };
    for (const auto& c : cases) {
        Reports reports;
        EXPECT_TRUE(FileUtils::getValueMapFromData(c.xml, "broken.plist").empty()) << c.xml;
        ASSERT_EQ(reports.list.size(), 1u) << c.xml;
        EXPECT_TRUE(reports.list[0].bad);
        EXPECT_EQ(reports.list[0].kind, AssetKind::File);
        EXPECT_EQ(reports.list[0].name, "broken.plist");
        EXPECT_EQ(reports.list[0].what.rfind(c.line, 0), 0u) << reports.list[0].what;
    }
}

TEST(PropertyList, ReadsAnArrayRootAndRefusesAnotherOne) {
    ValueVector items =
        FileUtils::getValueVectorFromData("<plist><array><integer>1</integer><true/></array></plist>", "a");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].asInt(), 1);

    Reports reports;
    // Well-formed XML, but the root holds a dict where an array was asked for, which counts as bad
    // content.
    EXPECT_TRUE(FileUtils::getValueVectorFromData("<plist><dict/></plist>", "d").empty());
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_TRUE(reports.list[0].bad);
    EXPECT_EQ(reports.list[0].what, "line 1: the property list holds no array");
}

class FileUtilsTest : public ::testing::Test {
  protected:
    // The same relative name exists twice with different text, "root" and "hd", so the content
    // read back tells which folder the lookup chose.
    void SetUp() override {
        paths::setAssetRoot(assets.path());
        FileUtils::getInstance().setSearchPaths({});
        std::filesystem::create_directories(assets / "hd/Audio");
        std::filesystem::create_directories(assets / "Audio");
        write(assets / "Audio/click.ogg", "root");
        write(assets / "hd/Audio/click.ogg", "hd");
        write(assets / "strings_en.xml", kTable);
    }
    void TearDown() override { FileUtils::getInstance().setSearchPaths({}); }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    test::TempFolder assets;
};

TEST_F(FileUtilsTest, FindsFilesThroughSearchPathsAndTheAssetPrefix) {
    auto& files = FileUtils::getInstance();
    EXPECT_EQ(files.getStringFromFile("Audio/click.ogg"), "root");
    // The same name was found in the root a moment ago, so a new search path must override that
    // earlier result. The asset prefix below skips the search paths and still gives "root".
    files.addSearchPath("hd");
    EXPECT_EQ(files.getStringFromFile("Audio/click.ogg"), "hd");
    EXPECT_EQ(files.getStringFromFile("file:///android_asset/Audio/click.ogg"), "root");
    EXPECT_EQ(files.fullPathForFilename(assets / "Audio/click.ogg"), assets / "Audio/click.ogg");
    EXPECT_FALSE(files.isFileExist("Audio/none.ogg"));
    EXPECT_EQ(files.fullPathForFilename("Audio/none.ogg"), "");
    EXPECT_TRUE(files.getDataFromFile("Audio/none.ogg").empty());
    EXPECT_FALSE(files.isFileExist("Audio"));  // a folder is not a file
    write(assets / "Audio/late.ogg", "late");
    EXPECT_TRUE(files.isFileExist("Audio/late.ogg"));  // a miss is not remembered
}

TEST_F(FileUtilsTest, PropertyListFromFileAndMissingFileReported) {
    Reports reports;
    EXPECT_EQ(FileUtils::getInstance().getValueMapFromFile("strings_en.xml").at("count").asInt(), -42);
    EXPECT_TRUE(reports.list.empty());
    EXPECT_TRUE(FileUtils::getInstance().getValueMapFromFile("strings_xx.xml").empty());
    ASSERT_EQ(reports.list.size(), 1u);
    EXPECT_FALSE(reports.list[0].bad);
    EXPECT_EQ(reports.list[0].name, "strings_xx.xml");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
    std::string path = assets / "saved.json";
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "second, longer"));
    EXPECT_EQ(FileUtils::getInstance().getStringFromFile(path), "second, longer");
    // A temporary file left behind by either write would be counted as a fifth entry.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(assets.path())) ++files;
    EXPECT_EQ(files, 4);  // hd, Audio, strings_en.xml, saved.json
    std::string error;
    // The missing parent folders are not created; the write fails, and the error text has to name
    // the target path.
    EXPECT_FALSE(FileUtils::writeFileAtomically(assets / "no/such/folder/x", "x", &error));
    EXPECT_NE(error.find("no/such/folder/x"), std::string::npos);
}

TEST(Paths, DataFolderFollowsTheSetting) {
    paths::setDataFolder("/tmp/somewhere/");
    // The closing slash is cut from the data folder, while the writable path ends in one, so a
    // file name can be appended to it directly.
    EXPECT_EQ(paths::dataFolder(), "/tmp/somewhere");
    EXPECT_EQ(FileUtils::getInstance().getWritablePath().back(), '/');
}

}  // namespace
}  // namespace eng
