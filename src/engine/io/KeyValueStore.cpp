#include "engine/io/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/system/Clock.h"
#include "engine/system/Paths.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStoreFile = "store.db";
constexpr const char* kLockFile = "store.lock";
/// How long a statement waits for the file when something else briefly holds it.
constexpr int kBusyMilliseconds = 2000;

void say(const std::string& message) {
    std::fprintf(stderr, "marvolt: %s\n", message.c_str());
}

/// A prepared statement that finalises itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int step() { return sqlite3_step(stmt_); }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string column(int index) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)))
                    : std::string();
    }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

std::string timeStamp() {
    CalendarTime t = wallclock::utcNow();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

/// A name beside `path` that no file has yet.
std::string freeNameBeside(const std::string& path, const std::string& tag) {
    std::error_code error;
    std::string base = path + "." + tag + "-" + timeStamp();
    std::string name = base;
    for (int n = 2; fs::exists(name, error) || fs::exists(name + "-journal", error); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

/// Takes the folder's lock: the lock file when it can be opened, else the folder itself (read-only).
/// Returns the descriptor, -1 when another process holds it, -2 when nothing could be locked.
int lockFolder(const std::string& folder) {
    std::string lockPath = folder + "/" + kLockFile;
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -2;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return fd;
    int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? -1 : -2;
}

/// The integer a stored text names: decimal digits, or a real number cut toward zero. None when it is not
/// a number or lies outside what an `int` holds.
std::optional<int> parseInteger(const std::string& text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) {
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(value);
    }
    char* stop = nullptr;
    double real = std::strtod(text.c_str(), &stop);
    if (stop == text.c_str() || *stop != '\0')
        return std::nullopt;
    // Compared this way round, a NaN fails too.
    if (!(real > std::numeric_limits<int>::min() - 1.0 && real < std::numeric_limits<int>::max() + 1.0))
        return std::nullopt;
    return static_cast<int>(real);
}

std::optional<double> parseReal(const std::string& text) {
    char* stop = nullptr;
    double value = std::strtod(text.c_str(), &stop);
    if (stop == text.c_str() || *stop != '\0')
        return std::nullopt;
    return value;
}

std::string realText(double value, int digits) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

KeyValueStore*& instanceSlot() {
    static KeyValueStore* instance = nullptr;
    return instance;
}

}  // namespace

// ---- Opening -------------------------------------------------------------------------------------

KeyValueStore& KeyValueStore::instance() {
    static std::once_flag once;
    std::call_once(once, [] {
        instanceSlot() = new KeyValueStore();  // lives to the end; flushed at exit
        std::atexit([] { close(); });
    });
    return *instanceSlot();
}

KeyValueStore::OpenResult KeyValueStore::open(const std::string& folder) {
    return instance().openIn(folder);
}

KeyValueStore& KeyValueStore::getInstance() {
    KeyValueStore& store = instance();
    std::lock_guard lock(store.mutex_);
    if (store.folder_.empty() && !store.openedByDefault_) {
        store.openedByDefault_ = true;  // tried once: a refused folder is not tried on every call
        OpenResult result = store.openIn(paths::dataFolder());
        if (!result)
            say(result.message);
    }
    return store;
}

void KeyValueStore::close() {
    KeyValueStore* store = instanceSlot();
    if (!store)
        return;
    std::lock_guard lock(store->mutex_);
    if (store->folder_.empty())
        return;
    if (store->hasPendingWrites())
        store->flushPending(true);
    store->closeFile();
    if (store->lockFd_ >= 0)
        ::close(store->lockFd_);
    store->lockFd_ = -1;
    store->folder_.clear();
    store->values_.clear();
    store->pending_.clear();
}

KeyValueStore::~KeyValueStore() {
    closeFile();
}

void KeyValueStore::closeFile() {
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

namespace {

/// Applies the store's settings and makes its table. A rollback journal, synced before and after each
/// commit: the commit is the journal's removal, and "extra" syncs that removal to the folder too, so a
/// flush that returned survives a power cut. A crash at any point leaves the last committed state (a
/// left-over journal is rolled back on the next open).
bool prepare(sqlite3* db, std::string& reason) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyMilliseconds);
    if (!exec(db, "PRAGMA journal_mode=DELETE", &reason) || !exec(db, "PRAGMA synchronous=EXTRA", &reason))
        return false;
    if (sqlite3_db_readonly(db, "main"))
        return true;
    return exec(db,
                "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                "WITHOUT ROWID",
                &reason);
}

bool readAll(sqlite3* db, std::map<std::string, std::string>& values, std::string& reason) {
    Statement select(db, "SELECT key, value FROM entries");
    int rc = SQLITE_ERROR;
    if (select)
        while ((rc = select.step()) == SQLITE_ROW) values[select.column(0)] = select.column(1);
    if (rc == SQLITE_DONE)
        return true;
    reason = sqlite3_errmsg(db);
    return false;
}

/// Opens the file and reads every entry into `out` (left alone on failure). `create` makes a missing file.
/// Returns the open database, or null with `reason` filled.
sqlite3* openDatabase(const std::string& path, bool create, std::map<std::string, std::string>& out,
                      std::string& reason) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    std::map<std::string, std::string> values;
    if (rc == SQLITE_OK && prepare(db, reason) && readAll(db, values, reason)) {
        out = std::move(values);
        return db;
    }
    if (reason.empty())
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
}

}  // namespace

