#pragma once
// Reads of league document values: missing keys give empty text or 0, and a JSON null text shows as nothing
// rather than the word "null".

#include <string>

#include "engine/platform/Json.h"

namespace velto {

class LeagueJson {
public:
    static std::string Text(const JsonNode& node) { return node.IsNull() || !node.IsText() ? std::string() : node.Value(); }
    static int Int(const JsonNode& node) { return node.AsInt(); }
    static float Float(const JsonNode& node) { return node.AsFloat(); }
};

}  // namespace velto
