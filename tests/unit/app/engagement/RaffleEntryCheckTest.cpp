// The raffle entry check a sign-in starts: the user's entries for the pending raffle, one prompt each, the
// winner's screenshot, and a pending check that survives a failed request.

#include <gmock/gmock.h>

#include "app/engagement/NotificationManager.h"
#include "app/platform/Util.h"
#include "app/shell/SceneQueries.h"
#include "engine/platform/Screenshots.h"
#include "engine/ui/Image.h"
#include "tests/unit/app/engagement/RaffleTestBase.h"

namespace velto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A signed-in user with a fixed token and a scene holding a NotificationManager is the common
// ground here. Each test scripts the server's answer for the entries address, marks a raffle as
// pending and calls the check through its hook, then steps time past the 2 s wait. What follows is
// read from three places: the prompts on the canvas, the recorded screenshots and the pending
// check kept by Util. An answer has to be scripted before the check runs, because the request goes
// out while the helper steps.
constexpr const char* kToken = "4f3c2b1a00998877665544332211ffee";
// Ends in the same characters as kToken. The scripted answers are keyed by this address, so the
// two constants must change together.
constexpr const char* kEntriesUrl = "https://league.test/scripts/user_services/raffle_entries.php?token=4f3c2b1a00998877665544332211ffee";

class RaffleEntryCheckTest : public RaffleTestBase {
protected:
    void SetUp() override {
        RaffleTestBase::SetUp();
        auto screenshots = std::make_unique<TestScreenshots>();
        // Platform takes ownership on the next line, so the plain pointer is kept first to read
        // the recorded shots later.
        _screenshots = screenshots.get();
        Platform::Provide<Screenshots>(std::move(screenshots));
        Util::SetCurrentTokenId(kToken);
        Util::SetAccountLogState(1);
        // The address stops at the question mark and the component adds the token itself; the full
        // request must come out equal to kEntriesUrl.
        WriteScene("Check", R"({"name": "NotificationManager", "components": [{"type": "NotificationManager",
                                 "checkEntryUrl": "${BackendBaseUrl}scripts/user_services/raffle_entries.php?"}]})");
        LoadScene("Check");
    }

    // Runs the check the way a sign-in does, through the navigator's hook, and lets its 2 s wait pass.
    void CheckEntry(const std::string& raffleId) {
        Util::SetPendingCheckEntry(1, raffleId);
        auto* hook = FindInScene<EntryCheckHooks>();
        ASSERT_NE(hook, nullptr);
        hook->CheckEntry(raffleId);
        // Counted afresh for each check, since some tests run several in one scene. The steps end
        // at 1.9 s and 2.4 s, one on each side of the 2 s wait.
        const size_t before = TestPlatform::Http().Requests().size();
        Step(1.9);
        EXPECT_EQ(TestPlatform::Http().Requests().size(), before) << "the check waits 2 s first";
        Step(0.5);
        EXPECT_EQ(TestPlatform::Http().Requests().size(), before + 1);
    }

    // A non-empty error stands for a request that got no answer, whatever the status says. The
    // defaults describe a good reply.
    void Answer(const std::string& body, long status = 200, const std::string& error = "") {
        TestPlatform::Http().Script(kEntriesUrl, {.body = body, .status = status, .error = error});
    }

    std::vector<std::string> ShotNames() const {
        std::vector<std::string> names;
        for (const auto& shot : _screenshots->Shots()) names.push_back(shot.name + " in " + shot.album);
        return names;
    }

    // Whether the prompt created `index`-th (among those on show) carries the winner picture.
    bool ShowsWinnerPicture(size_t index) const {
        // Counts prompts, not children: with a page, a prompt and a prompt on the canvas, index 1
        // picks the third child.
        size_t seen = 0;
        Node* canvas = Canvas();
        for (size_t i = 0; i < canvas->ChildCount(); ++i) {
            Node* child = canvas->Child(i);
            if (!child->CompareTag(AppSceneManager::PROMPT_TAG)) continue;
            if (seen++ != index) continue;
            const Image* result = child->Find("Root/Result")->GetComponent<Image>();
            // A prompt without a sprite counts as not having the picture, which is what the loser
            // and error prompts are expected to give.
            return result->GetSprite() && result->GetSprite()->texture == _loader->Picture("raffle_win");
        }
        // Reached when fewer prompts are on show than asked for; the failure keeps the false below
        // from passing as a real answer.
        ADD_FAILURE() << "no prompt " << index;
        return false;
    }

    TestScreenshots* _screenshots = nullptr;
};

