/*
 * Bakes small made-up art folders several times over and checks what each further bake writes,
 * skips and removes. Most tests start from the same set of sources, change or remove one, bake
 * again, and then look at the counts in the Result and at the files on disk. The steps within a
 * test build on each other, because each bake starts from the files and the manifest that the one
 * before it left. The last test instead bakes the same sources into two separate folders and
 * compares them.
 */
#include <map>

#include "BakeTest.h"

namespace bake::testing {
namespace {

// The ids matter to other sources: the layout in writeArt shows dot.png, and the captions in the
// last test name bar.png.
const char* kSheet = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
<circle id="dot" cx="20" cy="20" r="10" fill="#c03030"/>
<rect id="bar" x="40" y="10" width="40" height="8" fill="#3030c0"/>
</svg>)";

// Keys are paths relative to the folder, so snapshots of two folders can be compared directly, and
// the map's ordering makes the order of the walk irrelevant. Directories are left out, so an empty
// one goes unnoticed.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = readFile(entry.path());
    return files;
}

// Writes two sheets, a text table, a layout and a sound. The exact counts expected below depend on
// this set, so a source added here may change them.
void writeArt(ArtTree& tree) {
    tree.write("sheets/a.svg", kSheet);
    tree.write(
        "sheets/b.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><rect id="b" width="9" height="9"/></svg>)");
    tree.write("strings.txt", "coin | coins | 金币\n");
    tree.write("layouts/l.layout", "Panel root\n  ImageView i image=dot.png\n");
    tree.write("audio/MainMenu/click.sfx", "layer 0.05 sine 800-400 fade 0 0.05 0.04\n");
}

TEST(Incremental, UnchangedSourcesAreNotBakedAgainAndGoneOnesLeaveNothing) {
    ArtTree tree;
    writeArt(tree);
    auto first = tree.bake();
    // The message is evaluated only when the assertion fails, so errors[0] is never read from an
    // empty list.
    ASSERT_TRUE(first.errors.empty()) << first.errors[0];
    EXPECT_EQ(first.unchanged, 0);
    int sources = first.baked;

    auto second = tree.bake();
    EXPECT_EQ(second.baked, 0);
    EXPECT_EQ(second.unchanged, sources);

    // Changing a sheet re-bakes it and the layouts, which check its frame names and show its pictures
    // in their contact sheets; the text table and the sound stay as they are.
    tree.write(
        "sheets/b.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><rect id="b" width="19" height="9"/></svg>)");
    // The layout shows only dot.png, which comes from a.svg, yet a change to b.svg bakes it again:
    // the two are b.svg and the layout.
    EXPECT_EQ(tree.bake().baked, 2);
    tree.write("strings.txt", "coin | coins | 金币\ndiamond | diamonds | 钻石\n");
    EXPECT_EQ(tree.bake().baked, 1);

    // A file that was written and then lost is written again.
    fs::remove(tree.assets() / "strings_cn.xml");
    // No source has changed here, so the bake must also check that the files it wrote earlier
    // still exist.
    EXPECT_EQ(tree.bake().baked, 1);
    EXPECT_TRUE(tree.has("strings_cn.xml"));

    // A gone source takes its contact sheets with it, as it does its assets.
    const fs::path contact = tree.root() / "contact";
    ASSERT_TRUE(fs::exists(contact / "b.png"));
    ASSERT_TRUE(fs::exists(contact / "l.cn.png"));
    tree.remove("sheets/b.svg");
    EXPECT_TRUE(tree.bake().errors.empty());
    EXPECT_FALSE(tree.has("b.plist"));
    EXPECT_FALSE(tree.has("b.png"));
    EXPECT_FALSE(fs::exists(contact / "b.png"));
    // Removing one sheet must leave the files of the other in place.
    EXPECT_TRUE(tree.has("a.plist"));
    EXPECT_TRUE(fs::exists(contact / "a.png"));

    tree.remove("layouts/l.layout");
    EXPECT_TRUE(tree.bake().errors.empty());
    EXPECT_FALSE(tree.has("l.ExportJson"));
    EXPECT_FALSE(fs::exists(contact / "l.cn.png"));
    EXPECT_FALSE(fs::exists(contact / "l.en.png"));
}

TEST(Incremental, FilesASourceNoLongerWritesAreRemoved) {
    ArtTree tree;
    // With data-bake="images" each shape becomes a PNG of its own, named by its id, in the folder
    // matching the sheet's: Bg/sun.png. Without it the shapes go into one atlas named after the
    // sheet, Bg/land.png.
    const std::string head =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50" data-bake="images">)";
    tree.write("sheets/Bg/land.svg", head + R"(<rect id="sun" width="9" height="9"/></svg>)");
    ASSERT_TRUE(tree.bake().errors.empty());
    ASSERT_TRUE(tree.has("Bg/sun.png"));
    // The source stays and only its shape is renamed, so the old picture has to be found by
    // comparing what the sheet wrote before with what it writes now.
    tree.write("sheets/Bg/land.svg", head + R"(<rect id="moon" width="9" height="9"/></svg>)");
    ASSERT_TRUE(tree.bake().errors.empty());
    EXPECT_FALSE(tree.has("Bg/sun.png"));
    EXPECT_TRUE(tree.has("Bg/moon.png"));

    // From images to an atlas: the atlas's contact sheet appears; back again, it goes.
    tree.write(
        "sheets/Bg/land.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><rect id="moon" width="9" height="9"/></svg>)");
    ASSERT_TRUE(tree.bake().errors.empty());
    // The shape is still called moon, but it now lies inside the atlas, so its separate picture
    // must go.
    EXPECT_FALSE(tree.has("Bg/moon.png"));
    EXPECT_TRUE(tree.has("Bg/land.png"));
    EXPECT_TRUE(fs::exists(tree.root() / "contact/Bg/land.png"));
    tree.write("sheets/Bg/land.svg", head + R"(<rect id="moon" width="9" height="9"/></svg>)");
    ASSERT_TRUE(tree.bake().errors.empty());
    EXPECT_FALSE(tree.has("Bg/land.png"));
    EXPECT_FALSE(fs::exists(tree.root() / "contact/Bg/land.png"));
}

