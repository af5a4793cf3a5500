#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "CloudQuery.h"
#include "CloudRecords.h"

struct sqlite3;

namespace cloud {

/// The records of the three classes in one SQLite file, a table per class and a column per field. The
/// column names come from the record classes only; every value of a request is bound. Writes are
/// committed before they are answered (write-ahead log, full sync), so an acknowledged change survives a
/// kill. One connection serves all request threads, one statement at a time; an increment is a single
/// UPDATE, so concurrent ones are all counted.
class CloudStore {
  public:
    /// Opens or creates the file; throws std::runtime_error when it cannot.
    explicit CloudStore(const std::filesystem::path& file);
    ~CloudStore();
    CloudStore(const CloudStore&) = delete;
    CloudStore& operator=(const CloudStore&) = delete;

    struct Created {
        std::string objectId;
        std::int64_t createdAt;  // milliseconds
    };
    /// A new record with the given fields, stamped `now` for both dates.
    Created create(const RecordClass& recordClass, const std::vector<Change>& changes, std::int64_t now);
    /// Applies the changes and renews "updatedAt", even when nothing changed; false for an unknown id.
    [[nodiscard]] bool update(const RecordClass& recordClass, const std::string& objectId,
                              const std::vector<Change>& changes, std::int64_t now);
    /// False for an unknown id.
    [[nodiscard]] bool remove(const RecordClass& recordClass, const std::string& objectId);

    struct Found {
        nlohmann::ordered_json results = nlohmann::ordered_json::array();
        std::optional<std::int64_t> count;
    };
    [[nodiscard]] Found findPlayers(const PlayerQuery& query);
    [[nodiscard]] Found findGiftCodes(const std::string& code);
    /// One record as stored, or null when the id is unknown.
    [[nodiscard]] nlohmann::ordered_json get(const RecordClass& recordClass, const std::string& objectId);

  private:
    class Statement;
    void execute(const char* sql);
    void createTable(const RecordClass& recordClass);
    nlohmann::ordered_json readRecords(const RecordClass& recordClass, Statement& statement);

    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

/// Record ids: ten letters and digits.
constexpr std::size_t kObjectIdLength = 10;
[[nodiscard]] bool isObjectId(std::string_view text);

}  // namespace cloud
