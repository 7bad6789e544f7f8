#pragma once
// Backend document values as the app shows them. A JSON null, a missing key and an empty text all read as
// empty text, so no page ever shows the word "null"; numbers that are missing or unreadable read as 0. Every
// place that shows or keys on a document value reads it through here.

#include <string>

#include "engine/platform/Json.h"

namespace velto {

class JsonValue {
public:
    // The text of a leaf as written; empty for null, missing nodes, objects and arrays.
    static std::string Text(const JsonNode& node) {
        return node.IsNull() || !node.IsText() ? std::string() : node.Value();
    }
    static int Int(const JsonNode& node) { return node.AsInt(); }
    static float Float(const JsonNode& node) { return node.AsFloat(); }
};

}  // namespace velto
