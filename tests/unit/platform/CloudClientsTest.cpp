#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/CloudClients.h"

namespace velto {
namespace {

// The documentation's sample key pair: the right lengths, never a real account.
const std::string SAMPLE_KEY_ID = "AKIAIOSFODNN7EXAMPLE";
const std::string SAMPLE_SECRET = "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY";

class CloudLogLines {
public:
    CloudLogLines() : _old(Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); })) {}
    ~CloudLogLines() { Log::SetSink(_old); }
    std::vector<std::string> lines;

private:
    Log::Sink _old;
};

TEST(CloudClientsTest, TheRaffleClientsKeepTheirRegionsAndPool) {
    const DynamoDbClient database(CloudDefaults::DATABASE_REGION, {SAMPLE_KEY_ID, CloudSecret(SAMPLE_SECRET)});
    EXPECT_EQ(database.Region(), "ap-southeast-1");
    EXPECT_TRUE(database.HasCredentials());
    EXPECT_TRUE(database.Credentials().WellFormed());
    EXPECT_EQ(database.Credentials().accessKeyId, SAMPLE_KEY_ID);
    EXPECT_EQ(database.Credentials().secretAccessKey.Reveal(), SAMPLE_SECRET);

    const CognitoIdentityCredentials identity(CloudDefaults::IDENTITY_POOL, CloudDefaults::IDENTITY_REGION);
    EXPECT_EQ(identity.IdentityPoolId(), "Velto_AR");
    EXPECT_EQ(identity.Region(), "ap-southeast-1");
    EXPECT_EQ(LambdaClient(CloudDefaults::FUNCTIONS_REGION).Region(), "us-east-1");

    // The shipped settings hold no keys, and the client then has none.
    const DynamoDbClient keyless(CloudDefaults::DATABASE_REGION, {});
    EXPECT_FALSE(keyless.HasCredentials());
    EXPECT_FALSE(keyless.Credentials().WellFormed());
}

TEST(CloudClientsTest, NoLogLineOrTextFormShowsAKey) {
    CloudLogLines log;
    const StaticCloudCredentials good{SAMPLE_KEY_ID, CloudSecret(SAMPLE_SECRET)};
    const StaticCloudCredentials odd{"short", CloudSecret(SAMPLE_SECRET + "x")};
    const DynamoDbClient database(CloudDefaults::DATABASE_REGION, good);
    const DynamoDbClient oddDatabase(CloudDefaults::DATABASE_REGION, odd);
    const DynamoDbClient keyless(CloudDefaults::DATABASE_REGION, {});
    const CognitoIdentityCredentials identity(CloudDefaults::IDENTITY_POOL, CloudDefaults::IDENTITY_REGION);
    const LambdaClient functions(CloudDefaults::FUNCTIONS_REGION);

    std::ostringstream streamed;
    streamed << good << " " << good.secretAccessKey << " " << odd;
    std::vector<std::string> shown = log.lines;
    shown.push_back(streamed.str());
    shown.push_back(good.ToString());
    shown.push_back(good.secretAccessKey.ToString());
    for (const std::string& text : shown) {
        EXPECT_EQ(text.find(SAMPLE_SECRET.substr(0, 8)), std::string::npos) << text;
        EXPECT_EQ(text.find("short"), std::string::npos) << text;
        EXPECT_EQ(text.find(SAMPLE_KEY_ID.substr(0, 8)), std::string::npos) << text;
    }
    // What they do say: which regions and pool, and whether keys are set.
    EXPECT_EQ(good.ToString(), "access key id (set), secret access key (set, hidden)");
    // A failing check that prints a secret prints its hidden form too.
    EXPECT_EQ(::testing::PrintToString(good.secretAccessKey), "(set, hidden)");
    EXPECT_EQ(StaticCloudCredentials{}.ToString(), "access key id (not set), secret access key (not set)");
    ASSERT_GE(log.lines.size(), 5u);
    EXPECT_EQ(log.lines[0], "Cloud: DynamoDB client for ap-southeast-1, static credentials: " + good.ToString());
    EXPECT_EQ(log.lines[2], "Cloud: the static credentials are not a 20-character key id and a 40-character secret");
    EXPECT_EQ(log.lines.back(), "Cloud: Lambda client for us-east-1");
}

}  // namespace
}  // namespace velto
