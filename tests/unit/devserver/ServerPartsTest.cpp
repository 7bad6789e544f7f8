/*
 * Tests four small parts of the server by direct calls, with no server running: calendar
 * arithmetic, JSON output, the request log line and the check on override paths. The tests share
 * no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "devserver/CalendarDate.h"
#include "devserver/JsonWriter.h"
#include "devserver/OverrideDirectory.h"
#include "devserver/RequestLog.h"

namespace velto::devserver {
namespace {

TEST(DevServerCalendar, WeekdaysAndDayNumbersAgreeWithTheCalendar) {
    // Includes a leap day and dates on both sides of 1 January 1970, so the conversion to a day
    // number and back is also tried before that day.
    const struct {
        CalendarDate date;
        const char* weekday;
    } cases[] = {
        {{1970, 1, 1}, "Thursday"},  {{2000, 1, 1}, "Saturday"},  {{2024, 2, 29}, "Thursday"},
        {{2025, 10, 19}, "Sunday"},  {{2025, 12, 31}, "Wednesday"}, {{2026, 5, 7}, "Thursday"},
        {{1969, 12, 31}, "Wednesday"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.date.WeekdayName(), c.weekday) << c.date.Iso();
        EXPECT_EQ(CalendarDate::FromDayNumber(c.date.DayNumber()), c.date) << c.date.Iso();
    }
    // The extra parentheses keep the commas inside the braces from being read as separators of
    // macro arguments.
    EXPECT_EQ((CalendarDate{2026, 2, 28}.AddDays(1)), (CalendarDate{2026, 3, 1}));
    // 2024 is a leap year, so 28 February is followed by the 29th; in 2026 it is followed by 1
    // March.
    EXPECT_EQ((CalendarDate{2024, 2, 28}.AddDays(1)), (CalendarDate{2024, 2, 29}));
    EXPECT_EQ((CalendarDate{2025, 12, 31}.AddDays(1)), (CalendarDate{2026, 1, 1}));
    EXPECT_EQ((CalendarDate{2026, 5, 7}.Long()), "May 7, 2026");
}

TEST(DevServerJson, EscapesEverythingJsonRequiresAndKeepsUtf8) {
    JsonWriter w;
    w.BeginObject()
        .Field("text", std::string("a\"b\\c\nd\te\x01") + "é")
        .FieldNumber("half", 12.5)
        .FieldNumber("whole", 20)
        .FieldNumber("negativeZero", -0.0)
        .Key("list").BeginArray().Int(-3).String("").BeginObject().EndObject().EndArray()
        .EndObject();
    EXPECT_EQ(w.Text(), R"({"text":"a\"b\\c\nd\te\u0001é","half":12.5,"whole":20,"negativeZero":0,"list":[-3,"",{}]})");
}

TEST(DevServerLog, MasksSecretsAndEscapesControlCharacters) {
    // A multimap sorts by key, so the expected line lists access_token first although it is added
    // last. The line break in the message must come out as \x0A, which keeps one request on one
    // line.
    const std::multimap<std::string, std::string> params = {
        {"uname", "ana"}, {"password", "p&ss"}, {"old_password", "x"}, {"new_password", "y"},
        {"token", "abc"}, {"uid", "device"},  {"message", "two\nlines"}, {"access_token", "EAAD1"},
    };
    EXPECT_EQ(RequestLogLine("GET", "/scripts/x.php", params, 200, 4),
              "GET /scripts/x.php?access_token=***&message=two\\x0Alines&new_password=***&old_password=***&password=***&token=***"
              "&uid=***&uname=ana 200 4ms");
    EXPECT_EQ(RequestLogLine("GET", "/a", {}, 404, 0), "GET /a 404 0ms");
    // A Facebook user without an e-mail signs in with the provider id as user name and password.
    EXPECT_EQ(RequestLogLine("GET", "/s", {{"uname", "10228374650192838"}, {"password", "10228374650192838"},
                                           {"email", ""}, {"uid", ""}}, 200, 1),
              "GET /s?email=&password=***&uid=***&uname=*** 200 1ms");
}

TEST(DevServerOverridePaths, SegmentsThatClimbOutAreCaught) {
    // Only a segment that is exactly two dots counts, so "a/..b/c" and "a/b.." pass. "a/.." is
    // caught even though it leads back only to the root, and a backslash separates segments just
    // as a slash does.
    const struct {
        const char* path;
        bool escapes;
    } cases[] = {
        {"scripts/post_news.php", false}, {"..", true},          {"../x", true},       {"a/../../x", true},
        {"a/..", true},                   {"a/..b/c", false},    {"a/b..", false},     {"/etc/passwd", true},
        {"a\\..\\b", true},               {"", false},           {"./x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(OverrideDirectory::EscapesRoot(c.path), c.escapes) << c.path;
    // The length is given because a string built from the bare literal would end at the zero byte
    // and hold only "a".
    EXPECT_TRUE(OverrideDirectory::EscapesRoot(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace velto::devserver