// The SF-2026 entry is a winner too and comes first, so a check that ignored the raffle id would
// show it and take a shot too many.
TEST_F(RaffleEntryCheckTest, EveryEntryOfTheRaffleGetsItsPromptInListOrderAndTheWinnerAScreenshot) {
    Answer(R"({"User Entries": [
        {"raffleId": "SF-2026", "winner": 1, "message": "", "description": "courtside"},
        {"raffleId": "QF-2026", "winner": 0, "message": "The draw is on May 9, 2026.", "description": "ball"},
        {"raffleId": "QF-2026", "winner": 1, "message": "", "description": "ball"},
        {"raffleId": "QF-2026", "winner": 2, "message": null, "description": "ball"}]})");
    CheckEntry("QF-2026");
    // One at a time: closing the prompts (which closes all on show) brings the next one.
    const struct {
        const char* text;
        bool winner;
        // Running total, not shots per prompt: the loser after the winner still expects 1.
        size_t shots;
    } expected[] = {
        {"The draw is on May 9, 2026.", false, 0},
        {"You won the raffle QF-2026", true, 1},
        {"Sorry, you are not a winner. Please try again next time.", false, 1},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        // Gives the prompt that was waiting time to appear after the previous one was closed.
        Step(0.1);
        const std::vector<std::string> prompts = Prompts();
        ASSERT_EQ(prompts.size(), 1u);
        EXPECT_THAT(prompts[0], HasSubstr(e.text));
        EXPECT_EQ(ShowsWinnerPicture(0), e.winner);
        EXPECT_EQ(_screenshots->Shots().size(), e.shots);
        Step(1);
        EXPECT_EQ(Prompts().size(), 1u) << "the next waits for this one to close";
        AppSceneManager::Instance()->HidePrompt();
    }
    Step(0.5);
    EXPECT_THAT(Prompts(), IsEmpty());
    EXPECT_THAT(ShotNames(), ElementsAre("Velto_App_QF-2026 in VeltoAppScreenshots"));
    EXPECT_FALSE(Util::IsTherePendingCheckEntry());
    // A finished check clears the saved raffle id along with the pending flag.
    EXPECT_EQ(Util::GetSavedRaffleId(), "");
    EXPECT_EQ(TestPlatform::Http().Requests().back(), kEntriesUrl);
    // The token is part of the request address, so logging that address in full would fail here.
    EXPECT_FALSE(LogHas(kToken));
}

TEST_F(RaffleEntryCheckTest, AnAnswerWithoutTheRaffleShowsNothingAndEndsTheCheck) {
    // Another raffle's entry, an empty list, and a valid document with no list at all. All three
    // are answers, so the check is over; a failed request is treated differently below.
    const char* documents[] = {
        R"({"User Entries": [{"raffleId": "SF-2026", "winner": 1}]})",
        R"({"User Entries": []})",
        R"({"error": "unknown token"})",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        Answer(document);
        // Marks the check pending again each round, so the cleared flag comes from this round's
        // document.
        CheckEntry("QF-2026");
        EXPECT_THAT(Prompts(), IsEmpty());
        EXPECT_FALSE(Util::IsTherePendingCheckEntry());
    }
}

TEST_F(RaffleEntryCheckTest, AFailedRequestSaysSoAndKeepsThePendingCheckForTheNextSignIn) {
    // Three ways to fail: a transport error despite status 200, a bad status, and a good status
    // whose body is not JSON. The last shows that status alone does not decide.
    const struct {
        const char* why;
        std::string body;
        long status;
        std::string error;
    } cases[] = {
        {"no connection", "", 200, "Could not connect to server"},
        {"server error", "oops", 500, ""},
        {"an error page with 200", "<html><body>Maintenance</body></html>", 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Answer(c.body, c.status, c.error);
        CheckEntry("QF-2026");
        ASSERT_EQ(Prompts().size(), 1u);
        EXPECT_THAT(Prompts()[0], HasSubstr("Please check your internet connection."));
        EXPECT_FALSE(ShowsWinnerPicture(0));
        EXPECT_TRUE(Util::IsTherePendingCheckEntry());
        EXPECT_EQ(Util::GetSavedRaffleId(), "QF-2026");
        AppSceneManager::Instance()->HidePrompt();
        // Lets the closed prompt go, so the next round's count of one is its own prompt.
        Step(0.1);
    }
    // The next sign-in's check gets an answer: now it is done.
    Answer(R"({"User Entries": [{"raffleId": "QF-2026", "winner": 0, "message": ""}]})");
    CheckEntry("QF-2026");
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_THAT(Prompts()[0], HasSubstr("Sorry, you are not a winner."));
    EXPECT_FALSE(Util::IsTherePendingCheckEntry());
}

TEST_F(RaffleEntryCheckTest, ASignOutDuringTheWaitAsksNothingAndKeepsThePendingCheck) {
    Util::SetPendingCheckEntry(1, "QF-2026");
    // Calls the hook directly because the helper above would step through the whole wait and
    // expect a request.
    FindInScene<EntryCheckHooks>()->CheckEntry("QF-2026");
    Step(1);
    Util::SetAccountLogState(0);
    Util::SetCurrentTokenId("");
    const size_t before = TestPlatform::Http().Requests().size();
    // Brings the total to 3 s, past the 2 s wait, so an unchanged request count means the sign-in
    // was looked at again after the wait.
    Step(2);
    EXPECT_EQ(TestPlatform::Http().Requests().size(), before);
    EXPECT_THAT(Prompts(), IsEmpty());
    EXPECT_TRUE(Util::IsTherePendingCheckEntry());
    EXPECT_EQ(Util::GetSavedRaffleId(), "QF-2026");
}

TEST_F(RaffleEntryCheckTest, TheWinnersScreenshotNameKeepsToSafeCharacters) {
    // The same id stands in the answer and in the check, so the entry matches and the winner's
    // shot is taken with the id in its name.
    Answer(R"({"User Entries": [{"raffleId": "../../evil/x", "winner": 1}]})");
    CheckEntry("../../evil/x");
    ASSERT_EQ(_screenshots->Shots().size(), 1u);
    EXPECT_EQ(_screenshots->Shots()[0].name.find('/'), std::string::npos);
    EXPECT_EQ(_screenshots->Shots()[0].name.find(".."), std::string::npos);
}

}  // namespace
}  // namespace velto::testing