TEST(Incremental, AManifestOfAnotherBakerVersionRebakesAllAndStillClearsGoneSources) {
    ArtTree tree;
    writeArt(tree);
    auto first = tree.bake();
    ASSERT_TRUE(first.errors.empty()) << first.errors[0];
    std::string manifest = readFile(tree.assets() / ".bake-manifest.json");
    const std::string version = "\"baker\": \"";
    auto at = manifest.find(version);
    ASSERT_NE(at, std::string::npos);
    // Puts "older " in front of the recorded version, so it no longer matches whatever version the
    // baker has.
    manifest.insert(at + version.size(), "older ");
    writeFile(tree.assets() / ".bake-manifest.json", manifest);
    // Removed before the next bake, so that only the old manifest can tell which files b.svg had
    // written. The bake must distrust that manifest for skipping work, yet still use it for
    // clearing up.
    tree.remove("sheets/b.svg");
    auto again = tree.bake();
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.unchanged, 0);
    // Everything is baked again except the removed sheet, hence one fewer than the first time.
    EXPECT_EQ(again.baked, first.baked - 1);
    EXPECT_FALSE(tree.has("b.png"));
    EXPECT_FALSE(fs::exists(tree.root() / "contact/b.png"));
}

TEST(Incremental, ABakeThatStartsOverClearsContactSheetsNoManifestRecorded) {
    ArtTree tree;
    writeArt(tree);
    // Planted before the first bake, when there is no manifest yet. Such a bake clears leftover
    // PNG files from the contact folder, even in subfolders, but spares the text file.
    writeFile(tree.root() / "contact/Old/gone.png", "left by a sheet removed long ago");
    writeFile(tree.root() / "contact/notes.txt", "not a contact sheet");
    ASSERT_TRUE(tree.bake().errors.empty());
    EXPECT_FALSE(fs::exists(tree.root() / "contact/Old/gone.png"));
    EXPECT_TRUE(fs::exists(tree.root() / "contact/notes.txt"));
    EXPECT_TRUE(fs::exists(tree.root() / "contact/a.png"));
    EXPECT_TRUE(fs::exists(tree.root() / "contact/l.en.png"));

    // An incremental bake leaves alone what it did not write.
    writeFile(tree.root() / "contact/mine.png", "kept");
    ASSERT_TRUE(tree.bake().errors.empty());
    EXPECT_TRUE(fs::exists(tree.root() / "contact/mine.png"));
}

TEST(Incremental, AFailingSourceKeepsItsLastFilesUntilItIsGone) {
    ArtTree tree;
    writeArt(tree);
    ASSERT_TRUE(tree.bake().errors.empty());
    tree.write("sheets/b.svg",
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50"><g id="b"/></svg>)");
    // The empty group is an error, so this bake writes nothing new for b.svg, and b.png below is
    // still the one from the first bake.
    EXPECT_EQ(tree.bake().errors.size(), 1u);
    EXPECT_TRUE(tree.has("b.png"));
    // The last bake of this sheet failed, so its earlier files must have stayed on record through
    // the failure for this removal to clear them.
    tree.remove("sheets/b.svg");
    EXPECT_TRUE(tree.bake().errors.empty());
    EXPECT_FALSE(tree.has("b.png"));
    EXPECT_FALSE(fs::exists(tree.root() / "contact/b.png"));
}

TEST(Incremental, AFailedSourceIsTriedAgainNextTime) {
    ArtTree tree;
    writeArt(tree);
    tree.write("strings.txt", "coin | coins\n");
    EXPECT_EQ(tree.bake().errors.size(), 1u);
    // The source has not changed since the last bake, yet the error must appear again: a failed
    // source must not count as unchanged.
    EXPECT_EQ(tree.bake().errors.size(), 1u);
    tree.write("strings.txt", "coin | coins | 金币\n");
    auto fixed = tree.bake();
    EXPECT_TRUE(fixed.errors.empty());
    // Only the repaired table is baked; the other sources succeeded earlier and are skipped.
    EXPECT_EQ(fixed.baked, 1);
}

TEST(Repeatable, TheSameSourcesGiveByteIdenticalFiles) {
    ArtTree tree;
    writeArt(tree);
    tree.write("captions.txt", "@s | 20 | #ffffff | #3a2213 | 6.5\nbar.png | s | Go | 走\n");
    // One job against four: the order in which parallel jobs finish must not show in the output.
    // The snapshots cover every file in each folder, so a manifest written there has to match too.
    ASSERT_TRUE(tree.bake(tree.root() / "one", 1).errors.empty());
    ASSERT_TRUE(tree.bake(tree.root() / "two", 4).errors.empty());
    auto one = snapshot(tree.root() / "one"), two = snapshot(tree.root() / "two");
    // Two empty folders would also be equal, so a minimum number of files is required first.
    EXPECT_GT(one.size(), 8u);
    // Compared inside EXPECT_TRUE, so a failure does not print the contents of every file, as
    // EXPECT_EQ would.
    EXPECT_TRUE(one == two);
}

}  // namespace
}  // namespace bake::testing
