// The profile's save: one durable save of a profile holding 300 cards (document, digest, flush), against
// the floor of one bare synchronous SQLite commit of the same bytes with the store's own journal settings.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Figures.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/io/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCards = 300;
constexpr int kSamples = 41;

// Times one step on the steady clock. A step that reports failure gives -1 instead of a time, so
// callers test the sign before they use the result.
double millisecondsOf(const std::function<bool()>& step) {
    const auto start = std::chrono::steady_clock::now();
    if (!step())
        return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// One bare database with the store's journal and sync settings and its table.
class FloorDatabase {
  public:
    explicit FloorDatabase(const fs::path& file) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
            return;
        ok_ = exec("PRAGMA journal_mode=DELETE") && exec("PRAGMA synchronous=EXTRA") &&
              exec("CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID");
    }
    ~FloorDatabase() { sqlite3_close(db_); }
    [[nodiscard]] bool ok() const { return ok_; }

    // Writes both rows in one transaction, so one commit pays for both. The keys are the same
    // every time and REPLACE overwrites them, which keeps the table at two rows however many
    // samples run.
    bool commit(const std::string& document, const std::string& digest) {
        if (!exec("BEGIN IMMEDIATE"))
            return false;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO entries(key, value) VALUES (?1, ?2)", -1, &insert,
                           nullptr);
        bool written = insert != nullptr;
        for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"_0", &document},
                                         std::pair<const char*, const std::string*>{"_1", &digest}}) {
            if (!written)
                break;
            // SQLITE_STATIC makes SQLite read the caller's bytes in place, so both strings must
            // stay unchanged until the step is done.
            sqlite3_bind_text(insert, 1, key, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
            written = sqlite3_step(insert) == SQLITE_DONE;
            // A stepped statement must be reset before it takes new bindings; without this the
            // second row could not be bound.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // After a failed row the transaction is rolled back, and the result is false even when the
        // rollback itself succeeds.
        return exec(written ? "COMMIT" : "ROLLBACK") && written;
    }

  private:
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

void fillProfile(Player& player) {
    player.Deserialize();  // the first run: starter cards, missions, a first save
    while (player.CardInBox.size() < kCards) {
        const int n = static_cast<int>(player.CardInBox.size());
        // The index spreads the cards over the argument values: n = 37 gives 1, 1 and 8. A null
        // card ends the filling early, and runSave notices the short box by its size.
        eng::Ref<Card> card = Card::createMyCard(n % 3, n % 6, 1 + n % 30, 1);
        if (!card)
            break;
        player.CardInBox.push_back(card);
    }
}

int runSave(const std::function<bool(const std::string&)>& wanted) {
    const fs::path scratch = fs::temp_directory_path() / ("marvolt-save-bench-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch / "floor");
    // The store has to be open before fillProfile, whose first run already saves.
    if (!eng::KeyValueStore::open((scratch / "store").string())) {
        std::fprintf(stderr, "bench: the store could not be opened in %s\n", scratch.c_str());
        return 1;
    }
    Player& player = *Player::getInstance();
    fillProfile(player);
    FloorDatabase floor(scratch / "floor" / "floor.db");
    if (player.CardInBox.size() < kCards || !floor.ok()) {
        std::fprintf(stderr, "bench: the profile or the floor database could not be set up\n");
        return 1;
    }

    std::vector<double> saves, floors, ratios;
    for (int i = 0; i < kSamples; ++i) {
        player.updateCoin(1);  // every save writes a new document
        // A write still pending after the save counts as a failure, since the time would then not
        // cover the whole save.
        const double save = millisecondsOf([&] {
            player.save2Flash();
            return !eng::KeyValueStore::getInstance().hasPendingWrites();
        });
        // The document and digest are made outside the floor's timing, so the floor pays for the
        // commit alone while the save also pays for building them.
        const std::string document = player.Serialize();
        const std::string digest = player.EncodeMD5String(document);
        const double bare = millisecondsOf([&] { return floor.commit(document, digest); });
        // Zero is refused for the floor as well, because it is the divisor below.
        if (save < 0 || bare <= 0) {
            std::fprintf(stderr, "bench: a save or a floor commit failed\n");
            return 1;
        }
        saves.push_back(save);
        floors.push_back(bare);
        // Each save is divided by the commit that ran right after it, and the median is taken of
        // these ratios. Saves of 10, 20 and 30 ms over floors of 5, 4 and 10 ms give 2, 5 and 3,
        // so 3, where dividing the medians would give 4.
        ratios.push_back(save / bare);
    }
    eng::KeyValueStore::close();
    fs::remove_all(scratch);
    if (wanted("save_ms"))
        std::printf("save_ms %.3f\n", bench::median(saves));
    if (wanted("save_vs_floor"))
        std::printf("save_vs_floor %.3f\n", bench::median(ratios));
    return 0;
}

const bench::Registration registration{{{"save_ms", "save_vs_floor"}, runSave}};

}  // namespace
