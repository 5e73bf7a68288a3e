/*
 * Keeps typed preferences in an SQLite table through one process-wide Store with prepared
 * statements. Setters and getters lock the store's mutex, then hand Store::Run a callback that
 * binds the parameters and, for reads, one that takes the row. Store's own methods take no lock,
 * so their caller must hold the mutex, which is not recursive. Opening falls back in steps: the
 * file as found, a fresh file once the damaged one is moved aside, then a database in memory. A
 * depth count joins nested transactions into one commit.
 */
#include "engine/prefs.hpp"

#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <functional>
#include <exception>
#include <mutex>

#include "engine/log.hpp"
#include "engine/resources.hpp"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Stored beside each value so that a read of another type gives the caller's default.
enum class ValueType { Int = 0, Float = 1, String = 2 };

// These values index both kStatementText and Store::statements_, so a new statement needs its text
// at the same position and its name before kStatementCount.
enum Statement { kSelect, kUpsert, kDelete, kDeleteAll, kStatementCount };

constexpr std::array<const char*, kStatementCount> kStatementText = {
    "SELECT type, value FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
};

// SQLITE_NOTADB means the file's header is not that of a database; both codes call for a fresh
// file, while other errors leave the file alone in Run.
bool IsCorrupt(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

// Holds one connection and its statements. They are set and cleared together: db_ is non-null only
// once every statement has been prepared, so Run can use them without a check.
class Store {
public:
    ~Store() { Close(); }

    std::mutex mutex;

    bool Open(const std::string& dir) {
        Close();
        std::error_code ec;
        // The error code is not examined here; a folder that could not be made shows up as a
        // failed open just below.
        fs::create_directories(dir, ec);
        file_ = (fs::path(dir) / "prefs.sqlite").string();
        std::string why;
        int rc = TryOpen(file_, why);
        if (rc == SQLITE_OK) return true;
        Log::Error("Prefs: cannot read " + file_ + ": " + why);
        // A file locked by another process is not damaged; leave it where it is.
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return FallBackToMemory();
        return StartOver();
    }

    void Close() {
        if (depth_ > 0) Log::Error("Prefs: the store was closed inside a transaction; its writes are lost");
        // Closing the connection discards the unfinished transaction. At depth 0, an End call from
        // a level that was open returns at once.
        depth_ = 0;
        CloseDb();
        file_.clear();
    }

    void Begin() {
        if (depth_++ > 0) return;
        rolledBack_ = false;
        if (!db_) Open(Paths::DataDir());
        // IMMEDIATE takes the write lock now instead of at the first write, so a lock held by
        // another process shows up here.
        if (db_) Exec("BEGIN IMMEDIATE");
    }

    // Ends one level; the outermost commits, or rolls back when any level failed.
    void End(bool failed) {
        if (depth_ == 0) return;
        // One failed level marks the whole transaction. If an inner level fails and the outer one
        // succeeds, the flag is still set when depth reaches 0, and everything is rolled back.
        rolledBack_ = rolledBack_ || failed;
        if (--depth_ > 0 || !db_) return;
        if (rolledBack_) {
            Exec("ROLLBACK");
            return;
        }
        if (Exec("COMMIT"))
            ++commits_;
        else if (!sqlite3_get_autocommit(db_))
            Exec("ROLLBACK");
    }

    long commits() const { return commits_; }

    // Runs a cached statement: bind fills its parameters, row reads the first result row.
    // A file found corrupt here is replaced and a write is run again on the fresh store.
    bool Run(Statement id, const std::function<void(sqlite3_stmt*)>& bind,
             const std::function<void(sqlite3_stmt*)>& row = {}) {
        if (!db_) Open(Paths::DataDir());
        if (!db_) return false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Looked up again on each attempt, because StartOver finalizes the old statements and
            // prepares new ones.
            sqlite3_stmt* statement = statements_[id];
            bind(statement);
            int rc = sqlite3_step(statement);
            // The row has to be read before the reset, which invalidates the column values.
            if (rc == SQLITE_ROW && row) row(statement);
            sqlite3_reset(statement);
            // A reset keeps the bound values; clearing them releases their memory and keeps them
            // out of the next use.
            sqlite3_clear_bindings(statement);
            // Outside a transaction each write commits by itself and is counted here; inside one,
            // End counts a single commit for the group.
            if (rc == SQLITE_DONE && id != kSelect && depth_ == 0) ++commits_;
            // A select with no match ends with SQLITE_DONE, so true means that the statement ran,
            // not that a key was found.
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) return true;
            Log::Error(std::string("Prefs: ") + kStatementText[id] + " failed: " + sqlite3_errstr(rc));
            if (!IsCorrupt(rc)) return false;
            StartOver();
            // A fresh store holds nothing to read.
            if (id == kSelect) return false;
        }
        return false;
    }

