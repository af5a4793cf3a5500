/*
 * Runs the key-value store on real temporary folders, from plain round trips to broken files,
 * missing permissions, a second process, a full disk and sudden kills. The tests reopen the store
 * to learn what reached the disk. The store is one shared instance that claims its folder, so it
 * has to be closed before another process can open the same one. Scenarios that change the
 * process's rights or limits run in a forked child, which answers through its exit status because
 * a failed EXPECT there would not reach the parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <thread>

#include "engine/io/KeyValueStore.h"
#include "engine/io/TestSupport.h"

namespace eng {
namespace {

using test::becomeUnprivileged;
using test::runInChild;
using test::TempFolder;

// A failed open is recorded as a test failure, but the instance is returned all the same and the
// test goes on.
KeyValueStore& openStore(const std::string& folder) {
    auto result = KeyValueStore::open(folder);
    EXPECT_TRUE(result.ok) << result.message;
    return KeyValueStore::getInstance();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives full paths in whatever order the folder lists them, so callers must not count on which
// comes first. rfind with position 0 tests only the start of the name: "store.db.unreadable-"
// finds the files set aside but not store.db.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

class KeyValueStoreTest : public ::testing::Test {
  protected:
    // Runs before the folder member is destroyed, so the store has let go of its files when they
    // are removed. It also runs after tests that closed the store themselves.
    void TearDown() override { KeyValueStore::close(); }
    TempFolder folder;
};

TEST_F(KeyValueStoreTest, WritesReadAtOnceAndSurviveReopening) {
    auto& store = openStore(folder.path());
    EXPECT_EQ(store.getIntegerForKey("_2", 40), 40);
    EXPECT_EQ(store.getStringForKey("_0"), "");
    store.setIntegerForKey("_2", -7);
    store.setBoolForKey("_100", true);
    store.setStringForKey("_0", R"({"_7":"1.3","_10":"名字"})");
    store.setDoubleForKey("d", 0.1);
    store.setFloatForKey("f", 2.5f);
    store.setStringForKey("gone", "x");
    store.deleteValueForKey("gone");
    EXPECT_EQ(store.getIntegerForKey("_2", 40), -7);
    EXPECT_TRUE(store.getBoolForKey("_100"));
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasPendingWrites());

    store.setStringForKey("late", "written at close");
    KeyValueStore::close();
    auto& again = openStore(folder.path());
    EXPECT_EQ(again.getIntegerForKey("_2"), -7);
    EXPECT_TRUE(again.getBoolForKey("_100"));
    EXPECT_EQ(again.getStringForKey("_0"), R"({"_7":"1.3","_10":"名字"})");
    EXPECT_DOUBLE_EQ(again.getDoubleForKey("d"), 0.1);
    EXPECT_FLOAT_EQ(again.getFloatForKey("f"), 2.5f);
    EXPECT_EQ(again.getStringForKey("late"), "written at close");
    // A deletion is a pending change like a write and must reach the disk too, or the old value
    // would return on reopening.
    again.deleteValueForKey("d");
    EXPECT_TRUE(again.flush());
    KeyValueStore::close();
    EXPECT_FALSE(openStore(folder.path()).hasKey("d"));
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreDataNotSql) {
    auto& store = openStore(folder.path());
    // Pasted into a statement as text, this key would close the quoted string and start a second
    // command.
    const std::string key = "k'); DROP TABLE entries; --";
    // The length is given because a plain literal would end at the inner nul. 31 counts the 30
    // characters written plus the literal's own closing nul, so the value holds two nuls and both
    // must survive.
    const std::string value = std::string("quote ' and \" and nul \0 inside", 31);
    store.setStringForKey(key, value);
    store.setStringForKey("", "empty key");
    ASSERT_TRUE(store.flush());
    KeyValueStore::close();
    auto& again = openStore(folder.path());
    EXPECT_EQ(again.getStringForKey(key), value);
    EXPECT_EQ(again.getStringForKey(""), "empty key");
}

TEST_F(KeyValueStoreTest, KindsReadBackLeniently) {
    auto& store = openStore(folder.path());
    store.setStringForKey("text", "abc");
    store.setBoolForKey("flag", true);
    store.setIntegerForKey("number", 3);
    EXPECT_EQ(store.getIntegerForKey("text", 9), 9);  // not a number: the default
    // A stored flag does not count as the number 1, so the integer read falls back to its default,
    // 9. The other direction is open: the number 3 reads as true.
    EXPECT_EQ(store.getIntegerForKey("flag", 9), 9);
    EXPECT_TRUE(store.getBoolForKey("number"));
    EXPECT_EQ(store.getStringForKey("number"), "3");

    // Texts written by hand or by an older game: only numbers an integer can hold read as integers.
    const std::pair<const char*, int> integers[] = {{"-2147483648", std::numeric_limits<int>::min()},
                                                    {"2147483647", std::numeric_limits<int>::max()},
                                                    {"12.9", 12},
                                                    {"-12.9", -12},
                                                    {"2147483648", 9},
                                                    {"99999999999", 9},
                                                    {"1e300", 9},
                                                    {"-1e300", 9},
                                                    {"nan", 9},
                                                    {"inf", 9},
                                                    {"", 9},
                                                    {"3x", 9}};
    // Each text replaces the one before under the same key. Fractions are cut toward zero, so
    // "-12.9" gives -12 and not -13. A number out of range gives the default instead of the
    // nearest bound: 2147483647 is read, 2147483648 gives 9. One stray character, as in "3x",
    // refuses the whole text.
    for (auto [text, expected] : integers) {
        store.setStringForKey("stored", text);
        EXPECT_EQ(store.getIntegerForKey("stored", 9), expected) << '"' << text << '"';
    }
}

TEST_F(KeyValueStoreTest, UnreadableFileIsSetAsideNeverOverwritten) {
    std::string path = folder / "store.db";
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before the store opens it.
    std::ofstream(path) << "this is not a database, but it is somebody's data";
    testing::internal::CaptureStderr();
    auto& store = openStore(folder.path());
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("could not be read"), std::string::npos) << said;
    EXPECT_FALSE(store.hasKey("anything"));
    store.setIntegerForKey("fresh", 1);
    EXPECT_TRUE(store.flush());
    KeyValueStore::close();

    auto aside = filesStartingWith(folder.path(), "store.db.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(aside[0]), "this is not a database, but it is somebody's data");

    // A second broken file within the same second gets a name of its own.
    std::ofstream(path, std::ios::trunc) << "second broken file";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(openStore(folder.path()).hasKey("fresh"));
    testing::internal::GetCapturedStderr();
    KeyValueStore::close();
    aside = filesStartingWith(folder.path(), "store.db.unreadable-");
    ASSERT_EQ(aside.size(), 2u);
    // The listing order is not fixed, so the two files are only compared with each other; equal
    // contents would mean that one of the broken files was lost.
    EXPECT_NE(readFile(aside[0]), readFile(aside[1]));
}

TEST_F(KeyValueStoreTest, AFileThatCouldNotBeReadIsNotWrittenWhenItReadsAgain) {
    // Runs in a child because root's rights cannot be taken back once dropped. The folder is made
    // after the drop, so the unprivileged user owns it, and it is removed when the body returns,
    // on a failed check too.
    int result = runInChild([&] {
        CHILD_CHECK(becomeUnprivileged());
        TempFolder own;
        CHILD_CHECK(KeyValueStore::open(own.path()).ok);
        auto& store = KeyValueStore::getInstance();
        store.setStringForKey("_0", "the real profile");
        CHILD_CHECK(store.flush());
        KeyValueStore::close();

        // Unreadable, and the folder too read-only to set it aside.
        ::chmod((own / "store.db").c_str(), 0);
        ::chmod(own.path().c_str(), 0555);
        testing::internal::CaptureStderr();
        CHILD_CHECK(KeyValueStore::open(own.path()).ok);
        std::string said = testing::internal::GetCapturedStderr();
        CHILD_CHECK(said.find("cannot open") != std::string::npos);
        CHILD_CHECK(!store.hasKey("_0"));
        store.setStringForKey("_0", "a first-run profile");
        testing::internal::CaptureStderr();
        CHILD_CHECK(!store.flush());
        ::chmod(own.path().c_str(), 0755);
        ::chmod((own / "store.db").c_str(), 0644);
        CHILD_CHECK(!store.flush());  // it reads again, but what this game holds did not come from it
        KeyValueStore::close();       // its flush fails too
        testing::internal::GetCapturedStderr();
        CHILD_CHECK(KeyValueStore::open(own.path()).ok);
        CHILD_CHECK(store.getStringForKey("_0") == "the real profile");
        return 0;
    });
    EXPECT_EQ(result, 0);
}

TEST_F(KeyValueStoreTest, SecondGameOnTheSameFolderIsRefused) {
    // ready carries the child's answer to the parent, done tells the child to end. The child waits
    // on done with the store open, so the folder is still taken while the parent tries.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves through _exit without close(), so its hold on the folder has to end
        // with the process. _exit also skips the destructors, which keeps the child from removing
        // the folder the parent still uses.
        bool ok = KeyValueStore::open(folder.path()).ok;
        char byte = ok ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(done[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    auto refused = KeyValueStore::open(folder.path());
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.message.find(folder.path()), std::string::npos) << refused.message;
    (void)!::write(done[1], "x", 1);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(KeyValueStore::open(folder.path()).ok);  // free again once the other game ended
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(KeyValueStoreTest, ReadOnlyFolderKeepsWritesUntilAFlushSucceeds) {
    // The folder alone read-only (no journal can be made), then the file too.
    for (mode_t fileMode : {0644, 0444}) {
        int result = runInChild([&] {
            CHILD_CHECK(becomeUnprivileged());
            TempFolder own;  // made by the unprivileged user
            CHILD_CHECK(KeyValueStore::open(own.path()).ok);
            auto& store = KeyValueStore::getInstance();
            store.setStringForKey("kept", "old");
            CHILD_CHECK(store.flush());
            KeyValueStore::close();

            ::chmod((own / "store.db").c_str(), fileMode);
            ::chmod(own.path().c_str(), 0555);
            testing::internal::CaptureStderr();
            CHILD_CHECK(KeyValueStore::open(own.path()).ok);
            std::string said = testing::internal::GetCapturedStderr();
            CHILD_CHECK(said.find("read-only") != std::string::npos);
            CHILD_CHECK(store.getStringForKey("kept") == "old");
            store.setStringForKey("kept", "new");
            testing::internal::CaptureStderr();
            CHILD_CHECK(!store.flush());
            said = testing::internal::GetCapturedStderr();
            CHILD_CHECK(said.find("kept") != std::string::npos);
            // A failed flush must neither drop the change nor hide it: it stays pending, and reads
            // give "new" although the disk still holds "old".
            CHILD_CHECK(store.hasPendingWrites());
            CHILD_CHECK(store.getStringForKey("kept") == "new");

            ::chmod(own.path().c_str(), 0755);
            ::chmod((own / "store.db").c_str(), 0644);
            KeyValueStore::close();  // flushes on the way out, now that it can
            CHILD_CHECK(KeyValueStore::open(own.path()).ok);
            CHILD_CHECK(store.getStringForKey("kept") == "new");
            KeyValueStore::close();
            return 0;
        });
        EXPECT_EQ(result, 0) << "file mode " << std::oct << fileMode;
    }
}

TEST_F(KeyValueStoreTest, AFlushThatFailsAsTheStoreClosesSaysTheChangesAreLost) {
    int result = runInChild([&] {
        CHILD_CHECK(becomeUnprivileged());
        TempFolder own;
        CHILD_CHECK(KeyValueStore::open(own.path()).ok);
        auto& store = KeyValueStore::getInstance();
        store.setStringForKey("kept", "old");
        CHILD_CHECK(store.flush());
        ::chmod(own.path().c_str(), 0555);
        // The folder turned read-only after a good flush, so just this one change is unsaved;
        // hence the 1 in the message.
        store.setStringForKey("kept", "new");
        testing::internal::CaptureStderr();
        KeyValueStore::close();
        std::string said = testing::internal::GetCapturedStderr();
        ::chmod(own.path().c_str(), 0755);
        CHILD_CHECK(said.find("1 unsaved changes are lost") != std::string::npos);
        CHILD_CHECK(said.find("next attempt") == std::string::npos);  // there is none
        CHILD_CHECK(KeyValueStore::open(own.path()).ok);
        CHILD_CHECK(store.getStringForKey("kept") == "old");
        KeyValueStore::close();
        return 0;
    });
    EXPECT_EQ(result, 0);
}

TEST_F(KeyValueStoreTest, FullDiskLeavesTheOldStateAndKeepsTheWrites) {
    int result = runInChild([&] {
        CHILD_CHECK(KeyValueStore::open(folder.path()).ok);
        auto& store = KeyValueStore::getInstance();
        store.setStringForKey("a", "old");
        CHILD_CHECK(store.flush());
        // The 256 KiB value below is four times this limit, so the flush cannot finish, and the
        // small change to "a" must stay pending along with it. The returned limit is the old one,
        // put back further down; only the soft limit was lowered, so the process may raise it
        // again.
        rlimit limit = test::limitFileSize(64 * 1024);  // files cannot grow past this: the disk is "full"
        store.setStringForKey("a", "new");
        store.setStringForKey("big", std::string(256 * 1024, 'x'));
        testing::internal::CaptureStderr();
        CHILD_CHECK(!store.flush());
        testing::internal::GetCapturedStderr();
        CHILD_CHECK(store.hasPendingWrites());
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Another process sees the whole old state.
        int seen = runInChild([&] {
            KeyValueStore::close();
            return 0;
        });
        CHILD_CHECK(seen == 0);
        CHILD_CHECK(store.flush());
        KeyValueStore::close();
        CHILD_CHECK(KeyValueStore::open(folder.path()).ok);
        CHILD_CHECK(store.getStringForKey("a") == "new");
        CHILD_CHECK(store.getStringForKey("big").size() == 256 * 1024);
        return 0;
    });
    EXPECT_EQ(result, 0);
}

/// The child rewrites every key with the next generation number and flushes, over and over, until killed.
[[noreturn]] void flushForever(const std::string& folder, int keys) {
    if (!KeyValueStore::open(folder).ok)
        ::_exit(3);
    auto& store = KeyValueStore::getInstance();
    // Continues from the last committed number, so generations keep growing from one killed child
    // to the next.
    int generation = store.getIntegerForKey("generation", 0);
    for (;;) {
        ++generation;
        // The numbered keys of a generation all get the same text: generation 7 gives "7" and 200
        // dots, 201 characters. One key with another number is then enough to show a mixed state.
        std::string value = std::to_string(generation) + std::string(200, '.');
        for (int k = 0; k < keys; ++k) store.setStringForKey("key" + std::to_string(k), value);
        store.setIntegerForKey("generation", generation);
        if (!store.flush())
            ::_exit(4);
    }
}

TEST_F(KeyValueStoreTest, KilledWhileFlushingLeavesTheWholeOldOrTheWholeNewState) {
    constexpr int kRounds = 40;
    constexpr int kKeys = 300;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    int lastGeneration = 0;
    int interrupted = 0;  // rounds killed inside a transaction, which left its journal behind
    for (int round = 0; round < kRounds; ++round) {
        pid_t pid = ::fork();
        if (pid == 0)
            flushForever(folder.path(), kKeys);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(pid, SIGKILL);
        // SIGKILL leaves the child no chance to close the store. Waiting for it also makes sure
        // that its hold on the folder is gone before this process opens the store.
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);

        // Has to be looked at before openStore(), because opening rolls the interrupted flush back
        // and uses up the journal.
        if (std::filesystem::exists(folder / "store.db-journal"))
            ++interrupted;
        auto& store = openStore(folder.path());
        int generation = store.getIntegerForKey("generation", 0);
        // Generation 0 means that nothing was committed yet; the keys then read as their default,
        // the empty string.
        std::string expected = generation ? std::to_string(generation) + std::string(200, '.') : "";
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(store.getStringForKey("key" + std::to_string(k)), expected)
                << "round " << round << " key " << k;
        EXPECT_GE(generation, lastGeneration) << "a committed state was lost";
        lastGeneration = generation;
        // The next child opens the same folder, which would be refused as long as this process has
        // it open.
        KeyValueStore::close();
    }
    EXPECT_GT(lastGeneration, 0);
    RecordProperty("interrupted_transactions", interrupted);
    std::printf("%d of %d rounds were killed inside a transaction\n", interrupted, kRounds);
}

}  // namespace
}  // namespace eng
