#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct sqlite3;

namespace eng {

/// The game's persistent key-value store, one SQLite file in the data folder. Values are read and written
/// in memory at once; `flush` commits every write since the last successful flush in one durable
/// transaction, so a crash leaves either all of them or none. The process holds an exclusive lock on the
/// folder for its whole life, which refuses a second game on the same folder. One instance per process,
/// opened by the host at start and flushed when the application ends (and at exit).
class KeyValueStore {
  public:
    /// The outcome of `open`: `ok`, or a message fit to show the player before quitting.
    struct OpenResult {
        bool ok = false;
        std::string message;
        explicit operator bool() const { return ok; }
    };

    /// Opens the store in `folder`, creating both when missing. A store file that cannot be read is
    /// renamed aside with a time stamp and a fresh one started (said on standard error). Fails when
    /// another process holds the folder. Calling it again for the open folder is harmless.
    [[nodiscard]] static OpenResult open(const std::string& folder);
    /// The open store; opens the data folder on first use when the host did not. If that fails the store
    /// still works in memory and every flush fails.
    static KeyValueStore& getInstance();
    /// Flushes, closes and releases the folder (at application end). Harmless when not open.
    static void close();

    [[nodiscard]] int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    [[nodiscard]] bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    [[nodiscard]] float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    [[nodiscard]] double getDoubleForKey(const std::string& key, double defaultValue = 0) const;
    [[nodiscard]] std::string getStringForKey(const std::string& key,
                                              const std::string& defaultValue = {}) const;
    [[nodiscard]] bool hasKey(const std::string& key) const;

    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    /// Commits the pending writes; true when they are on disk (or there were none). On failure the writes
    /// stay pending for the next flush and the reason goes to standard error.
    bool flush();
    [[nodiscard]] bool hasPendingWrites() const;
    /// The store's file ("" while it runs in memory only).
    [[nodiscard]] std::string filePath() const;

    ~KeyValueStore();

  private:
    KeyValueStore() = default;
    static KeyValueStore& instance();
    OpenResult openIn(const std::string& folder);
    void openFile(bool firstOpen);
    sqlite3* setAsideAndStartAfresh(const std::string& path, std::string& reason);
    void closeFile();
    /// `lastChance`: the store is closing, and writes that do not land now are gone.
    bool flushPending(bool lastChance);
    bool commit(bool lastChance);
    std::optional<std::string> read(const std::string& key) const;
    void write(const std::string& key, std::optional<std::string> text);

    mutable std::recursive_mutex mutex_;
    std::string folder_;
    std::string path_;
    int lockFd_ = -1;
    bool openedByDefault_ = false;
    bool retryOpen_ = false;
    sqlite3* db_ = nullptr;
    std::map<std::string, std::string> values_;
    std::map<std::string, std::optional<std::string>> pending_;  // nullopt: deleted
};

}  // namespace eng
