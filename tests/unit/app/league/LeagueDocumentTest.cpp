// How a league page receives a document: fetched through the web request service as a tree, every failure as
// the text the pages log and decide on, and a reply handed over as text read the same way.

#include <map>

#include "ScheduleFixture.h"
#include "app/league/LeagueDocument.h"

namespace velto::testing {
namespace {

const std::string GOOD = R"({"Players": [{"firstName": "Ana"}]})";

class LeagueDocumentTest : public SeasonPageFixture {
protected:
    void SetUp() override {
        SeasonPageFixture::SetUp();
        ASSERT_NE(LoadPage(R"({"name": "Nothing"})"), nullptr);
    }
};

TEST_F(LeagueDocumentTest, AFetchArrivesOnceAsATreeOrAsAFailureText) {
    const struct {
        const char* path;
        ScriptedHttp::Answer answer;
        const char* failure;  // empty: a document
    } cases[] = {
        {"good", {.body = GOOD}, ""},
        {"array", {.body = "[1, 2]"}, ""},
        {"status", {.status = 503}, "ERROR: HTTP/1.1 503"},
        {"transport", {.error = "Transferred a partial file"}, "ERROR: Transferred a partial file"},
        {"html", {.body = "<html><body>502 Bad Gateway</body></html>"}, "ERROR: not a JSON document"},
        {"cut", {.body = GOOD.substr(0, GOOD.size() / 2)}, "ERROR: not a JSON document"},
        // A body that merely reads like our failure text is not a document either.
        {"failure-like", {.body = "ERROR: busy"}, "ERROR: not a JSON document"},
    };
    std::map<std::string, std::vector<LeagueDocument>> answers;
    for (const auto& c : cases) {
        const std::string url = std::string(SEASON_BASE) + c.path;
        Http().Script(url, c.answer);
        LeagueDocument::Fetch(url).Then([&answers, path = std::string(c.path)](const LeagueDocument& reply) {
            answers[path].push_back(reply);
        });
    }
    EXPECT_TRUE(answers.empty());  // never inside the call
    Run(0.2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(answers[c.path].size(), 1u);
        const LeagueDocument& reply = answers[c.path][0];
        EXPECT_EQ(static_cast<bool>(reply), *c.failure == 0);
        EXPECT_EQ(reply.failure.rfind(c.failure, 0), 0u) << reply.failure;
        EXPECT_EQ(reply.failure.empty(), *c.failure == 0);
    }
    EXPECT_EQ(answers["good"][0].document["Players"][0]["firstName"].Value(), "Ana");
    EXPECT_EQ(answers["array"][0].document.Count(), 2);
}

TEST_F(LeagueDocumentTest, AReplyGivenAsTextKeepsTheTextWhenItIsNoDocument) {
    const LeagueDocument good = LeagueDocument::FromText(GOOD);
    ASSERT_TRUE(good);
    EXPECT_EQ(good.failure, "");
    EXPECT_EQ(good.document["Players"].Count(), 1);
    for (const std::string& text : {std::string("ERROR: HTTP/1.1 404 Not Found"), GOOD.substr(0, 10), std::string()}) {
        const LeagueDocument bad = LeagueDocument::FromText(text);
        EXPECT_FALSE(bad) << text;
        EXPECT_FALSE(bad.document) << text;
        // Pages log FailureLine::Reason of it: the failure text itself, or the size of what was not a document.
        EXPECT_EQ(bad.failure, text);
    }
    EXPECT_EQ(FailureLine::Reason(LeagueDocument::FromText("<html>").failure), "not a document (6 bytes)");
}

}  // namespace
}  // namespace velto::testing
