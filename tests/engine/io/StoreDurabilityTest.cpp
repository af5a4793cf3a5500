// Watches the file-system calls the store makes while it commits, by standing in for the C library's
// unlink and sync functions in this test program (each forwards to the real one).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"
#include "engine/io/TestSupport.h"

namespace {

struct Event {
    enum Kind { Unlink, SyncFolder } kind;
    std::string path;  // of the unlinked file
};

std::atomic<bool> recording{false};
std::mutex eventsMutex;
std::vector<Event> events;

template <typename Function>
Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void noteSync(int fd) {
    struct stat info {};
    if (recording && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        std::lock_guard lock(eventsMutex);
        events.push_back({Event::SyncFolder, {}});
    }
}

}  // namespace

extern "C" int unlink(const char* path) {
    if (recording) {
        std::lock_guard lock(eventsMutex);
        events.push_back({Event::Unlink, path});
    }
    static auto next = real<int (*)(const char*)>("unlink");
    return next(path);
}

extern "C" int fsync(int fd) {
    noteSync(fd);
    static auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    noteSync(fd);
    static auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

namespace eng {
namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A commit is the removal of the journal. Until that removal is synced to the folder, a power cut can
// bring the journal back, and the next start rolls the flush back although it reported success.
TEST(StoreDurability, AFlushReturnsOnlyOnceTheJournalsRemovalIsOnDisk) {
    test::TempFolder folder;
    ASSERT_TRUE(KeyValueStore::open(folder.path()).ok);
    auto& store = KeyValueStore::getInstance();
    store.setStringForKey("_0", "first");
    ASSERT_TRUE(store.flush());

    store.setStringForKey("_0", "second");
    recording = true;
    bool flushed = store.flush();
    recording = false;
    KeyValueStore::close();
    ASSERT_TRUE(flushed);

    std::lock_guard lock(eventsMutex);
    int journalRemoved = -1;
    for (int i = 0; i < static_cast<int>(events.size()); ++i)
        if (events[i].kind == Event::Unlink && endsWith(events[i].path, "/store.db-journal"))
            journalRemoved = i;
    ASSERT_GE(journalRemoved, 0) << "the commit removed no journal";
    bool syncedAfter = false;
    for (int i = journalRemoved + 1; i < static_cast<int>(events.size()); ++i)
        syncedAfter = syncedAfter || events[i].kind == Event::SyncFolder;
    EXPECT_TRUE(syncedAfter) << "the folder was not synced after the journal was removed";
}

}  // namespace
}  // namespace eng
