/*
 * Turns the body of a Graph answer into either an error text or a map of field texts, with an
 * empty error text marking success.
 */
#include "engine/platform/Facebook.h"

#include "engine/platform/Json.h"

namespace velto {

FacebookGraphResult FacebookGraphResult::Failure(std::string error) {
    FacebookGraphResult result;
    // An empty error would make Ok() true, so a general text takes its place.
    result._error = error.empty() ? std::string("Graph request failed") : std::move(error);
    return result;
}

FacebookGraphResult FacebookGraphResult::WithFields(std::map<std::string, std::string> fields) {
    FacebookGraphResult result;
    result._fields = std::move(fields);
    return result;
}

FacebookGraphResult FacebookGraphResult::FromJson(std::string_view body) {
    const JsonNode doc = Json::Parse(body);
    if (!doc.IsObject()) return Failure("the Graph answer is not a JSON object");
    if (const JsonNode error = doc["error"]; error) {
        const std::string message = error["message"].Value();
        return Failure(message.empty() ? std::string("the Graph answered with an error") : message);
    }
    std::map<std::string, std::string> fields;
    for (int k = 0; k < doc.Count(); ++k) {
        const std::string key(doc.KeyAt(k));
        const JsonNode value = doc[key];
        // Lookup by key finds the first member of that name, so a repeated key keeps its first
        // value: {"id":"1","id":"2"} gives "1".
        if (value.IsNull() || fields.count(key)) continue;
        // A nested object or array is stored as compact JSON, so a caller can parse that text
        // again.
        fields[key] = value.IsText() ? value.Value() : value.ToJson();
    }
    // Every node the Graph answers for carries its id; an answer without one is not a node.
    if (fields.count("id") == 0 || fields["id"].empty()) return Failure("the Graph answer has no id");
    return WithFields(std::move(fields));
}

std::string FacebookGraphResult::Text(const std::string& key) const {
    const auto it = _fields.find(key);
    return it == _fields.end() ? std::string() : it->second;
}

}  // namespace velto
