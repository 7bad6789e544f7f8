// Splitting a document's member array into its elements a slice at a time: the same elements whatever the
// slice size, and the broken structures the whole-document parser would refuse refused here too.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform/JsonArraySplitter.h"

namespace velto {
namespace {

struct Split {
    std::vector<std::string> elements;
    bool failed = false, found = false, object = false;
};

Split SplitAll(const std::string& text, size_t slice) {
    JsonArraySplitter splitter(text, "Players");
    Split result;
    result.object = splitter.IsObject();
    std::vector<std::string_view> views;
    while (splitter.Step(slice, views)) {
    }
    for (std::string_view v : views) result.elements.emplace_back(v);
    result.failed = splitter.Failed();
    result.found = splitter.FoundArray();
    return result;
}

TEST(JsonArraySplitter, FindsTheFirstMembersElementsWhateverTheSliceSize) {
    const std::string text = "\xEF\xBB\xBF" R"( {"Other": [{"Players": [9]}], "x\"Players": [8],
        "Players" : [ {"lastName": "A]},{\"", "n": [1, {"b": 2}]} , 12,"s\"q" ,null, [] ,{}],
        "Players": [7], "tail": {"k": "v"}} )";
    for (size_t slice : {1, 2, 7, 64, 100000}) {
        const Split split = SplitAll(text, slice);
        EXPECT_TRUE(split.object) << slice;
        EXPECT_FALSE(split.failed) << slice;
        EXPECT_TRUE(split.found) << slice;
        EXPECT_EQ(split.elements, (std::vector<std::string>{R"({"lastName": "A]},{\"", "n": [1, {"b": 2}]})", "12",
                                                             R"("s\"q")", "null", "[]", "{}"}))
            << slice;
    }
}

TEST(JsonArraySplitter, OtherShapesListNothingAndBrokenStructuresFail) {
    const struct {
        const char* text;
        bool object, failed, found;
        size_t elements;
    } cases[] = {
        {R"({"Players": []})", true, false, true, 0},
        {R"({"Players": {"lastName": "A"}})", true, false, false, 0},
        {R"({"Players": "none", "More": [1]})", true, false, false, 0},
        {R"({"Teams": [{"id": 1}]})", true, false, false, 0},
        {R"({"Players": [{"a": 1}, {"b": 2})", true, true, true, 1},   // cut short
        {R"({"Players": [{"a": 1}, {"b": 2}]}})", true, true, true, 2},  // a surplus bracket
        {R"({"Players": [{"a": 1]}]})", true, true, true, 0},           // mismatched brackets
        {R"({"Players": [1,,2]})", true, true, true, 1},                 // an empty element
        {R"({"Players": ["open]})", true, true, true, 0},               // a string never closed
        {R"({"Players": []} {"Players": [1]})", true, true, true, 0},   // a second document
        {"{\"Players\": [\"a\nb\"]}", true, true, true, 0},            // a raw line break inside a string
        {"ERROR: Couldn't connect to server", false, true, false, 0},
        {R"([{"Players": [1]}])", false, true, false, 0},
        {"", false, true, false, 0},
    };
    for (const auto& c : cases) {
        const Split split = SplitAll(c.text, 5);
        EXPECT_EQ(split.object, c.object) << c.text;
        EXPECT_EQ(split.failed, c.failed) << c.text;
        EXPECT_EQ(split.found, c.found) << c.text;
        EXPECT_EQ(split.elements.size(), c.elements) << c.text;
    }
}

}  // namespace
}  // namespace velto
