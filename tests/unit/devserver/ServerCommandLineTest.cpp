/*
 * Checks how a list of arguments becomes server options, without starting a process or a server.
 * Parse takes the arguments and a default data folder and returns one result that holds the
 * options, the help request and an error text. A caller has to look at Ok() before it relies on
 * the options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/ServerCommandLine.h"

namespace velto::devserver {
namespace {

TEST(ServerCommandLine, ReadsEveryFlagOverTheDefaults) {
    const ServerCommandLine r = ServerCommandLine::Parse(
        {"--port", "0", "--host", "::1", "--data", "/tmp/d", "--seed", "7", "--scale", "3", "--latency", "20+5",
         "--fail-rate", "0.25", "--override", "docs", "--live", "off", "--app-version", "2.0", "--hash-iterations", "1000"},
        "default-data");
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.port, 0);
    EXPECT_EQ(r.options.host, "::1");
    EXPECT_EQ(r.options.dataDir, "/tmp/d");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.scale, 3);
    // "20+5" is split at the plus sign into a latency of 20 ms and a jitter of 5 ms.
    EXPECT_EQ(r.options.latencyMs, 20);
    EXPECT_EQ(r.options.latencyJitterMs, 5);
    EXPECT_DOUBLE_EQ(r.options.failRate, 0.25);
    EXPECT_EQ(r.options.live, LiveMode::Off);
    EXPECT_EQ(r.options.passwordHashIterations, 1000);
    // With no arguments the port is 8080, and the data folder is the one handed in as the second
    // parameter.
    EXPECT_EQ(ServerCommandLine::Parse({}, "default-data").options.port, 8080);
    EXPECT_EQ(ServerCommandLine::Parse({}, "default-data").options.dataDir, "default-data");
}

TEST(ServerCommandLine, ErrorsSayWhatIsWrongWithTheValue) {
    // The value 80a shows that the whole text must be a number, not just its start. Twenty nines
    // exceed the largest 64-bit number, 18446744073709551615. A nan needs attention because it
    // compares false with both ends of a range.
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--port", "99999"}, "--port must be 0..65535, not '99999'"},
        {{"--port", "80a"}, "--port must be 0..65535, not '80a'"},
        {{"--port"}, "--port needs a value"},
        {{"--scale", "0"}, "--scale must be 1..1000, not '0'"},
        {{"--latency", "10+x"}, "--latency must be MS or MS+JITTER"},
        {{"--fail-rate", "2"}, "--fail-rate must be a share from 0 to 1, not '2'"},
        {{"--fail-rate", "nan"}, "--fail-rate must be a share from 0 to 1"},
        {{"--live", "maybe"}, "--live must be on, off or auto, not 'maybe'"},
        {{"--seed", "-1"}, "--seed must be a whole number, 0 or more"},
        {{"--seed", "99999999999999999999"}, "--seed must be a whole number"},
        {{"--hash-iterations", "10"}, "--hash-iterations must be 1000..10000000"},
        {{"--bogus"}, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        const ServerCommandLine r = ServerCommandLine::Parse(c.args, "d");
        EXPECT_FALSE(r.Ok()) << c.args[0];
        // Searches for a part of the message, so a row may leave out the end, as the one for nan
        // does.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(ServerCommandLine, HelpExplainsEachFlag) {
    EXPECT_TRUE(ServerCommandLine::Parse({"--port", "1", "--help"}, "d").help);
    const std::string usage = ServerCommandLine::Usage();
    // Two spaces before the flag and one after match its own entry in the list. A mention inside
    // another flag's description, such as "needs --allow-remote", doesn't count.
    for (const char* flag : {"--port", "--host", "--allow-remote", "--data", "--seed", "--scale", "--latency",
                             "--fail-rate", "--override", "--live", "--app-version", "--hash-iterations"})
        EXPECT_NE(usage.find(std::string("  ") + flag + " "), std::string::npos) << flag;
    EXPECT_NE(usage.find("needs --allow-remote"), std::string::npos);
}

}  // namespace
}  // namespace velto::devserver
