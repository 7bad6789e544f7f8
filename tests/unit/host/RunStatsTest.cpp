/*
 * Feeds hand-made frames to RunStats and checks the start-up marks, frame times and JSON text that
 * come out. Each RecordFrame call gives a frame's milliseconds, whether it drew, how many requests
 * have been made so far and how many are still open. Undrawn frames count as steps and can
 * complete start-up, but stay out of the frame times. Step and screenshot names are attached by
 * call order: a step is named before its frames, a screenshot after them.
 */
#include <gtest/gtest.h>

#include "host/RunStats.h"

namespace velto {
namespace {

// Start-up is over only at the second quiet frame in a row: nothing open, and the request count
// unchanged since the frame before. Here the count goes 5, 7, 7 with none open, so the mark is set
// at the second 7.
TEST(RunStats, FirstFrameIsTheFirstDrawnOneAndStartUpEndsWhenEveryRequestIsAnswered) {
    RunStats stats(RunStats::Clock::now());
    stats.RecordFrame(1, false, 0, 0);  // nothing drawn, nothing asked: neither mark yet
    EXPECT_FALSE(stats.FirstFrameMs());
    EXPECT_FALSE(stats.StartupAppliedMs());
    stats.RecordFrame(2, true, 3, 3);
    ASSERT_TRUE(stats.FirstFrameMs());
    EXPECT_FALSE(stats.StartupAppliedMs());
    stats.RecordFrame(2, false, 5, 1);
    EXPECT_FALSE(stats.StartupAppliedMs());
    stats.RecordFrame(2, false, 5, 0);  // quiet, but a handler may still ask for more in the next frame
    EXPECT_FALSE(stats.StartupAppliedMs());
    stats.RecordFrame(2, false, 7, 0);  // it did (and those were answered at once): the quiet frame did not count
    EXPECT_FALSE(stats.StartupAppliedMs());
    stats.RecordFrame(2, false, 7, 0);
    ASSERT_TRUE(stats.StartupAppliedMs());
    const double applied = *stats.StartupAppliedMs();
    stats.RecordFrame(2, true, 9, 0);  // later requests do not move the mark
    EXPECT_EQ(*stats.StartupAppliedMs(), applied);
    // Seven RecordFrame calls were made, and only the second and the last of them drew.
    EXPECT_EQ(stats.FramesStepped(), 7u);
    EXPECT_EQ(stats.FramesDrawn(), 2u);
}

// Nearest rank picks a recorded value and never interpolates. With the times 1 to 100, percentile
// p is the p-th smallest, so 50 gives 50 and 99 gives 99. With no frames the answer is 0.
TEST(RunStats, FrameTimesAreOverDrawnFramesByNearestRank) {
    RunStats stats(RunStats::Clock::now());
    EXPECT_EQ(stats.FramePercentile(50), 0);
    for (int i = 1; i <= 100; ++i) stats.RecordFrame(i, true, 0, 0);
    // Were this frame counted, both the 100th percentile and the maximum would be 5000.
    stats.RecordFrame(5000, false, 0, 0);  // a frame that drew nothing is no frame time
    EXPECT_EQ(stats.FramePercentile(50), 50);
    EXPECT_EQ(stats.FramePercentile(99), 99);
    EXPECT_EQ(stats.FramePercentile(100), 100);
    EXPECT_EQ(stats.FrameMax(), 100);
}

TEST(RunStats, TheFileHoldsEveryFigure) {
    RunStats stats(RunStats::Clock::now());
    stats.RecordFrame(4, true, 1, 0);
    stats.RecordFrame(4, false, 1, 0);
    // The frame count comes first, then the seconds: 0 frames drawn in 2 seconds.
    stats.SetIdleFrames(0, 2);
    const std::string json = stats.ToJson();
    for (const char* key : {"\"processStartToFirstFrameMs\": ", "\"processStartToStartupDocumentsAppliedMs\": ",
                            "\"framesRendered\": 1,", "\"median\": 4.000", "\"p99\": 4.000", "\"max\": 4.000",
                            "\"idle\": {\"seconds\": 2.000, \"framesRendered\": 0}", "\"peakRssKiB\": "})
        EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
    EXPECT_GT(RunStats::PeakRssKiB(), 0);
}

// The first screenshot covers the drawn frames 30 and 2. By nearest rank the median of two values
// is the lower, 2, and p99 is the upper, 30. The second covers only the 7, so taking a screenshot
// starts a new group.
TEST(RunStats, EachScreenshotNamesTheFramesSinceThePreviousOneAndTheSlowestFramesNameTheirStep) {
    RunStats stats(RunStats::Clock::now());
    stats.StepStarting("tapOn \"Standings\" (line 4)");
    stats.RecordFrame(30, true, 0, 0);
    stats.RecordFrame(2, true, 0, 0);
    stats.RecordFrame(99, false, 0, 0);  // drew nothing: in no figure
    stats.ScreenshotTaken("01-standings");
    stats.StepStarting("tapOn \"Players\" (line 6)");
    stats.RecordFrame(7, true, 0, 0);
    stats.ScreenshotTaken("02-players");
    const std::string json = stats.ToJson();
    // Frames are numbered from 0, and the quotes inside a step's name must be escaped to keep the
    // JSON valid.
    for (const char* key : {"{\"name\": \"01-standings\", \"frames\": 2, \"median\": 2.000, \"p99\": 30.000, \"max\": 30.000}",
                            "{\"name\": \"02-players\", \"frames\": 1, \"median\": 7.000",
                            "{\"ms\": 30.000, \"frame\": 0, \"step\": \"tapOn \\\"Standings\\\" (line 4)\"}"})
        EXPECT_NE(json.find(key), std::string::npos) << key << "\n" << json;
    // Slowest first.
    EXPECT_LT(json.find("\"ms\": 30.000"), json.find("\"ms\": 7.000"));
    EXPECT_LT(json.find("\"ms\": 7.000"), json.find("\"ms\": 2.000"));
}

}  // namespace
}  // namespace velto
