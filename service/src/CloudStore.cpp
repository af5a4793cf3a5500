/*
 * Turns record classes, changes and queries into SQL text, binds the values and hands rows back as
 * JSON. Names are written into the text and values go in through placeholders, so each method must
 * bind in the order in which its text lists the question marks. The constructor prepares the file,
 * tables and indexes; after that every public method takes m_mutex for its whole run. That mutex
 * is not recursive, so a method holding it must not call another public one.
 */
#include "CloudStore.h"

#include <sqlite3.h>

#include <stdexcept>

#include "CloudClock.h"
#include "CloudKeys.h"

namespace cloud {

/// A prepared statement, finalised when it goes.
class CloudStore::Statement {
  public:
    // When preparing fails the destructor does not run, but SQLite leaves the pointer null then,
    // so nothing leaks.
    Statement(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db));
    }
    // Callers declare statements after taking the lock, so they are finalised before it is
    // released. One left open would make sqlite3_close refuse to close the connection.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Anything but a string must be a number: the JSON library throws for null, arrays and
    // objects.
    void bind(const nlohmann::json& value) {
        if (value.is_string())
            bindText(value.get_ref<const nlohmann::json::string_t&>());
        else
            bindInteger(value.get<std::int64_t>());
    }
    // SQLite counts parameters from 1, hence the increment before use. SQLITE_TRANSIENT makes it
    // copy the text, so the caller's string may go before the step.
    void bindText(const std::string& text) {
        sqlite3_bind_text(m_statement, ++m_index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void bindInteger(std::int64_t value) { sqlite3_bind_int64(m_statement, ++m_index, value); }
    /// True while there is a row.
    bool step() {
        // A write gives SQLITE_DONE and so false, which is no failure; a broken constraint or a
        // lock held too long throws.
        const int result = sqlite3_step(m_statement);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throw std::runtime_error(std::string("sqlite: ") + sqlite3_errstr(result));
        return result == SQLITE_ROW;
    }
    [[nodiscard]] sqlite3_stmt* get() const { return m_statement; }

  private:
    sqlite3_stmt* m_statement = nullptr;
    int m_index = 0;
};

namespace {

// The name is not escaped, so it must not contain a double quote.
std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// readRecords relies on this order: id and dates in columns 0 to 2, then the fields as the class
// lists them.
std::string columnList(const RecordClass& recordClass) {
    std::string columns = "objectId, createdAt, updatedAt";
    for (const Field& field : recordClass.fields) columns += ", " + quoted(field.name);
    return columns;
}

}  // namespace

bool isObjectId(std::string_view text) {
    if (text.size() != kObjectIdLength)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

CloudStore::CloudStore(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still gives a handle, which has to be closed. The message belongs
        // to that handle, so it is copied first.
        const std::string error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + file.string() + ": " + error);
    }
    // Another connection, such as add-code running as its own process, may hold the file's lock;
    // wait up to five seconds for it before failing.
    sqlite3_busy_timeout(m_db, 5000);
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=FULL");
    // The tables come before the indexes, which name their columns.
    for (const RecordClass* recordClass : {&playerClass(), &loginClass(), &giftCodeClass()})
        createTable(*recordClass);
    // The boards' orders, with the last change inside so that the weekly window is read from the index.
    execute("CREATE INDEX IF NOT EXISTS PlayerByGearScore ON Player(GearScore)");
    // With the directions matching the sort, a query can read the index in order and stop at its
    // limit without sorting.
    execute("CREATE INDEX IF NOT EXISTS PlayerByScore ON Player(Score DESC, GearScore DESC, updatedAt)");
    execute(
        "CREATE INDEX IF NOT EXISTS PlayerBySurviveTime ON Player(SurviveTime DESC, GearScore DESC, "
        "updatedAt)");
    execute("CREATE INDEX IF NOT EXISTS GiftCodeByCode ON GiftCode(Code)");
}

CloudStore::~CloudStore() {
    sqlite3_close(m_db);
}

void CloudStore::execute(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocated the message, so it is copied and freed before the throw.
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error(std::string(sql) + ": " + message);
    }
}

// An existing table is left as it is: a field added to a record class later gets no column from
// this. Field columns may be null, which stands for a value not yet set.
void CloudStore::createTable(const RecordClass& recordClass) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(recordClass.name) +
                      " (objectId TEXT PRIMARY KEY, createdAt INTEGER NOT NULL, updatedAt INTEGER NOT NULL";
    for (const Field& field : recordClass.fields)
        sql += ", " + quoted(field.name) + (field.type == FieldType::Text ? " TEXT" : " INTEGER");
    execute((sql + ")").c_str());
}

CloudStore::Created CloudStore::create(const RecordClass& recordClass, const std::vector<Change>& changes,
                                       std::int64_t now) {
    std::string columns = "objectId, createdAt, updatedAt";
    std::string values = "?, ?, ?";
    // Columns and placeholders grow together: two changes give five of each.
    for (const Change& change : changes) {
        columns += ", " + quoted(change.field->name);
        values += ", ?";
    }
    // Held from the id check to the insert, so no other thread can take the same id in between.
    const std::lock_guard lock(m_mutex);
    // An increment on a new record starts from nothing.
    for (;;) {
        const std::string objectId = randomToken(kObjectIdLength);
        Statement exists(m_db, "SELECT 1 FROM " + quoted(recordClass.name) + " WHERE objectId = ?");
        exists.bindText(objectId);
        if (exists.step())
            continue;
        Statement insert(
            m_db, "INSERT INTO " + quoted(recordClass.name) + " (" + columns + ") VALUES (" + values + ")");
        insert.bindText(objectId);
        insert.bindInteger(now);
        insert.bindInteger(now);
        for (const Change& change : changes) insert.bind(change.value);
        insert.step();
        return {objectId, now};
    }
}

