/*
 * Serves preferences from memory and writes the changed ones to an SQLite table. The constructor
 * opens the store and loads its rows into `_values`; getters read just that copy, and setters
 * change it and note the key in `_dirty`. Save writes the noted keys in one transaction. Without
 * an open database the getters and setters still work, but Save fails as soon as something has
 * changed.
 */
#include "engine/platform/SqlitePrefs.h"

#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace velto {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Gives null when the SQL does not compile; the reason then stays available on the connection.
Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return nullptr;
    return Statement(statement);
}

}  // namespace

SqlitePrefs::SqlitePrefs(std::string path) : _path(std::move(path)) {
    if (Open()) Load();
}

// Closing does not save: changes made since the last successful Save are lost.
SqlitePrefs::~SqlitePrefs() {
    if (_db) sqlite3_close_v2(_db);
}

bool SqlitePrefs::Exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::Warning(std::string("Prefs: ") + (message ? message : sqlite3_errstr(rc)));
        // SQLite allocated the message, so its own free must release it; null is allowed.
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqlitePrefs::Open() {
    // An error creating the folder is not handled here, since opening the file in it then fails
    // and is logged.
    std::error_code ec;
    const auto folder = std::filesystem::path(_path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // Created owner-only before SQLite sees it; SQLite gives its journal files the same permissions.
    const int fd = ::open(_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Log::Error(std::string("Prefs: cannot open the store: ") + (_db ? sqlite3_errmsg(_db) : "out of memory"));
        // SQLite can hand back a connection even when opening fails, and it still has to be
        // closed. Setting `_db` to null is what marks the store as closed for Save and IsOpen.
        sqlite3_close_v2(_db);
        _db = nullptr;
        return false;
    }
    // Waits up to two seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(_db, 2000);
    // WAL: a commit is one append, durable against a killed process without waiting for the disk.
    if (!Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") ||
        !Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;")) {
        Log::Error("Prefs: the store is unreadable; values are kept in memory only");
        sqlite3_close_v2(_db);
        _db = nullptr;
        return false;
    }
    return true;
}

void SqlitePrefs::Load() {
    Statement select = Prepare(_db, "SELECT key, value FROM prefs;");
    if (!select) return;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        if (!key) continue;
        // The value column has no declared type, so SQLite keeps the type that Save bound: the
        // number 5 comes back as an int and the text "5" as a string.
        if (sqlite3_column_type(select.get(), 1) == SQLITE_INTEGER) {
            _values.Set(key, static_cast<int>(sqlite3_column_int64(select.get(), 1)));
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
            // Asked after the text, so it counts the bytes of that text form. Using the size keeps
            // zero bytes inside a value.
            const int size = sqlite3_column_bytes(select.get(), 1);
            _values.Set(key, std::string(text ? text : "", static_cast<size_t>(size)));
        }
    }
}

std::string SqlitePrefs::GetString(std::string_view key, std::string_view fallback) const {
    return _values.String(key).value_or(std::string(fallback));
}

int SqlitePrefs::GetInt(std::string_view key, int fallback) const { return _values.Int(key).value_or(fallback); }

bool SqlitePrefs::HasKey(std::string_view key) const { return _values.Has(key); }

// The key is marked even if the value is the same as before; setting it several times still costs
// one row in the next Save.
void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
    _values.Set(key, std::string(value));
    _dirty.emplace(key);
}

void SqlitePrefs::SetInt(std::string_view key, int value) {
    _values.Set(key, value);
    _dirty.emplace(key);
}

bool SqlitePrefs::Save() {
    // With nothing to write this succeeds, even when the store is not open.
    if (_dirty.empty()) return true;
    if (!_db) return false;
    // IMMEDIATE takes the write lock at the start, so a busy database shows up here and not
    // halfway through the rows.
    if (!Exec("BEGIN IMMEDIATE;")) return false;
    Statement upsert = Prepare(_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2);");
    bool ok = upsert != nullptr;
    for (auto it = _dirty.begin(); ok && it != _dirty.end(); ++it) {
        const PrefValues::Value* value = _values.Find(*it);
        if (!value) continue;
        // One statement serves all the rows, and SQLite accepts new bindings just after a reset.
        sqlite3_reset(upsert.get());
        sqlite3_bind_text(upsert.get(), 1, it->data(), static_cast<int>(it->size()), SQLITE_TRANSIENT);
        if (const int* number = std::get_if<int>(value)) {
            sqlite3_bind_int64(upsert.get(), 2, *number);
        } else {
            const auto& text = std::get<std::string>(*value);
            sqlite3_bind_text(upsert.get(), 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(upsert.get()) == SQLITE_DONE;
    }
    // Finalized first, so the statement is no longer in progress when the transaction ends.
    upsert.reset();
    if (!ok || !Exec("COMMIT;")) {
        Log::Warning(std::string("Prefs: saving failed, the stored values are unchanged: ") + sqlite3_errmsg(_db));
        // Undoes the rows already written. The keys stay in `_dirty`, so the next Save tries them
        // all again.
        Exec("ROLLBACK;");
        return false;
    }
    _dirty.clear();
    return true;
}

}  // namespace velto
