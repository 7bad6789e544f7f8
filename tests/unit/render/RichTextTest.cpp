/*
 * Checks the markup parser by flattening its output to text and comparing that with tables of
 * expected strings. Parsed spans go through Describe, which uses Hex for colours, so one string
 * comparison covers the text, the attributes and where one span ends and the next begins. The
 * later tests call the nesting limit, colour parsing and tag stripping directly.
 */
#include "engine/render/RichText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace velto {
namespace {

// Digits come out in upper case in the order r, g, b, a, so expected values must be written that
// way: "#ffb310ff" is compared as "FFB310FF".
std::string Hex(const Color& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b),
                  Color::ToByte(c.a));
    return buf;
}

// Spans as "text{attributes}" joined by "|", attributes b, i, s=N, c=RRGGBBAA, l=ID.
std::string Describe(const std::vector<RichTextSpan>& spans) {
    std::string out;
    for (const auto& s : spans) {
        // Tests the output rather than the index, so a leading span with no text and no attributes
        // would leave no trace in the result.
        if (!out.empty()) out += "|";
        out += s.text;
        std::string attrs;
        // Attributes appear in the fixed order of the checks below, not in the order of the tags:
        // "<size=30><b>x" gives "x{b,s=30}".
        auto add = [&](const std::string& a) { attrs += (attrs.empty() ? "" : ",") + a; };
        if (s.bold) add("b");
        if (s.italic) add("i");
        if (s.size) add("s=" + std::to_string(s.size));
        // Tests whether a colour is present, not its value, so black is printed too.
        if (s.color) add("c=" + Hex(*s.color));
        if (!s.link.empty()) add("l=" + s.link);
        if (!attrs.empty()) out += "{" + attrs + "}";
    }
    return out;
}

TEST(RichText, ParsesTagsNestingAndKeepsAnythingElseAsText) {
    const struct {
        std::string in;
        std::string spans;
    } cases[] = {
        {"plain text", "plain text"},
        {"<b>bold</b> rest", "bold{b}| rest"},
        {"<i>slanted</i>", "slanted{i}"},
        {"<color=#E00024FF>W</color> 12", "W{c=E00024FF}| 12"},
        {"<color=#0000FF>read more</color>", "read more{c=0000FFFF}"},
        {"<color=red>Winner</color>", "Winner{c=FF0000FF}"},
        {"<color=Grey>a</color><color=gray>b</color>", "ab{c=808080FF}"},
        {"<size=20>big</size>", "big{s=20}"},
        {"<link=https://league.example/a?b=1>story</link>", "story{l=https://league.example/a?b=1}"},
        {"<link=\"quoted\">x</link>", "x{l=quoted}"},
        {"<b>a<i>b<color=#00FF00>c</color></i></b>d", "a{b}|b{b,i}|c{b,i,c=00FF00FF}|d"},
        {"<size=30><b>x</b></size>", "x{b,s=30}"},
        {"<B>upper</B>", "upper{b}"},
        // Unknown and malformed tags are shown as they were written.
        {"<u>under</u>", "<u>under</u>"},
        {"<color=#12345>x</color>", "<color=#12345>x</color>"},
        {"<color=#GG0000>x", "<color=#GG0000>x"},
        {"<color=nocolour>x", "<color=nocolour>x"},
        {"<size=abc>x</size>", "<size=abc>x</size>"},
        {"<size=0>x", "<size=0>x"},
        {"<size=9999>x", "<size=9999>x"},
        {"<size=12px>x", "<size=12px>x"},
        {"<link=>x</link>", "<link=>x</link>"},
        {"<b", "<b"},
        {"<>", "<>"},
        {"a < b", "a < b"},
        {"1 < 2 <b>y</b>", "1 < 2 |y{b}"},
        {"</b>stray", "</b>stray"},
        // A closing tag that is not the innermost open one stays text; open tags run to the end.
        {"<b><i>x</b></i>", "x</b>{b,i}"},
        {"<b>never closed", "never closed{b}"},
        {"<b>Ñandú</b> Ελλάδα", "Ñandú{b}| Ελλάδα"},
    };
    // Neighbours that end up with equal attributes must be one span: Grey and gray both give
    // 808080FF, so that row expects "ab" and no "|".
    for (const auto& c : cases) EXPECT_EQ(Describe(RichText::Parse(c.in)), c.spans) << c.in;
}

TEST(RichText, NestingBeyondTheLimitIsText) {
    std::string in;
    // The first MaxDepth tags open and the last three stay as text, so the 3 here and the three
    // literal tags in the expected string must change together. One "b" is reported however many
    // bold tags are open.
    for (int i = 0; i < RichText::MaxDepth + 3; ++i) in += "<b>";
    in += "x";
    EXPECT_EQ(Describe(RichText::Parse(in)), "<b><b><b>x{b}");
}

TEST(RichText, ColourValues) {
    const struct {
        const char* in;
        const char* hex;  // null: not a colour
    } cases[] = {
        {"#FFB314FF", "FFB314FF"}, {"#ffb310ff", "FFB310FF"}, {"#009DFB", "009DFBFF"}, {"orange", "FFA500FF"},
        {"WHITE", "FFFFFFFF"},     {"black", "000000FF"},     {"#FFF", nullptr},       {"#FFB314F", nullptr},
        {"", nullptr},             {"#", nullptr},            {"reddish", nullptr},
    };
    for (const auto& c : cases) {
        const auto color = RichText::ParseColor(c.in);
        if (c.hex) {
            // Must stop the test here, because the next line dereferences the colour.
            ASSERT_TRUE(color) << c.in;
            EXPECT_EQ(Hex(*color), c.hex) << c.in;
        } else {
            EXPECT_FALSE(color) << c.in;
        }
    }
}

TEST(RichText, StripTagsLeavesWhatIsRead) {
    // The unknown u tag survives, since stripping removes just the tags that Parse would accept.
    EXPECT_EQ(RichText::StripTags("<color=#E00024FF>W</color> <b>12</b> <u>x</u>"), "W 12 <u>x</u>");
}

}  // namespace
}  // namespace velto
