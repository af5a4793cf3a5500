/*
 * Exercises the path from JSON text to a live widget tree: parseLayout turns the text into plain
 * descriptions or an error string, and LayoutReader builds widgets from a text or a file. Helper
 * then finds those widgets by name, and its bind form also reports a name it cannot satisfy.
 * Several tests share one dialog text, so its values and the expected ones must change together.
 * Failures are observed through reports_, which the base fixture empties before a test and fills
 * from the asset listener.
 */
#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutDesc.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Support.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

using namespace eng;
using namespace eng::ui;
namespace fs = std::filesystem;

namespace {

// The order of the children matters, because the description test reads them by index. Some values
// are there for an edge: percent 250 lies above the limit, scale is one number for two axes, and
// touch is left unset throughout. No widget names an image, so building this text is expected to
// leave no report.
constexpr const char* kDialog = R"({
  "format": "layout",
  "version": 1,
  "designSize": [960, 640],
  "root": {
    "class": "Panel", "name": "Panel_root", "size": [560, 360], "backgroundColor": [10, 20, 30],
    "children": [
      {"class": "Label", "name": "Label_content", "text": "Hello", "fontSize": 24, "area": [300, 80],
       "hAlign": "center", "vAlign": "center", "position": [280, 200], "textColor": [255, 236, 61]},
      {"class": "Button", "name": "Button_ok", "title": "OK", "size": [120, 50], "position": [400, 60],
       "tag": 7, "z": 2, "scale": 1.5, "rotation": 30, "opacity": 128, "color": [0, 255, 0]},
      {"class": "ImageView", "name": "Image_title", "position": [280, 340], "visible": false},
      {"class": "ScrollView", "name": "ScrollView_list", "size": [200, 100], "innerSize": [200, 400],
       "bounce": true, "children": [
         {"class": "Button", "name": "Button_row", "size": [180, 40], "position": [100, 380]}
      ]},
      {"class": "LoadingBar", "name": "LoadingBar_xp", "percent": 250, "size": [100, 10], "scale9": [0, 0, 0, 0]}
    ]
  }
})";

}  // namespace

class LayoutFileTest : public uitest::UiTest {};

// Looks only at the parsed description, before any widget exists, so a failure here points at the
// parser and not at the building step.
TEST_F(LayoutFileTest, ReadsEveryMemberIntoTheDescription) {
    std::string error;
    auto layout = parseLayout(kDialog, error);
    // Must be an ASSERT, since the result is dereferenced on the next line; the parser's own
    // message is printed on failure.
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->designSize, (Size{960, 640}));
    const WidgetDesc& root = layout->root;
    EXPECT_EQ(root.kind, WidgetClass::Panel);
    EXPECT_EQ(root.backgroundColor, (Color3B{10, 20, 30}));
    // Stops the test if the count is wrong, because indexes 0 to 4 are read below.
    ASSERT_EQ(root.children.size(), 5u);
    const WidgetDesc& label = root.children[0];
    EXPECT_EQ(label.text.text, "Hello");
    EXPECT_EQ(label.text.hAlign, HAlign::Center);
    EXPECT_EQ(label.text.area, (Size{300, 80}));
    EXPECT_EQ(label.text.color, (Color3B{255, 236, 61}));
    const WidgetDesc& button = root.children[1];
    EXPECT_EQ(button.tag, 7);
    // The file gives the single number 1.5, which the parser spreads over both axes.
    EXPECT_EQ(button.scale, (Vec2{1.5f, 1.5f}));
    EXPECT_EQ(button.opacity, 128);
    // An absent member stays distinguishable from false. That lets the class default apply when
    // the tree is built: the same dialog yields a button that takes touches and a panel and image
    // that do not.
    EXPECT_FALSE(button.touchEnabled.has_value());
    EXPECT_FALSE(root.children[2].visible);
    EXPECT_EQ(root.children[3].children.size(), 1u);
    EXPECT_TRUE(root.children[3].bounce);
    EXPECT_EQ(root.children[4].percent, 100);  // clamped
}

