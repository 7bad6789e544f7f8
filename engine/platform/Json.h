#pragma once
// The forgiving JSON reader every backend answer goes through: a read-only tree where each leaf is kept as
// the text it was written with, and a lookup that misses answers every further lookup with another miss.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velto {

class JsonDocument;

class JsonNode {
public:
    enum class Kind : uint8_t { Missing, Object, Array, String, Literal };

    JsonNode() = default;  // a missing node

    // Object member by key (exact match); a miss, a non-object or a missing node gives a missing node.
    JsonNode operator[](std::string_view key) const;
    JsonNode operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    JsonNode operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    // Array element by position from 0; outside the array gives a missing node.
    JsonNode operator[](int position) const;

    // Elements or members; 0 for text values and missing nodes.
    int Count() const;
    // The key of the member at a position of an object (empty otherwise); members keep their order in the text.
    std::string_view KeyAt(int position) const;

    // Text of a leaf; empty for containers and missing nodes. Numbers, true, false and null as written.
    std::string Value() const { return std::string(View()); }
    std::string_view View() const;

    int AsInt() const;      // decimal integer, 0 when missing or not an integer ("2.0" gives 0)
    float AsFloat() const;  // full stop as decimal point whatever the locale, 0 when missing or not a number

    Kind GetKind() const;
    bool IsMissing() const { return GetKind() == Kind::Missing; }
    bool IsObject() const { return GetKind() == Kind::Object; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsText() const { return GetKind() == Kind::String || GetKind() == Kind::Literal; }
    // A JSON null: its text stays "null" for callers that compare it; views show it as nothing.
    bool IsNull() const { return GetKind() == Kind::Literal && View() == "null"; }

    explicit operator bool() const { return !IsMissing(); }

    // JSON text: a text value quoted with the two-character escapes; objects and arrays as JSON that parses
    // back to the same tree (every control character escaped); a missing node as the empty text.
    std::string ToJson() const;

private:
    friend class Json;
    JsonNode(std::shared_ptr<const JsonDocument> doc, uint32_t index) : _doc(std::move(doc)), _index(index) {}

    std::shared_ptr<const JsonDocument> _doc;
    uint32_t _index = 0;
};

class Json {
public:
    // Nesting deeper than this gives no document, so hostile input cannot exhaust the stack.
    static constexpr int MAX_DEPTH = 256;
    // At most one value per this many bytes of text (and never fewer than MIN_VALUES), so a tree costs at most
    // about four times its document: a node and a child entry of 12 bytes each per value, beside the text.
    static constexpr size_t BYTES_PER_VALUE = 8;
    static constexpr size_t MIN_VALUES = 4096;
    static size_t MaxValues(size_t textBytes);

    // A document whose top level is an object or an array; anything else (a failure text, a bare value,
    // truncated or unbalanced text, text that is not UTF-8) gives a missing node. Safe on any thread.
    static JsonNode Parse(std::string_view text);

    // Appends `text` as a JSON string, every control character escaped, for code that writes JSON by hand.
    static void AppendQuoted(std::string& out, std::string_view text);
};

}  // namespace velto
