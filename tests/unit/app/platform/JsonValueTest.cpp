// Document values as the pages show them: a JSON null, a missing key and an empty text all show as nothing.

#include <gtest/gtest.h>

#include "app/platform/JsonValue.h"
#include "engine/platform/Json.h"

namespace velto {
namespace {

// A key that is absent, null or empty gives the same empty text, so a page cannot tell them apart;
// the quoted word "null" is real text and stays.
TEST(JsonValueText, NullMissingAndEmptyShowAsNothingAndTextAsWritten) {
    const JsonNode doc = Json::Parse(R"({"null": null, "empty": "", "text": "Spring Cup", "quoted": "null",
        "number": 12.50, "flag": true, "object": {"a": 1}, "list": [1, 2]})");
    ASSERT_TRUE(doc);
    const struct {
        const char* key;
        // Numbers keep their digits as written: 12.50 stays "12.50", where a trip through a float
        // would give 12.5.
        const char* shown;
    } cases[] = {
        {"null", ""},        {"missing", ""},  {"empty", ""},  {"text", "Spring Cup"}, {"quoted", "null"},
        {"number", "12.50"}, {"flag", "true"}, {"object", ""}, {"list", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonValue::Text(doc[c.key]), c.shown) << c.key;
    // Looking up a key or index in a missing node gives another missing node, so a chain of
    // lookups needs no check at each level.
    EXPECT_EQ(JsonValue::Text(doc["missing"]["deeper"][0]), "");
}

TEST(JsonValueText, NumbersOfNullOrTextReadAsZero) {
    const JsonNode doc = Json::Parse(R"({"null": null, "word": "seven", "whole": 7, "half": 2.5})");
    EXPECT_EQ(JsonValue::Int(doc["null"]), 0);
    EXPECT_EQ(JsonValue::Int(doc["word"]), 0);
    EXPECT_EQ(JsonValue::Int(doc["whole"]), 7);
    EXPECT_FLOAT_EQ(JsonValue::Float(doc["null"]), 0.f);
    EXPECT_FLOAT_EQ(JsonValue::Float(doc["half"]), 2.5f);
}

}  // namespace
}  // namespace velto