KeyValueStore::OpenResult KeyValueStore::openIn(const std::string& folder) {
    std::lock_guard lock(mutex_);
    if (!folder_.empty() && folder_ == folder)
        return {true, {}};
    if (!folder_.empty())
        close();

    std::string error;
    if (!paths::ensureFolder(folder, &error))
        say(error + "; progress will not be saved");
    int fd = lockFolder(folder);
    if (fd == -1)
        return {false, "another copy of Marvolt is already using the data folder " + folder +
                           "; close it first, or start this one with another data folder"};
    lockFd_ = fd;  // -2: nothing could be locked or created, so nothing can be written either
    folder_ = folder;
    values_.clear();
    pending_.clear();
    openFile(true);
    if (db_ && !sqlite3_db_readonly(db_, "main") && ::access(folder.c_str(), W_OK) != 0)
        say("the data folder " + folder + " is read-only; progress will not be saved");
    return {true, {}};
}

void KeyValueStore::openFile(bool firstOpen) {
    std::string path = folder_ + "/" + kStoreFile;
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    std::string reason;
    sqlite3* db = openDatabase(path, !exists, values_, reason);
    if (!db && exists && firstOpen)
        db = setAsideAndStartAfresh(path, reason);
    // Opening again later is safe only where what we hold came from this file, or where there was none:
    // writes made over an unreadable file must never land on it once it reads again.
    retryOpen_ = db ? sqlite3_db_readonly(db, "main") != 0 : !exists;
    if (!firstOpen) {
        db_ = db;
        path_ = db ? path : std::string();
        return;  // the failed flush says what went wrong
    }
    if (!db) {
        say("cannot open the saved data in " + path + " (" + reason + "); progress will not be saved");
        return;
    }
    db_ = db;
    path_ = path;
    if (retryOpen_)
        say("the saved data in " + path + " is read-only; progress will not be saved");
}

sqlite3* KeyValueStore::setAsideAndStartAfresh(const std::string& path, std::string& reason) {
    std::string aside = freeNameBeside(path, "unreadable");
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        reason += "; it could not be set aside either: " + ec.message();
        return nullptr;
    }
    // The journal belongs to the old file: left here, it would be played into the fresh one.
    if (fs::exists(path + "-journal", ec))
        fs::rename(path + "-journal", aside + "-journal", ec);
    say("the saved data in " + path + " could not be read (" + reason + "); it was kept as " + aside +
        " and a fresh store was started");
    reason.clear();
    values_.clear();
    return openDatabase(path, true, values_, reason);
}

