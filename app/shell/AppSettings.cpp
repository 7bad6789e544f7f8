/*
 * Keeps one process-wide table of keys and texts, filled from JSON or by single sets, and hands
 * values out with their "${Key}" references replaced. Values are stored raw and expanded on each
 * read, so a base address overridden later still reaches the values built on it. The table is a
 * function-local static, created on first use, and takes no lock of its own.
 */
#include "app/shell/AppSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

#include <fstream>
#include <sstream>

namespace velto {

namespace {
constexpr int kMaxDepth = 8;
}

std::map<std::string, std::string>& AppSettings::Values() {
    static std::map<std::string, std::string> values;
    return values;
}

bool AppSettings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("Settings: " + path + " could not be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!LoadText(text.str())) {
        Log::Warning("Settings: " + path + " is not an object of texts");
        return false;
    }
    return true;
}

bool AppSettings::LoadText(std::string_view json) {
    const JsonNode doc = Json::Parse(json);
    if (!doc.IsObject()) return false;
    // Collected aside first, so one value of the wrong kind returns false with the current
    // settings untouched.
    std::map<std::string, std::string> read;
    for (int i = 0; i < doc.Count(); ++i) {
        const std::string key(doc.KeyAt(i));
        const JsonNode value = doc[key];
        // The reader drops empty texts, so a missing value is an empty one.
        if (!value.IsMissing() && value.GetKind() != JsonNode::Kind::String) return false;
        read[key] = value.Value();
    }
    for (auto& [key, value] : read) Values()[key] = std::move(value);
    return true;
}

void AppSettings::Set(const std::string& key, const std::string& value) { Values()[key] = value; }

bool AppSettings::Has(const std::string& key) { return Values().count(key) != 0; }

std::string AppSettings::Get(const std::string& key) {
    const auto it = Values().find(key);
    return it == Values().end() ? std::string() : Expand(it->second, 1);
}

std::string AppSettings::Expand(std::string_view text) { return Expand(text, 0); }

std::string AppSettings::Expand(std::string_view text, int depth) {
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        // For "x${B}y" with B = "1", open is 1, close is 4, the key is "B" and the result "x1y". A
        // "${" without a closing brace ends the loop and stays as written.
        const size_t open = text.find("${", pos);
        if (open == std::string_view::npos) break;
        const size_t close = text.find('}', open + 2);
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        const std::string key(text.substr(open + 2, close - open - 2));
        const auto it = Values().find(key);
        // At depth 8 a reference adds nothing, which is what ends a cycle.
        if (it != Values().end() && depth < kMaxDepth) out += Expand(it->second, depth + 1);
        pos = close + 1;
    }
    out.append(text.substr(pos));
    return out;
}

void AppSettings::Clear() { Values().clear(); }

}  // namespace velto
