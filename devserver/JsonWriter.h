#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velto::devserver {

// Streams a JSON document into a string; commas and escapes are handled here so callers only state structure.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);

    JsonWriter& String(std::string_view value);
    JsonWriter& Int(int64_t value);
    // Written in the shortest form that reads back as the same double (20 stays "20", 12.5 "12.5").
    JsonWriter& Number(double value);

    // Key followed by a value, for the common case.
    JsonWriter& Field(std::string_view key, std::string_view value) { return Key(key).String(value); }
    JsonWriter& Field(std::string_view key, const char* value) { return Key(key).String(value); }
    JsonWriter& Field(std::string_view key, const std::string& value) { return Key(key).String(value); }
    JsonWriter& Field(std::string_view key, int value) { return Key(key).Int(value); }
    JsonWriter& Field(std::string_view key, int64_t value) { return Key(key).Int(value); }
    JsonWriter& FieldNumber(std::string_view key, double value) { return Key(key).Number(value); }

    const std::string& Text() const { return _text; }
    std::string Take() { return std::move(_text); }

    static void AppendEscaped(std::string& out, std::string_view value);

private:
    void BeforeValue();

    std::string _text;
    std::vector<bool> _hasItems;  // one per open container
    bool _afterKey = false;
};

}  // namespace velto::devserver