private:
    bool Exec(const char* sql) {
        int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        Log::Error(std::string("Prefs: ") + sql + " failed: " + sqlite3_errmsg(db_));
        return false;
    }

    // Returns an SQLite result code; on failure nothing stays open and why says what went wrong.
    int TryOpen(const std::string& file, std::string& why) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Statements are finalized before the close because sqlite3_close refuses a connection
        // that still has some. The message comes in as a string of its own, since the text from
        // sqlite3_errmsg belongs to the connection being closed.
        auto fail = [&](int code, std::string message) {
            why = std::move(message);
            for (auto*& statement : statements_) {
                sqlite3_finalize(statement);
                statement = nullptr;
            }
            sqlite3_close(db);
            return code == SQLITE_OK ? SQLITE_ERROR : code;
        };
        // A failed open usually still yields a handle that carries the message and must be closed;
        // the handle is null when SQLite could not allocate one.
        if (rc != SQLITE_OK) return fail(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // Waits up to 2 seconds for another connection's lock before giving SQLITE_BUSY.
        sqlite3_busy_timeout(db, 2000);
        // Write-ahead: a commit is one append and one sync of the log (a rollback journal took
        // four syncs and a file made and deleted); FULL keeps every commit on disk. The log goes
        // back into the one file when the store closes.
        rc = sqlite3_exec(db,
                          "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
        if (std::string problem; !QuickCheck(db, problem)) return fail(SQLITE_CORRUPT, problem);
        for (int i = 0; i < kStatementCount; ++i) {
            rc = sqlite3_prepare_v3(db, kStatementText[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
            if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db));
        }
        // Set only after every step has succeeded, so a failed attempt never leaves db_ pointing
        // at a closed connection.
        db_ = db;
        // A store replaced inside a transaction goes on inside one, so its end still matches.
        if (depth_ > 0) Exec("BEGIN IMMEDIATE");
        return SQLITE_OK;
    }

    // Damage in pages that the schema read did not touch shows up only here.
    static bool QuickCheck(sqlite3* db, std::string& why) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db);
            return false;
        }
        std::string result;
        int rc;
        while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(check, 0)) {
                if (!result.empty()) result += "; ";
                result += reinterpret_cast<const char*>(text);
            }
        }
        sqlite3_finalize(check);
        if (rc == SQLITE_DONE && result == "ok") return true;
        why = rc == SQLITE_DONE ? result : sqlite3_errstr(rc);
        return false;
    }

    // Uses CloseDb and not Close, since Close would also clear file_ and depth_, which are needed
    // to open the new file and to resume an open transaction. The connection is closed before its
    // files are renamed.
    bool StartOver() {
        CloseDb();
        MoveAside();
        std::string why;
        if (TryOpen(file_, why) == SQLITE_OK) return true;
        Log::Error("Prefs: cannot create " + file_ + ": " + why);
        return FallBackToMemory();
    }

    // Returns false although the store may now be usable: the result tells the caller of Open that
    // nothing is kept on disk.
    bool FallBackToMemory() {
        Log::Error("Prefs: preferences are kept in memory for this run");
        std::string why;
        TryOpen(":memory:", why);
        return false;
    }

    // The damaged file and any journal left with it go to prefs.sqlite.corrupt*, so a stale
    // journal is never rolled into the fresh file.
    void MoveAside() {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
            fs::path from = file_ + suffix;
            fs::path to = file_ + ".corrupt" + suffix;
            std::error_code ec;
            // symlink_status looks at the link itself, so a link whose target is gone is moved
            // aside too.
            if (!fs::exists(fs::symlink_status(from, ec))) continue;
            // An earlier set-aside copy is removed first, so only the latest damaged store is
            // kept.
            fs::remove_all(to, ec);
            fs::rename(from, to, ec);
            if (ec)
                Log::Error("Prefs: cannot move " + from.string() + " aside: " + ec.message());
            else if (*suffix == '\0')
                Log::Error("Prefs: moved the damaged store to " + to.string() + " and started empty");
        }
    }

    // Finalizing or closing a null pointer does nothing in SQLite, so this can run when no
    // database is open.
    void CloseDb() {
        for (auto*& statement : statements_) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
        sqlite3_close(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    std::string file_;
    int depth_ = 0;
    bool rolledBack_ = false;
    // Not reset by Close, so the count runs on across reopened stores.
    long commits_ = 0;
    std::array<sqlite3_stmt*, kStatementCount> statements_{};
};

Store& TheStore() {
    static Store store;
    return store;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the key need not outlive the call.
void BindKey(sqlite3_stmt* statement, const std::string& key) {
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// bindValue fills parameter 3. It may run twice, because Run binds again after replacing a corrupt
// file, so it must not consume its value. A failed write is logged, not reported to the caller.
void Write(const std::string& key, ValueType type, const std::function<void(sqlite3_stmt*)>& bindValue) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.Run(kUpsert, [&](sqlite3_stmt* s) {
        BindKey(s, key);
        sqlite3_bind_int(s, 2, static_cast<int>(type));
        bindValue(s);
    });
}

// Calls read on the value column when the key holds a value of that type.
bool Read(const std::string& key, ValueType type, const std::function<void(sqlite3_stmt*)>& read) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    bool found = false;
    store.Run(kSelect, [&](sqlite3_stmt* s) { BindKey(s, key); },
              [&](sqlite3_stmt* s) {
                  // A value of another type leaves found false and read uncalled, so the getter's
                  // default stays in place.
                  if (sqlite3_column_int(s, 0) != static_cast<int>(type)) return;
                  read(s);
                  found = true;
              });
    return found;
}

}  // namespace