// Each case is refused for the one fragment listed beside it. Matching a fragment leaves the rest
// of the message free to change, but the offending member, position or value has to stay in it.
TEST_F(LayoutFileTest, MalformedFilesNameWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        const char* expected;  // part of the error
    };
    // In the first case the newline comes before "root", so the stray comma sits on the second
    // line and the message must say so. The nested case shows how a path is built: the root by its
    // name, then the child by index and name, then the member, giving root 'x'/children[0]
    // 'Button_ok': size.
    const Case cases[] = {
        {"{\"format\": \"layout\",\n \"root\": {\"class\": \"Panel\",}\n}", "line 2"},
        {"[]", "one JSON object"},
        {R"({"format": "layout"})", "root: missing"},
        {R"({"format": "menu", "root": {"class": "Panel"}})", "format"},
        {R"({"format": "layout", "root": {"class": "Buton"}})", "unknown widget class 'Buton'"},
        {R"({"format": "layout", "root": {"name": "x"}})", "class: missing"},
        {R"({"format": "layout", "root": {"class": "Panel", "name": "x", "children": [{"class": "Button", "name": "Button_ok", "size": [1]}]}})",
         "root 'x'/children[0] 'Button_ok': size: expected [width, height]"},
        {R"({"format": "layout", "root": {"class": "Panel", "sise": [1, 2]}})", "sise: unknown member"},
        {R"({"format": "layout", "root": {"class": "Panel", "color": [0, 0, 300]}})", "colour channel"},
        {R"({"format": "layout", "root": {"class": "Panel", "opacity": -1}})", "opacity: expected 0 to 255"},
        {R"({"format": "layout", "root": {"class": "ImageView", "image": "a.png"}})", "image: expected"},
        {R"({"format": "layout", "root": {"class": "AtlasLabel", "text": "1"}})", "charMap"},
        {R"({"format": "layout", "root": {"class": "Panel", "visible": 1}})",
         "visible: expected true or false"},
        {R"({"format": "layout", "root": {"class": "Panel", "size": [-5, 2]}})", "negative"},
        {R"({"format": "layout", "root": {"class": "Panel", "z": 99999999999}})",
         "z: the integer is out of range"},
        {R"({"format": "layout", "root": {"class": "Label", "fontSize": 100000}})",
         "fontSize: expected a size"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(parseLayout(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "error: " << error << "\nexpected: " << c.expected;
    }
}

// Two kinds of damage are tried: the text cut short, which must fail with a message, and single
// bytes replaced, where either outcome is accepted as long as nothing crashes.
TEST_F(LayoutFileTest, DamagedFilesNeverCrashTheReader) {
    const std::string good = kDialog;
    // The last cut is at most size - 2, so the closing brace of the outer object is missing from
    // every prefix and none can be a complete layout. A cut of 0 covers the empty text. Steps of 5
    // keep the number of parses down.
    for (std::size_t cut = 0; cut + 1 < good.size(); cut += 5) {
        std::string error;
        EXPECT_FALSE(parseLayout(good.substr(0, cut), error)) << cut;
        EXPECT_FALSE(error.empty());
    }
    // Bytes changed at fixed places: whatever still parses must also build.
    for (std::size_t at = 0; at < good.size(); at += 7) {
        // The minus sign can make a number negative or break a token, the quote opens or closes a
        // string early, and 0xFF is a byte that never occurs in valid UTF-8.
        for (char byte : {'-', '"', '\xff'}) {
            // A fresh copy per trial keeps the damage to one byte instead of piling it up.
            std::string damaged = good;
            damaged[at] = byte;
            Ref<Widget> root = LayoutReader::widgetFromText(damaged, "UI/Damaged_1.ExportJson");
            // Null is a valid result here. When the damaged text still parses, the root must carry
            // the name passed in, as it would for an intact file.
            if (root) {
                EXPECT_EQ(root->getLayoutFile(), "UI/Damaged_1.ExportJson");
            }
        }
    }
}

// Covers the two ways a load from a file can fail, unusable content and no file at all. Both give
// null and one report under the name that was asked for, not the full path on disk.
TEST_F(LayoutFileTest, BadOrMissingFileIsReportedAsALayoutAndGivesNull) {
    // The process id keeps test programs running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("marvolt-ui-" + std::to_string(::getpid()));
    fs::create_directories(dir / "UI");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the reader opens the file. The content is valid JSON; only the type of "z" is wrong.
    std::ofstream(dir / "UI/Broken_1.ExportJson")
        << R"({"format": "layout", "root": {"class": "Panel", "z": "top"}})";
    // Makes the relative "UI/..." names below resolve inside the temporary directory.
    FileUtils::getInstance().setSearchPaths({dir.string()});

    EXPECT_EQ(LayoutReader::widgetFromFile("UI/Broken_1.ExportJson"), nullptr);
    EXPECT_EQ(LayoutReader::widgetFromFile("UI/Missing_1.ExportJson"), nullptr);
    // Guards the indexing below. Reports arrive in call order, so index 0 is the broken file and
    // index 1 the missing one.
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0].kind, AssetKind::Layout);
    EXPECT_TRUE(reports_[0].bad);
    EXPECT_EQ(reports_[0].name, "UI/Broken_1.ExportJson");
    EXPECT_NE(reports_[0].what.find("z: expected an integer"), std::string::npos) << reports_[0].what;
    EXPECT_EQ(reports_[1].kind, AssetKind::Layout);
    EXPECT_EQ(reports_[1].name, "UI/Missing_1.ExportJson");
    fs::remove_all(dir);
    // FileUtils is one shared instance, so the paths would otherwise carry over into later tests
    // and point at the directory just removed.
    FileUtils::getInstance().setSearchPaths({});
}