// ---- Reading and writing -------------------------------------------------------------------------

std::optional<std::string> KeyValueStore::read(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto written = pending_.find(key); written != pending_.end())
        return written->second;
    if (auto stored = values_.find(key); stored != values_.end())
        return stored->second;
    return std::nullopt;
}

void KeyValueStore::write(const std::string& key, std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    pending_[key] = std::move(text);
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto text = read(key);
    auto value = text ? parseInteger(*text) : std::nullopt;
    return value.value_or(defaultValue);
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto text = read(key);
    if (!text)
        return defaultValue;
    if (*text == "true")
        return true;
    if (*text == "false")
        return false;
    auto number = parseReal(*text);
    return number ? *number != 0 : defaultValue;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double KeyValueStore::getDoubleForKey(const std::string& key, double defaultValue) const {
    auto text = read(key);
    auto value = text ? parseReal(*text) : std::nullopt;
    return value ? *value : defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    return read(key).value_or(defaultValue);
}

bool KeyValueStore::hasKey(const std::string& key) const {
    return read(key).has_value();
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    write(key, std::to_string(value));
}
void KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    write(key, value ? "true" : "false");
}
void KeyValueStore::setFloatForKey(const std::string& key, float value) {
    write(key, realText(value, std::numeric_limits<float>::max_digits10));
}
void KeyValueStore::setDoubleForKey(const std::string& key, double value) {
    write(key, realText(value, std::numeric_limits<double>::max_digits10));
}
void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    write(key, value);
}
void KeyValueStore::deleteValueForKey(const std::string& key) {
    write(key, std::nullopt);
}

bool KeyValueStore::hasPendingWrites() const {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
}

std::string KeyValueStore::filePath() const {
    std::lock_guard lock(mutex_);
    return path_;
}

// ---- Flushing ------------------------------------------------------------------------------------

bool KeyValueStore::flush() {
    return flushPending(false);
}

bool KeyValueStore::flushPending(bool lastChance) {
    std::lock_guard lock(mutex_);
    if (pending_.empty())
        return true;
    if (retryOpen_ && lockFd_ >= 0) {
        closeFile();  // the folder may have become writable
        openFile(false);
    }
    if (commit(lastChance)) {
        for (auto& [key, text] : pending_) {
            if (text)
                values_[key] = std::move(*text);
            else
                values_.erase(key);
        }
        pending_.clear();
        return true;
    }
    return false;
}

bool KeyValueStore::commit(bool lastChance) {
    std::string where = path_.empty() ? folder_ + "/" + kStoreFile : path_;
    auto failed = [&](const std::string& reason) {
        std::string changes = std::to_string(pending_.size()) + " unsaved changes";
        say("could not save to " + where + " (" + reason + "); " +
            (lastChance ? "the store is closing, so the last " + changes + " are lost"
                        : "the " + changes + " are kept and saved at the next attempt"));
        return false;
    };
    if (!db_)
        return failed("the store could not be opened");
    std::string error;
    if (!exec(db_, "BEGIN IMMEDIATE", &error))
        return failed(error);
    Statement upsert(db_,
                     "INSERT INTO entries(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                     "excluded.value");
    Statement remove(db_, "DELETE FROM entries WHERE key = ?1");
    bool ok = upsert && remove;
    for (auto& [key, text] : pending_) {
        if (!ok)
            break;
        Statement& statement = text ? upsert : remove;
        statement.bind(1, key);
        if (text)
            statement.bind(2, *text);
        ok = statement.step() == SQLITE_DONE;
        statement.reset();
    }
    if (!ok)
        error = sqlite3_errmsg(db_);
    if (ok && exec(db_, "COMMIT", &error))
        return true;
    if (ok)
        error = sqlite3_errmsg(db_);
    exec(db_, "ROLLBACK", nullptr);
    return failed(error);
}

}  // namespace eng
