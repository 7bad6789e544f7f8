/*
 * Each test feeds JSON text to Json::Parse and looks at the JsonNode that comes back, which
 * converts to false when the text was refused. Scalars are held as text, so the tests read them
 * with Value, AsInt or AsFloat, and ToJson turns a node back into text. The refusal tests cover
 * grammar, UTF-8, nesting depth and a budget of values that depends on the length of the text. The
 * fixture swaps the log sink around every test, so a test may put in its own sink without cleaning
 * up.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Json.h"

namespace velto {
namespace {

// Rejected documents log a line; keep test output quiet.
class JsonTest : public ::testing::Test {
protected:
    // SetSink hands back the sink it replaces, and _old keeps that one until TearDown puts it
    // back.
    void SetUp() override { _old = Log::SetSink([](LogLevel, std::string_view) {}); }
    void TearDown() override { Log::SetSink(_old); }
    Log::Sink _old;
};

TEST_F(JsonTest, NumbersLiteralsAndStringsAreTextAsWritten) {
    const JsonNode doc = Json::Parse(R"({"pct": 1.50, "big": 123456789012345678901234,
        "exp": -1.5E+3, "yes": true, "no": false, "none": null, "name": "Ana \"Ace\" \u00e9 \ud83c\udfc0"})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc["pct"].Value(), "1.50");
    // 24 digits fit no 64-bit integer. They survive because the node keeps the digits and converts
    // only when asked.
    EXPECT_EQ(doc["big"].Value(), "123456789012345678901234");
    EXPECT_EQ(doc["exp"].Value(), "-1.5E+3");
    EXPECT_EQ(doc["yes"].Value(), "true");
    EXPECT_EQ(doc["no"].Value(), "false");
    EXPECT_EQ(doc["none"].Value(), "null");
    EXPECT_TRUE(doc["none"].IsNull());
    EXPECT_FALSE(doc["name"].IsNull());
    EXPECT_EQ(doc["name"].Value(), "Ana \"Ace\" \xC3\xA9 \xF0\x9F\x8F\x80");
}

TEST_F(JsonTest, MissingNodesAnswerEveryFurtherLookup) {
    const JsonNode doc = Json::Parse(R"({"teams": [{"code": "BOS", "players": []}], "title": "x"})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc["teams"][0]["code"].Value(), "BOS");
    // Covers an absent key, a chain through an absent node, indexes past the end and below zero, a
    // lookup inside a text, an index on an object and a key in the wrong case. Callers can
    // therefore chain lookups and check only the last node.
    const JsonNode misses[] = {
        doc["nope"], doc["nope"][3]["deeper"], doc["teams"][1], doc["teams"][-1], doc["teams"][0]["players"][0],
        doc["title"]["key"], doc["title"][0], doc[0], doc["Teams"],
    };
    for (const JsonNode& m : misses) {
        EXPECT_TRUE(m.IsMissing());
        EXPECT_FALSE(m);
        EXPECT_EQ(m.Value(), "");
        EXPECT_EQ(m.Count(), 0);
        EXPECT_EQ(m.AsInt(), 0);
        EXPECT_EQ(m.AsFloat(), 0.f);
        EXPECT_EQ(m.ToJson(), "");
    }
}

TEST_F(JsonTest, EmptyStringsAreDroppedAndOrderIsKept) {
    const JsonNode doc = Json::Parse(R"({"z": "1", "empty": "", "a": {}, "m": [], "list": ["x", "", "y"]})");
    ASSERT_TRUE(doc);
    // Five members go in and four come out, so positions are those of the tree and not of the
    // text: in "list" the "y" moves from index 2 to 1.
    ASSERT_EQ(doc.Count(), 4);
    EXPECT_EQ(doc.KeyAt(0), "z");
    EXPECT_EQ(doc.KeyAt(1), "a");
    EXPECT_EQ(doc.KeyAt(2), "m");
    EXPECT_EQ(doc.KeyAt(3), "list");
    EXPECT_TRUE(doc["empty"].IsMissing());
    EXPECT_EQ(doc["list"].Count(), 2);
    EXPECT_EQ(doc["list"][1].Value(), "y");
    // Containers convert to the empty text and count their children; text values count 0.
    EXPECT_EQ(doc["a"].Value(), "");
    EXPECT_TRUE(doc["a"].IsObject());
    EXPECT_EQ(doc["a"].Count(), 0);
    EXPECT_EQ(doc["z"].Count(), 0);
}

TEST_F(JsonTest, OnlyObjectsAndArraysThatAreCompleteGiveADocument) {
    const struct { const char* text; bool ok; } cases[] = {
        {"{}", true},
        {"[]", true},
        {"  \n[1, 2]\t", true},
        {"\xEF\xBB\xBF{\"a\": 1}", true},  // byte order mark
        {"", false},
        {"   ", false},
        {"ERROR: HTTP/1.1 404 Not Found", false},
        {"\"just text\"", false},
        {"42", false},
        {"null", false},
        {"{\"a\": \"unterminated}", false},
        {"{\"a\": 1}}", false},  // surplus closing bracket
        {"[1, 2]]", false},
        {"{\"a\": [1, 2", false},  // cut download
        {"{\"a\": {\"b\": 1}", false},
        {"[1, 2", false},
        {"{\"a\": 1,}", false},
        {"{\"a\": 01}", false},
        {"{\"a\": 1x}", false},
        {"{\"a\": tru}", false},
        {"{\"a\": 1} {\"b\": 2}", false},
        {"{\"a\": \"\xC3\x28\"}", false},  // not UTF-8
        {"{\"a\": \"\xFF\xFE\"}", false},
        // Not UTF-8 anywhere in the text: in a key, in a text with escapes, overlong, a surrogate, cut short.
        {"{\"k\xC3\": 1}", false},
        {"[\"a\\n\xE2\x82\"]", false},
        {"[\"\xC0\xAF\"]", false},
        {"[\"\xED\xA0\x80\"]", false},
        {"[\"\xF0\x9F\x8F\"]", false},
        {"[\"\xF0\x9F\x8F\x80 \xE2\x82\xAC\"]", true},
        {"{\"a\"}", false},
    };
    // The cast matters: the test is whether there is a document, and "{}" and "[]" are documents
    // although they hold nothing.
    for (const auto& c : cases) EXPECT_EQ(static_cast<bool>(Json::Parse(c.text)), c.ok) << c.text;
}

TEST_F(JsonTest, DocumentsDenserThanTheValueBudgetAreRefusedSoTheTreeStaysNearItsTextSize) {
    // The text takes 2n + 1 bytes: n digits, n - 1 commas and two brackets.
    const auto numbers = [](size_t n) {
        std::string text = "[";
        for (size_t i = 0; i < n; ++i) text += i ? ",1" : "1";
        return text + "]";
    };
    // Small documents may be as dense as they like, up to the floor.
    EXPECT_EQ(Json::Parse("[1,2,3]").Count(), 3);
    // MIN_VALUES - 1 numbers are the most that pass here, which fits a budget that counts the
    // enclosing array as a value too.
    EXPECT_EQ(Json::Parse(numbers(Json::MIN_VALUES - 1)).Count(), static_cast<int>(Json::MIN_VALUES - 1));
    // A flood of tiny values is refused: two bytes a value would make the tree twelve times its text.
    EXPECT_FALSE(Json::Parse(numbers(200000)));
    // The same count as backend-like entries (a key and a text each) is well within the budget.
    std::string entries = "[";
    // An entry is an object with two texts and takes 30 bytes with its comma, about ten bytes a
    // value against two in the flood above.
    for (int i = 0; i < 50000; ++i) entries += std::string(i ? "," : "") + R"({"teamCode":"MNL","won":"12"})";
    entries += "]";
    EXPECT_EQ(Json::Parse(entries).Count(), 50000);
    EXPECT_EQ(Json::Parse(entries)[49999]["won"].Value(), "12");
}

TEST_F(JsonTest, TheSeparatorCountRefusesAFloodBeforeAnyTreeIsBuilt) {
    std::vector<std::string> lines;
    // The sink returned here can be ignored, because _old still holds the one from before SetUp.
    // Lines are copied into strings, as a string_view only borrows its characters.
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    // Commas at every alignment (the count reads the text in blocks), in texts and between values alike.
    const auto flood = [](size_t commas) {
        // The comma inside "a,b" counts as well, so flood(n) has n commas and also n elements.
        // Without it the first case below would hold only MIN_VALUES commas and would not be
        // refused early.
        std::string text = "[\"a,b\"";
        // Three rounds add 2 + 2 + 5 = 9 bytes. An odd stride moves the commas through every
        // offset of a block whose size is a power of two.
        for (size_t i = 1; i < commas; ++i) text += i % 3 ? ",1" : " ,  2";
        return text + "]";
    };
    const struct { size_t commas; bool early; } cases[] = {
        {Json::MIN_VALUES + 1, true},   // one separator over the budget: refused by the count
        {Json::MIN_VALUES, false},      // at the budget: the count lets it through, the tree's budget refuses it
        {Json::MIN_VALUES - 2, false},  // within both
    };
    for (const auto& c : cases) {
        lines.clear();
        const std::string text = flood(c.commas);
        // The cases sit right around MIN_VALUES, so they mean something only while texts of this
        // length still get the minimum budget.
        ASSERT_EQ(Json::MaxValues(text.size()), Json::MIN_VALUES);
        const JsonNode doc = Json::Parse(text);
        // Both refusals give an empty document, so the first log line has to tell which check made
        // it. An accepted document may log nothing, hence the test for empty first.
        const bool early = !lines.empty() && lines[0].find("more values than its size allows") != std::string::npos;
        EXPECT_EQ(early, c.early) << c.commas;
        EXPECT_EQ(static_cast<bool>(doc), c.commas < Json::MIN_VALUES - 1) << c.commas;
    }
}

TEST_F(JsonTest, NestingBeyondTheLimitGivesNoDocument) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // The limit is inclusive: MAX_DEPTH arrays inside each other pass and one more fails. The huge
    // depths below must be refused without using up the stack, whether the brackets close or not.
    EXPECT_TRUE(Json::Parse(nested(Json::MAX_DEPTH)));
    EXPECT_FALSE(Json::Parse(nested(Json::MAX_DEPTH + 1)));
    EXPECT_FALSE(Json::Parse(nested(100000)));
    EXPECT_FALSE(Json::Parse(std::string(100000, '[')));
}

TEST_F(JsonTest, AsIntReadsOnlyWholeDecimalIntegers) {
    // Spaces around the number and a single sign are accepted; anything else gives 0, even the
    // whole number 2.0. 99999999999 is beyond a 32-bit int and gives 0 instead of a clamped value.
    // The empty text is dropped by the parser, so there doc[0] is a missing node.
    const struct { const char* json; int value; } cases[] = {
        {"12", 12}, {"-7", -7}, {"\"42\"", 42}, {"\" 42 \"", 42}, {"\"+5\"", 5}, {"2.0", 0}, {"1e3", 0},
        {"\"12abc\"", 0}, {"\"\"", 0}, {"true", 0}, {"null", 0}, {"\"0x1F\"", 0}, {"99999999999", 0},
        {"\"--1\"", 0}, {"\"++1\"", 0}, {"\"+-1\"", 0}, {"\"+\"", 0},
    };
    for (const auto& c : cases) {
        const JsonNode doc = Json::Parse(std::string("[") + c.json + "]");
        ASSERT_TRUE(doc) << c.json;
        EXPECT_EQ(doc[0].AsInt(), c.value) << c.json;
    }
}

TEST_F(JsonTest, AsFloatUsesAFullStopWhateverTheLocale) {
    // A locale with a decimal comma must not change how numbers read.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string saved = old ? old : "C";
    // Where no such locale is installed the cases still hold in the C locale.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    // "1,5" has to give 0 and not 1 or 1.5, so text left over after a number spoils it. 1e99 is
    // above the largest float, about 3.4e38, and gives 0 instead of infinity. "inf" and "nan" are
    // refused although the C library's own conversion accepts them.
    const struct { const char* json; float value; } cases[] = {
        {"1.5", 1.5f}, {"\"45.25\"", 45.25f}, {"-0.5", -0.5f}, {"3", 3.f}, {"2.5e2", 250.f}, {"\" 7.5 \"", 7.5f},
        {"\"1,5\"", 0.f}, {"\"abc\"", 0.f}, {"\"inf\"", 0.f}, {"\"+-2\"", 0.f}, {"\"nan\"", 0.f}, {"1e99", 0.f}, {"\"\"", 0.f},
    };
    for (const auto& c : cases) {
        const JsonNode doc = Json::Parse(std::string("[") + c.json + "]");
        ASSERT_TRUE(doc) << c.json;
        EXPECT_FLOAT_EQ(doc[0].AsFloat(), c.value) << c.json;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(JsonTest, TextFormOfAValueEscapesTheNamedCharactersOnly) {
    const JsonNode doc = Json::Parse(R"(["a\"b\\c\nd\re\tf\bg\fh\u0001i/é", 12.50])");
    ASSERT_TRUE(doc);
    // On a single text the control character 0x01 stays a raw byte, and so do the slash and the é.
    // The form of a whole document differs: the next test allows no byte below 0x20 in it.
    EXPECT_EQ(doc[0].ToJson(), "\"a\\\"b\\\\c\\nd\\re\\tf\\bg\\fh\x01i/\xC3\xA9\"");
    // Numbers are kept as text, so one asked for its own form comes back in quotes.
    EXPECT_EQ(doc[1].ToJson(), "\"12.50\"");
}

TEST_F(JsonTest, TextFormOfADocumentParsesBackToTheSameTree) {
    const std::string text = R"({"news": [{"title": "Ti\u0001tle \"q\" \\ / \u00e9", "id": 7, "ok": true,
        "none": null, "tags": ["a", "b"], "nested": {"k": -1.25e-3}}], "empty": {}, "list": [], "dropped": ""})";
    const JsonNode doc = Json::Parse(text);
    ASSERT_TRUE(doc);
    const std::string form = doc.ToJson();
    // Raw control characters would make the stored copy unreadable.
    for (const char c : form) EXPECT_GE(static_cast<unsigned char>(c), 0x20u);
    const JsonNode back = Json::Parse(form);
    ASSERT_TRUE(back) << form;
    // The form is compared with itself after a second pass and not with the input, which has other
    // spacing and the "dropped" member that the tree leaves out.
    EXPECT_EQ(back.ToJson(), form);
    EXPECT_EQ(back["news"][0]["title"].Value(), "Ti\x01tle \"q\" \\ / \xC3\xA9");
    EXPECT_EQ(back["news"][0]["nested"]["k"].Value(), "-1.25e-3");
    EXPECT_TRUE(back["news"][0]["none"].IsNull());
    EXPECT_EQ(back["news"][0]["tags"].Count(), 2);
    EXPECT_TRUE(back["empty"].IsObject());
    EXPECT_TRUE(back["list"].IsArray());
    EXPECT_TRUE(back["dropped"].IsMissing());
}

TEST_F(JsonTest, NodesOutliveTheDocumentHandleAndTheInput) {
    JsonNode title;
    {
        std::string text = R"({"a": {"title": "kept"}})";
        title = Json::Parse(text)["a"]["title"];
        // Overwrites the characters in place with the same length, so a node that still pointed
        // into the input would read "xxxx". The handle returned by Parse is already gone by then.
        text.assign(text.size(), 'x');
    }
    EXPECT_EQ(title.Value(), "kept");
}

TEST_F(JsonTest, DuplicateKeysReadTheFirstAndKeepAllMembers) {
    const JsonNode doc = Json::Parse(R"({"k": "1", "k": "2"})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc["k"].Value(), "1");
    EXPECT_EQ(doc.Count(), 2);
}

}  // namespace
}  // namespace velto