// Follows the same dialog one step further than the description test: the values must now be found
// on real widgets, together with the defaults for what the text leaves out.
TEST_F(LayoutFileTest, BuildsTheTreeWithClassesPropertiesAndTouchDefaults) {
    Ref<Widget> root = LayoutReader::widgetFromText(kDialog, "UI/Dialog_1.ExportJson");
    ASSERT_TRUE(root);
    // The class name "Panel" in the file corresponds to the C++ type Layout.
    EXPECT_TRUE(dynamic_cast<Layout*>(root.get()));
    EXPECT_EQ(root->getContentSize(), (Size{560, 360}));
    // The file gives no anchor, so this is the default for a panel: its lower left corner.
    EXPECT_EQ(root->getAnchorPoint(), (Vec2{0, 0}));
    EXPECT_FALSE(root->isTouchEnabled());

    auto* ok = Helper::bind<Button>(root, "Button_ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getTag(), 7);
    EXPECT_EQ(ok->getLocalZOrder(), 2);
    EXPECT_EQ(ok->getContentSize(), (Size{120, 50}));
    EXPECT_EQ(ok->getPosition(), (Vec2{400, 60}));
    // Exact comparison is fine for 1.5 and 30, which a float represents without rounding.
    EXPECT_EQ(ok->getScaleX(), 1.5f);
    EXPECT_EQ(ok->getRotation(), 30.f);
    EXPECT_EQ(ok->getOpacity(), 128);
    EXPECT_EQ(ok->getColor(), (Color3B{0, 255, 0}));
    EXPECT_EQ(ok->getTitleText(), "OK");
    EXPECT_TRUE(ok->isTouchEnabled());
    // The title is the button's own renderer, not a child.
    EXPECT_EQ(ok->getChildrenCount(), 0u);

    auto* image = Helper::bind<ImageView>(root, "Image_title");
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isTouchEnabled());
    EXPECT_FALSE(image->isVisible());

    auto* label = Helper::bind<Text>(root, "Label_content");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "Hello");
    // The size comes from "area" in the file, not from the extent of the word "Hello".
    EXPECT_EQ(label->getContentSize(), (Size{300, 80}));

    auto* list = Helper::bind<ScrollView>(root, "ScrollView_list");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getInnerContainerSize(), (Size{200, 400}));
    EXPECT_TRUE(list->isBounceEnabled());
    // The count covers the content only: the inner container that really holds the row is not
    // visible here. The ASSERT protects the index on the next line.
    ASSERT_EQ(list->getChildrenCount(), 1u);
    EXPECT_EQ(list->getChildren()[0]->getName(), "Button_row");
    // The search by name has to descend through the scroll view into its content and give the same
    // object, not a copy.
    EXPECT_EQ(Helper::seekWidgetByName(root, "Button_row"), list->getChildren()[0].get());

    // The file says 250; the limit applied by the parser reaches the widget as 100.
    EXPECT_EQ(Helper::bind<LoadingBar>(root, "LoadingBar_xp")->getPercent(), 100);
    // Also confirms that the bind calls above succeeded, since a failed one would have added a
    // report.
    EXPECT_TRUE(reports_.empty());
}

// bind is the reporting look-up: a missing name and a name of another type both give null, but
// their reports differ. seekWidgetByName gives null without a report.
TEST_F(LayoutFileTest, BindingANameTheLayoutLacksNamesTheLayoutAndTheWidget) {
    Ref<Widget> root = LayoutReader::widgetFromText(kDialog, "UI/Dialog_1.ExportJson");
    ASSERT_TRUE(root);
    EXPECT_EQ(Helper::bind<Button>(root, "Button_close"), nullptr);
    EXPECT_EQ(Helper::bind<Button>(root, "Label_content"), nullptr);  // there, but not a button
    // Found from inside the tree as well: the nearest loaded root names the layout.
    EXPECT_EQ(Helper::bind(Helper::seekWidgetByName(root, "ScrollView_list"), "Image_gone"), nullptr);
    // The entries are in call order, and each starts with the layout's file name, so a report can
    // be traced to its file.
    EXPECT_EQ(reported(AssetKind::Widget),
              (std::vector<std::string>{"UI/Dialog_1.ExportJson: Button_close",
                                        "UI/Dialog_1.ExportJson: Label_content (not of the expected kind)",
                                        "UI/Dialog_1.ExportJson: Image_gone"}));
    // Plain look-ups stay quiet.
    EXPECT_EQ(Helper::seekWidgetByName(root, "Nothing"), nullptr);
    // Still the three from above, so the plain search added nothing.
    EXPECT_EQ(reported(AssetKind::Widget).size(), 3u);
}

