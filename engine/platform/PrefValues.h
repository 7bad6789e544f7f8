/*
 * Holds preferences in a map from key to an int or a string. The typed getters return nothing both
 * for a missing key and for a value of the other kind. Has and Find look at the key alone.
 */
#pragma once
// The in-memory map behind both preference stores.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velto {

class PrefValues {
public:
    using Value = std::variant<int, std::string>;

    std::optional<std::string> String(std::string_view key) const {
        const auto it = _values.find(key);
        if (it == _values.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
        return std::get<std::string>(it->second);
    }
    std::optional<int> Int(std::string_view key) const {
        const auto it = _values.find(key);
        if (it == _values.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
        return std::get<int>(it->second);
    }
    bool Has(std::string_view key) const { return _values.find(key) != _values.end(); }
    // Replaces the kind as well: setting text over an int makes Int return nothing for that key.
    void Set(std::string_view key, Value value) { _values.insert_or_assign(std::string(key), std::move(value)); }
    const Value* Find(std::string_view key) const {
        const auto it = _values.find(key);
        return it == _values.end() ? nullptr : &it->second;
    }

private:
    // std::less<> allows lookup by string_view without building a std::string.
    std::map<std::string, Value, std::less<>> _values;
};

}  // namespace velto
