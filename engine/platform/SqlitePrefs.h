#pragma once
// The preference store on SQLite: one small table in the app's private folder, readable by its owner only;
// every save is one committed transaction, so a kill after a save loses nothing and one during it corrupts nothing.

#include <set>
#include <string>

#include "engine/platform/PrefValues.h"
#include "engine/platform/Prefs.h"

struct sqlite3;

namespace velto {

class SqlitePrefs final : public Prefs {
public:
    // Opens or creates the store at `path`. A store that cannot be opened is logged and the app runs on
    // values in memory, leaving the file untouched.
    explicit SqlitePrefs(std::string path);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    int GetInt(std::string_view key, int fallback = 0) const override;
    bool HasKey(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    void SetInt(std::string_view key, int value) override;
    bool Save() override;

    bool IsOpen() const { return _db != nullptr; }

private:
    bool Open();
    void Load();
    bool Exec(const char* sql);

    std::string _path;
    sqlite3* _db = nullptr;
    PrefValues _values;
    std::set<std::string, std::less<>> _dirty;
};

}  // namespace velto
