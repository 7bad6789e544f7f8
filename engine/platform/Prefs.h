#pragma once
// The key-value preference store: text and integer values, changed in memory and made durable by Save.

#include <string>
#include <string_view>

namespace velto {

class Prefs {
public:
    virtual ~Prefs() = default;

    // A key holding the other kind reads as absent.
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
    virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    // Makes every change since the last save durable at once; false (changes kept for the next save) on failure.
    virtual bool Save() = 0;
};

}  // namespace velto
