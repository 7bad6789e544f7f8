#include <gtest/gtest.h>

#include "host/Selector.h"

namespace velto {
namespace {

TEST(SelectorText, MatchesTheWholeVisibleTextAsARegularExpression) {
    const struct {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"Standings", "Standings", true},
        {"Standings", "Standings 2024", false},      // whole text, not a part
        {"Standings", "standings", false},           // case counts
        {"Stand.*", "Standings", true},
        {".*REGULAR SEASON.*", "Finals\nREGULAR SEASON", true},  // line breaks read as spaces
        {"Finals REGULAR SEASON", "Finals\nREGULAR SEASON", true},
        {"SMITH JOHN", "SMITH\nJOHN\n", true},      // a name laid out on two lines, a break after it
        {"SMITH JOHN", "\n  SMITH \r\n JOHN  ", true},  // blanks at the ends and around a break are not seen
        {"SMITH.*", "SMITH\nJOHN\n", true},
        {"SMITH  JOHN", "SMITH  JOHN", true},          // spaces inside a line are kept
        {"SMITH JOHN", "SMITH  JOHN", false},
        {"Heat", " Heat ", true},
        {"What's new?", "What's new?", true},        // special characters meant literally still match
        {"What's new?", "What's ne", true},          // ... and as the expression they also are
        {"Teams & Players", "Teams & Players", true},
        {"(unclosed", "(unclosed", true},            // no valid expression: only the same text matches
        {"(unclosed", "unclosed", false},
        {"[0-9]+ PTS", "27 PTS", true},
        {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectorMatch::Text(c.pattern, c.text), c.matches) << c.pattern << " vs " << c.text;
}

TEST(SelectorText, LongTextsAreComparedWithoutRunningOutOfStack) {
    const std::string article(200000, 'a');
    EXPECT_FALSE(SelectorMatch::Text(".*b.*", article));
    EXPECT_TRUE(SelectorMatch::Text(article, article));
}

TEST(SelectorId, MatchesNamePathFromTheCanvasOrWholePath) {
    const struct {
        const char* id;
        bool matches;
    } cases[] = {
        {"Title", true},
        {"Canvas/Menu/Title", true},
        {"Menu/Title", true},
        {"Tit.*", true},
        {"Menu", false},
        {"Canvas/Menu", false},
        {"Other/Title", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SelectorMatch::Id(c.id, "Title", "Canvas/Menu/Title"), c.matches) << c.id;
}

TEST(SelectorId, MatchesTheEndOfAPathAtWholeNames) {
    const struct {
        const char* id;
        bool matches;
    } cases[] = {
        {"Grid/Photo", true},
        {"Gallery/Grid/Photo", true},
        {"rid/Photo", false},      // part of a name
        {"Gallery/Photo", false},  // names left out in between
        {"/Photo", false},
        {"Grid/Photo/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectorMatch::Id(c.id, "Photo", "Canvas/Pages/Gallery/Grid/Photo"), c.matches) << c.id;
}

TEST(SelectorPoint, ReadsPixelsOrPercentagesAndRefusesTheRest) {
    auto p = SelectorMatch::ParsePoint("50%, 25%");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->percent);
    EXPECT_FLOAT_EQ(p->x, 50);
    EXPECT_FLOAT_EQ(p->y, 25);
    p = SelectorMatch::ParsePoint("120,300");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->percent);
    EXPECT_FLOAT_EQ(p->y, 300);
    for (const char* bad : {"", "10", "10%,20", "150%,10%", "-1,5", "a,b", "1,2,3"})
        EXPECT_FALSE(SelectorMatch::ParsePoint(bad)) << bad;
}

TEST(SelectorDistance, CountsEditsIgnoringCase) {
    EXPECT_EQ(SelectorMatch::Distance("Standings", "Standings"), 0u);
    EXPECT_EQ(SelectorMatch::Distance("Standings", "STANDINGS"), 0u);
    EXPECT_EQ(SelectorMatch::Distance("Standing", "Standings"), 1u);
    EXPECT_EQ(SelectorMatch::Distance("", "abc"), 3u);
    EXPECT_EQ(SelectorMatch::Distance("kitten", "sitting"), 3u);
}

}  // namespace
}  // namespace velto
