/*
 * Builds JSON by appending to one string, with no tree in between. Keys and values first pass
 * through BeforeValue, which places commas using a stack with one flag per open container and a
 * mark left by the last key. Callers must pair each Begin with its End and follow each key with
 * one value.
 */
#include "devserver/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace velto::devserver {

void JsonWriter::BeforeValue() {
    // The key already placed the comma, so its value takes none: in {"a":1,"b":2} it comes from
    // Key("b").
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (!_hasItems.empty()) {
        if (_hasItems.back()) _text += ',';
        _hasItems.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    BeforeValue();
    _text += '{';
    _hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    _text += '}';
    // Uncovers the parent's flag, set when this container began, so the next sibling gets its
    // comma.
    _hasItems.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    _text += '[';
    _hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    _text += ']';
    _hasItems.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendEscaped(_text, key);
    _text += ':';
    _afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    AppendEscaped(_text, value);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so result.ptr marks the end.
    _text.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::Number(double value) {
    BeforeValue();
    if (!std::isfinite(value)) value = 0;  // JSON has no NaN or infinity
    if (value == 0) value = 0;             // no "-0"
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    _text.append(buffer, result.ptr);
    return *this;
}

void JsonWriter::AppendEscaped(std::string& out, std::string_view value) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 15];
                } else {
                    out += c;  // UTF-8 passes through unchanged
                }
        }
    }
    out += '"';
}

}  // namespace velto::devserver