bool Prefs::Open(const std::string& dir) {
    std::lock_guard lock(TheStore().mutex);
    return TheStore().Open(dir);
}

void Prefs::Close() {
    std::lock_guard lock(TheStore().mutex);
    TheStore().Close();
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Write(key, ValueType::String, [&](sqlite3_stmt* s) {
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void Prefs::SetInt(const std::string& key, int value) {
    Write(key, ValueType::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void Prefs::SetFloat(const std::string& key, float value) {
    Write(key, ValueType::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string value = defaultValue;
    Read(key, ValueType::String, [&](sqlite3_stmt* s) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        // The text is fetched before its byte count, so the count belongs to the text form. Using
        // the count keeps zero bytes inside the value.
        value.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
    });
    return value;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    int value = defaultValue;
    Read(key, ValueType::Int, [&](sqlite3_stmt* s) { value = sqlite3_column_int(s, 1); });
    return value;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    float value = defaultValue;
    Read(key, ValueType::Float, [&](sqlite3_stmt* s) { value = static_cast<float>(sqlite3_column_double(s, 1)); });
    return value;
}

bool Prefs::HasKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    bool found = false;
    // Any row counts, whatever its type, so a key can exist while a getter of another type still
    // gives the default.
    store.Run(kSelect, [&](sqlite3_stmt* s) { BindKey(s, key); }, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void Prefs::DeleteKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.Run(kDelete, [&](sqlite3_stmt* s) { BindKey(s, key); });
}

Prefs::Transaction::Transaction() : uncaught_(std::uncaught_exceptions()) {
    std::lock_guard lock(TheStore().mutex);
    TheStore().Begin();
}

Prefs::Transaction::~Transaction() {
    std::lock_guard lock(TheStore().mutex);
    // A count above the one taken at construction means that this scope is being left by an
    // exception. A transaction made during unwinding starts at 1 and ends at 1, so it still
    // commits.
    TheStore().End(std::uncaught_exceptions() > uncaught_);
}

long Prefs::DurableCommits() {
    std::lock_guard lock(TheStore().mutex);
    return TheStore().commits();
}

void Prefs::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.Run(kDeleteAll, [](sqlite3_stmt*) {});
}

}  // namespace engine
