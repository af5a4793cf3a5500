/*
 * Checks what the host does around the game: reading the command line into options, probing the
 * data folder, and answering questions while the engine is not there to show them. The folder
 * tests work in temporary folders, and the steps that give up rights or limit file sizes run in a
 * child process, so that the test process keeps its own. The question test depends on its order of
 * calls: ask, open, ask from another thread, close, ask again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/io/TestSupport.h"
#include "engine/system/HostDialog.h"
#include "engine/system/HostMain.h"
#include "engine/system/HostOptions.h"

namespace fs = std::filesystem;
using eng::host::Options;
using eng::test::runInChild;
using eng::test::TempFolder;

namespace {

// One command line and its expected outcome. When ok is false only error is compared, as a part
// the message must contain, and the remaining fields are fillers.
struct ParseCase {
    std::vector<std::string> args;
    bool ok;
    std::string language, data;
    int width, height;
    std::string cloud, error;
};

/// Makes `folder` read-only for this process (a child): a superuser, who writes anywhere, gives its rights
/// up for those of an ordinary user first.
bool makeReadOnly(const fs::path& folder) {
    // Everyone may pass through the parent, so that after the change of user the folder can still
    // be reached and a refusal comes from the folder's own mode.
    fs::permissions(folder.parent_path(),
                    fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // This comes last, because a former superuser would no longer own the folders and could not
    // change their modes.
    return eng::test::becomeUnprivileged();
}

bool says(const std::string& message, const std::string& word) {
    return message.find(word) != std::string::npos;
}

}  // namespace

TEST(HostOptions, ParsesTheCommandLine) {
    // No arguments give the defaults: 1136x640, cloud off, language and data folder empty. A value
    // follows its option as the next argument or after an equals sign, and the next argument is
    // taken even when it looks like an option: "--data --size" names a folder "--size". Sizes need
    // both numbers and nothing after them, and well-formed ones such as 10x640 or 99999x640 are
    // still refused for their range.
    const std::vector<ParseCase> cases = {
        {{}, true, "", "", 1136, 640, "off", ""},
        {{"--lang", "zh", "--data", "/tmp/d", "--size", "960x640", "--cloud", "local"},
         true,
         "zh",
         "/tmp/d",
         960,
         640,
         "local",
         ""},
        {{"--size=1920x1080", "--cloud=https://example.org/api", "--lang=en"},
         true,
         "en",
         "",
         1920,
         1080,
         "https://example.org/api",
         ""},
        {{"--data", "--size"}, true, "", "--size", 1136, 640, "off", ""},
        {{"--bogus"}, false, "", "", 0, 0, "", "unknown option '--bogus'"},
        {{"-x"}, false, "", "", 0, 0, "", "unknown option"},
        {{"--lang", "fr"}, false, "", "", 0, 0, "", "'fr' for --lang"},
        {{"--size", "960"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "960x"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "10x640"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "99999x640"}, false, "", "", 0, 0, "", "for --size"},
        {{"--size", "960x640x3"}, false, "", "", 0, 0, "", "for --size"},
        {{"--cloud", "ftp://x"}, false, "", "", 0, 0, "", "for --cloud"},
        {{"--data", ""}, false, "", "", 0, 0, "", "for --data"},
        {{"--data"}, false, "", "", 0, 0, "", "needs a value"},
    };
    for (const ParseCase& c : cases) {
        // Fresh options for each case keep one command line's values from passing for another's
        // defaults.
        Options options;
        std::string error;
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        ASSERT_EQ(eng::host::parseOptions(c.args, options, &error), c.ok) << error;
        if (!c.ok) {
            EXPECT_TRUE(says(error, c.error)) << error;
            continue;
        }
        EXPECT_EQ(options.language, c.language);
        EXPECT_EQ(options.dataFolder, c.data);
        EXPECT_EQ(options.width, c.width);
        EXPECT_EQ(options.height, c.height);
        EXPECT_EQ(options.cloud, c.cloud);
    }
}

TEST(HostDataFolder, MakesAMissingFolderAndLeavesNothingBehind) {
    TempFolder temp;
    // Neither level exists yet, so the check has to make the parent as well.
    fs::path folder = fs::path(temp.path()) / "a" / "b";
    EXPECT_EQ(eng::host::checkDataFolder(folder.string()), "");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(HostDataFolder, RefusesAFolderThatCannotBeMade) {
    TempFolder temp;
    // A plain file stands where a parent folder is needed, which stops even a superuser. The
    // temporary stream closes at the end of the statement, so the file is there before the check.
    std::ofstream(fs::path(temp.path()) / "file") << "x";
    std::string message = eng::host::checkDataFolder((fs::path(temp.path()) / "file" / "saves").string());
    EXPECT_TRUE(says(message, "cannot make the data folder")) << message;
    EXPECT_TRUE(says(message, "--data")) << message;
}

TEST(HostDataFolder, RefusesReadOnlyAndFullFolders) {
    TempFolder temp;
    // Two folders are needed because the read-only mode is stored on disk and outlives the child
    // that set it.
    fs::path locked = temp / "locked", folder = temp / "saves";
    fs::create_directory(locked);
    fs::create_directory(folder);

    EXPECT_EQ(runInChild([&] {
                  CHILD_CHECK(makeReadOnly(locked));
                  CHILD_CHECK(says(eng::host::checkDataFolder(locked.string()), "is read-only"));
                  return 0;
              }),
              0);
    EXPECT_EQ(runInChild([&] {
                  eng::test::limitFileSize(0);  // the folder takes no byte, as a full disk would
                  std::string message = eng::host::checkDataFolder(folder.string());
                  CHILD_CHECK(says(message, "takes no data") && says(message, "free some space"));
                  return 0;
              }),
              0);
    // Without the child's limit the same folder passes, which shows that the refusal came from the
    // limit and not from the folder.
    EXPECT_EQ(eng::host::checkDataFolder(folder.string()), "");
    EXPECT_TRUE(fs::is_empty(folder));  // the probe written into the full folder is gone again
}

TEST(HostQuestions, AreAnsweredMinusOneWhenTheEngineIsNotRunning) {
    // Questions are not open yet, so this must return without waiting; nothing here would ever
    // answer it.
    EXPECT_EQ(eng::host::ask("t", "x", {"Yes", "No"}), -1);

    eng::host::detail::openQuestions();
    // The question blocks its caller, so it is asked on another thread while this one stays free
    // to close. The async policy matters: a deferred task would start only at get(), and wait_for
    // would not report a timeout.
    auto waiting = std::async(std::launch::async, [] { return eng::host::ask("t", "x", {"Yes", "No"}); });
    // Nothing drains the engine's queue here, so the question waits until the engine ends.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Closing must come before get(), since it is what releases the waiting question with -1; the
    // other way round the test would hang.
    eng::host::detail::closeQuestions();
    EXPECT_EQ(waiting.get(), -1);
    // After closing, a new question is again answered at once, as before opening.
    EXPECT_EQ(eng::host::ask("t", "x", {"Yes"}), -1);
}