// A missing image does not make the load fail: the tree is built and the problem appears only as a
// report.
TEST_F(LayoutFileTest, ImagesThatCannotBeFoundAreReportedAndTheWidgetKeepsItsSize) {
    Ref<Widget> root = LayoutReader::widgetFromText(R"({
      "format": "layout",
      "root": {"class": "Panel", "children": [
        {"class": "ImageView", "name": "Image_a", "image": {"frame": "no_such_frame.png"}, "size": [30, 40]},
        {"class": "Button", "name": "Button_b", "normal": {"file": "UI/no_such_file.png"}}
      ]}
    })",
                                                    "UI/Images_1.ExportJson");
    ASSERT_TRUE(root);
    // With no frame to take a size from, the [30, 40] from the file stands.
    EXPECT_EQ(Helper::seekWidgetByName(root, "Image_a")->getContentSize(), (Size{30, 40}));
    // The way an image is given decides the kind of its report: "frame" is looked up as a Frame,
    // "file" as an Image.
    EXPECT_EQ(reported(AssetKind::Frame), (std::vector<std::string>{"no_such_frame.png"}));
    EXPECT_EQ(reported(AssetKind::Image), (std::vector<std::string>{"UI/no_such_file.png"}));
    // The total shows that neither miss was reported twice or under a further kind.
    EXPECT_EQ(reports_.size(), 2u);
}

// Reads a fixture from disk and samples values from it, so the numbers below have to match that
// file.
TEST_F(LayoutFileTest, SampleWithEveryClassLoadsFromItsFileWithoutAReport) {
    // __FILE__ holds the path given to the compiler, so the fixtures are read from the source
    // tree, which must still be there when the test runs.
    FileUtils::getInstance().setSearchPaths({(fs::path(__FILE__).parent_path() / "fixtures").string()});
    Ref<Widget> root = LayoutReader::widgetFromFile("UI/Sample_1.ExportJson");
    // Reset right after the load, before an ASSERT can leave the test early.
    FileUtils::getInstance().setSearchPaths({});
    ASSERT_TRUE(root);
    // The message is evaluated only when the check fails, and then reports_ has at least one
    // entry, so the index is valid.
    EXPECT_TRUE(reports_.empty()) << reports_[0].name << ": " << reports_[0].what;
    EXPECT_EQ(root->getLayoutFile(), "UI/Sample_1.ExportJson");

    EXPECT_EQ(Helper::bind<ImageView>(root, "Image_plate")->getContentSize(), (Size{300, 120}));
    auto* ok = Helper::bind<Button>(root, "Button_ok");
    EXPECT_EQ(ok->getContentSize(), (Size{80, 40}));
    EXPECT_EQ(ok->getTitleFontSize(), 22);
    // Three cells of 16 points, drawn 2 points closer each.
    EXPECT_EQ(Helper::bind<TextAtlas>(root, "AtlasLabel_score")->getContentSize(), (Size{44, 24}));
    EXPECT_EQ(Helper::bind<TextField>(root, "TextField_name")->getMaxLength(), 12);
    EXPECT_EQ(Helper::bind<LoadingBar>(root, "LoadingBar_xp")->getPercent(), 30);
    EXPECT_TRUE(Helper::bind(root, "Widget_shield")->isTouchEnabled());
    EXPECT_EQ(Helper::bind<ScrollView>(root, "ScrollView_rows")->getChildrenCount(), 2u);
    // Repeated because the bind calls since the first check would have reported a missing name or
    // a wrong type.
    EXPECT_TRUE(reports_.empty());

    // What tools read back: class, image and text shown now.
    struct Shown {
        const char* name;
        const char* kind;
        const char* image;
        const char* text;
    };
    // Panel_root is the node the search starts from, so the search must consider the starting
    // widget as well as those below it.
    const Shown shown[] = {
        {"Panel_root", "Panel", "", ""},
        {"Button_ok", "Button", "UI/button.png", "OK"},
        {"AtlasLabel_score", "AtlasLabel", "", "123"},
        {"TextField_name", "TextField", "", "Name"},
        {"LoadingBar_xp", "LoadingBar", "UI/button.png", ""},
        {"Label_title", "Label", "", "Sample"},
    };
    for (const Shown& s : shown) {
        Widget* w = Helper::seekWidgetByName(root, s.name);
        EXPECT_EQ(w->getWidgetClassName(), s.kind);
        EXPECT_EQ(w->getShownImage(), s.image) << s.name;
        EXPECT_EQ(w->getShownText(), s.text) << s.name;
    }
}