bool CloudStore::update(const RecordClass& recordClass, const std::string& objectId,
                        const std::vector<Change>& changes, std::int64_t now) {
    std::string assignments = "updatedAt = ?";
    for (const Change& change : changes) {
        const std::string column = quoted(change.field->name);
        // Adding to null gives null in SQL, so an unset field counts as 0: an increment of 5
        // stores 5, and a second one of 12 stores 17.
        assignments += ", " + column + (change.increment ? " = COALESCE(" + column + ", 0) + ?" : " = ?");
    }
    const std::lock_guard lock(m_mutex);
    Statement statement(m_db,
                        "UPDATE " + quoted(recordClass.name) + " SET " + assignments + " WHERE objectId = ?");
    statement.bindInteger(now);
    for (const Change& change : changes) statement.bind(change.value);
    statement.bindText(objectId);
    statement.step();
    // The count belongs to the connection's latest write, so it must be read before the lock goes.
    // It counts matched rows, even those whose values stay the same.
    return sqlite3_changes(m_db) > 0;
}

bool CloudStore::remove(const RecordClass& recordClass, const std::string& objectId) {
    const std::lock_guard lock(m_mutex);
    Statement statement(m_db, "DELETE FROM " + quoted(recordClass.name) + " WHERE objectId = ?");
    statement.bindText(objectId);
    statement.step();
    return sqlite3_changes(m_db) > 0;
}

// The caller holds the lock, has bound every parameter and has selected columnList of the same
// class.
nlohmann::ordered_json CloudStore::readRecords(const RecordClass& recordClass, Statement& statement) {
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    while (statement.step()) {
        sqlite3_stmt* row = statement.get();
        nlohmann::ordered_json record;
        // SQLite's text pointer lasts only until the next step; the assignment copies the text.
        record["objectId"] = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        record["createdAt"] = formatTime(sqlite3_column_int64(row, 1));
        record["updatedAt"] = formatTime(sqlite3_column_int64(row, 2));
        for (int i = 0; i < static_cast<int>(recordClass.fields.size()); ++i) {
            const int column = i + 3;
            // An unset field is left out of the record rather than written as null.
            if (sqlite3_column_type(row, column) == SQLITE_NULL)
                continue;
            const Field& field = recordClass.fields[static_cast<std::size_t>(i)];
            if (field.type == FieldType::Text)
                record[std::string(field.name)] =
                    reinterpret_cast<const char*>(sqlite3_column_text(row, column));
            else
                record[std::string(field.name)] = sqlite3_column_int64(row, column);
        }
        records.push_back(std::move(record));
    }
    return records;
}

CloudStore::Found CloudStore::findPlayers(const PlayerQuery& query) {
    std::string where;
    // Two bounds on Score become: WHERE "Score" >= ? AND "Score" <= ?. A player whose field is
    // unset meets no bound on it, since comparing null is never true.
    for (const Bound& bound : query.bounds)
        where += (where.empty() ? " WHERE " : " AND ") + quoted(bound.field) +
                 (bound.kind == Bound::Kind::AtLeast ? " >= ?" : " <= ?");
    std::string order;
    for (const auto& [column, descending] : query.order)
        order += (order.empty() ? " ORDER BY " : ", ") + quoted(column) + (descending ? " DESC" : " ASC");
    // Both statements below share the same condition but number their own parameters, so the
    // bounds are bound to each.
    const auto bindBounds = [&](Statement& statement) {
        for (const Bound& bound : query.bounds) statement.bindInteger(bound.value);
    };
    const std::lock_guard lock(m_mutex);
    Found found;
    // SQLite reads a negative LIMIT as no limit, so only positive ones get here; otherwise the
    // results stay an empty array.
    if (query.limit > 0) {
        Statement select(m_db,
                         "SELECT " + columnList(playerClass()) + " FROM Player" + where + order + " LIMIT ?");
        bindBounds(select);
        select.bindInteger(query.limit);
        found.results = readRecords(playerClass(), select);
    }
    if (query.count) {
        // Counts all matches whatever the limit: 250 matching players with a limit of 20 give 20
        // results and a count of 250. COUNT yields one row even for no match, so the step's result
        // needs no check.
        Statement count(m_db, "SELECT COUNT(*) FROM Player" + where);
        bindBounds(count);
        count.step();
        found.count = sqlite3_column_int64(count.get(), 0);
    }
    return found;
}

CloudStore::Found CloudStore::findGiftCodes(const std::string& code) {
    const std::lock_guard lock(m_mutex);
    Statement select(
        m_db, "SELECT " + columnList(giftCodeClass()) + " FROM GiftCode WHERE Code = ? ORDER BY createdAt");
    select.bindText(code);
    Found found;
    found.results = readRecords(giftCodeClass(), select);
    return found;
}

nlohmann::ordered_json CloudStore::get(const RecordClass& recordClass, const std::string& objectId) {
    const std::lock_guard lock(m_mutex);
    Statement select(m_db, "SELECT " + columnList(recordClass) + " FROM " + quoted(recordClass.name) +
                               " WHERE objectId = ?");
    select.bindText(objectId);
    nlohmann::ordered_json records = readRecords(recordClass, select);
    return records.empty() ? nlohmann::ordered_json() : records[0];
}

}  // namespace cloud
