/*
 * Swaps in a sink that collects lines, logs through it, puts the previous sink back, and then
 * checks where long lines were cut or left whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace velto {
namespace {

TEST(LogTest, LongLinesAreCutOnACharacterBoundaryAndSayHowMuchIsLeft) {
    std::vector<std::string> lines;
    const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Log::Info("onDatesDownloaded " + std::string(10000, 'x'));
    Log::Info("short line");
    // The sink captures the local vector by reference, so it is removed before the ASSERT below
    // can return early.
    Log::SetSink(previous);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("onDatesDownloaded xxx", 0), 0u);
    EXPECT_LE(lines[0].size(), Log::MAX_LINE_BYTES + 40);
    EXPECT_NE(lines[0].find("\u2026 (" + std::to_string(10018 - Log::MAX_LINE_BYTES) + " more bytes)"), std::string::npos)
        << lines[0].substr(Log::MAX_LINE_BYTES - 10);
    EXPECT_EQ(lines[1], "short line");

    // "é" is two bytes: a cut never splits it.
    std::string accents = "a";
    for (int i = 0; i < 10; ++i) accents += "\xC3\xA9";
    // The text is 21 bytes; a limit of 4 falls inside the second é, so the cut moves back to byte
    // 3 and 18 bytes are left.
    const std::string excerpt = Log::Excerpt(accents, 4);
    EXPECT_EQ(excerpt, "a\xC3\xA9\u2026 (" + std::to_string(accents.size() - 3) + " more bytes)");
    EXPECT_EQ(Log::Excerpt("whole", 5), "whole");
}

TEST(LogTest, ASinkThatTakesWholeLinesGetsLongOnesUncut) {
    std::vector<std::string> lines;
    const Log::Sink previous = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); }, true);
    const std::string document = "onDatesDownloaded " + std::string(10000, 'x');
    Log::Info(document);
    Log::SetSink(previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], document);
}

}  // namespace
}  // namespace velto
