#pragma once
// A preference store for tests: keeps values in memory and remembers what was last saved, so a test can
// tell a saved write from one that would be lost on a kill.

#include <optional>

#include "engine/platform/PrefValues.h"
#include "engine/platform/Prefs.h"

namespace velto {

class MemoryPrefs final : public Prefs {
public:
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
        return _current.String(key).value_or(std::string(fallback));
    }
    int GetInt(std::string_view key, int fallback = 0) const override { return _current.Int(key).value_or(fallback); }
    bool HasKey(std::string_view key) const override { return _current.Has(key); }
    void SetString(std::string_view key, std::string_view value) override {
        _current.Set(key, std::string(value));
        ++_writes;
    }
    void SetInt(std::string_view key, int value) override {
        _current.Set(key, value);
        ++_writes;
    }
    bool Save() override {
        _saved = _current;
        ++_saves;
        return true;
    }

    // What a fresh start would read: the values as of the last save.
    std::optional<std::string> SavedString(std::string_view key) const { return _saved.String(key); }
    std::optional<int> SavedInt(std::string_view key) const { return _saved.Int(key); }
    int Writes() const { return _writes; }
    int Saves() const { return _saves; }

private:
    PrefValues _current;
    PrefValues _saved;
    int _writes = 0;
    int _saves = 0;
};

}  // namespace velto
