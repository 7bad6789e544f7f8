// The entry check in the real "Main" scene against the demo backend: a fresh account's entries, checked the way
// a sign-in does, raise the shipped raffle prompts. Set VELTO_LEAGUE_SHOTS to a folder to keep the pictures.

#include <gmock/gmock.h>

#include "app/engagement/NotificationManager.h"
#include "app/engagement/RaffleEntryInfo.h"
#include "app/platform/Util.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/SceneQueries.h"
#include "engine/platform/Http.h"
#include "engine/platform/Json.h"
#include "engine/platform/Screenshots.h"
#include "tests/unit/app/league/LiveMainFixture.h"

namespace velto::testing {
namespace {

using ::testing::HasSubstr;

// Accounts are created and signed in over HTTP against the fixture's server, and their raffle
// entries are fetched and parsed with the app's own RaffleEntryInfo. Those entries give the
// expected texts, and the check in the loaded scene then has to show the same ones. Sign-in must
// come first, since both the fetch and the check rely on the token it stores. The prompts are read
// from the scene's canvas, while a test service records the screenshots.
class RaffleLiveMainTest : public LiveMainFixture {
protected:
    // Turns the callback request into a plain call by running the engine until the answer is in,
    // for at most 10 s. A failure is recorded and the test goes on, with an empty string if
    // nothing came.
    std::string Get(const std::string& path) {
        std::optional<HttpResponse> answer;
        Platform::Http().GetText(_server.BaseUrl() + path, [&](HttpResponse r) { answer = std::move(r); });
        EXPECT_TRUE(RunUntil([&] { return answer.has_value(); }, 10));
        EXPECT_TRUE(answer && answer->Ok()) << (answer ? answer->error : "no answer");
        return answer ? answer->body : "";
    }

    // A new account signed in, as the sign-in leaves the preferences.
    void SignUpAndIn(const std::string& username) {
        EXPECT_THAT(Get("scripts/user_services/sign_up.php?fname=Rita&lname=Reyes&email=" + username +
                        "%40example.com&uname=" + username + "&password=courtside-2026&facebook=0"),
                    HasSubstr("Success"));
        const std::string token = Get("scripts/user_services/sign_in.php?uname=" + username + "&password=courtside-2026&uid=");
        // A successful sign-in answers with the bare token. Any other length ends the helper
        // before the preferences are touched.
        ASSERT_EQ(token.size(), 32u) << token;
        Util::SetCurrentTokenId(token);
        Util::SetAccountLogState(1);
        Util::SetCurrentUsername(username);
    }

    std::vector<RaffleEntryInfo> Entries() {
        return RaffleEntryInfo::ListFromDocument(
            Json::Parse(Get("scripts/user_services/raffle_entries.php?token=" + Util::CurrentTokenId())));
    }

    std::vector<std::string> PromptMessages() const {
        std::vector<std::string> messages;
        Node* canvas = _engine->Scenes().FindRootWith<velto::Canvas>()->GetNode();
        for (size_t i = 0; i < canvas->ChildCount(); ++i) {
            Node* child = canvas->Child(i);
            // Prompts that are on the canvas but inactive are left out, so the list holds what is
            // on show.
            if (!child->CompareTag(AppSceneManager::PROMPT_TAG) || !child->ActiveSelf()) continue;
            if (Node* message = child->Find("Root/Message")) messages.push_back(message->GetComponent<Text>()->GetText());
        }
        return messages;
    }
};

TEST_F(RaffleLiveMainTest, APendingCheckAfterSignInShowsTheWinnerAndLoserPromptsOfTheAccountsEntries) {
    auto screenshots = std::make_unique<TestScreenshots>();
    TestScreenshots* shots = screenshots.get();
    Platform::Provide<Screenshots>(std::move(screenshots));
    // The backend draws each account's results from its name: take the first account that won something.
    std::vector<RaffleEntryInfo> entries;
    bool won = false;
    // Tries fan0, fan1 and so on up to fan11 and stops at the first win that is already drawn. The
    // last account tried stays signed in, so entries and token belong together afterwards.
    for (int i = 0; i < 12 && !won; ++i) {
        SignUpAndIn("fan" + std::to_string(i));
        entries = Entries();
        for (const RaffleEntryInfo& entry : entries) won = won || (entry._isWinner && !entry.IsOngoing());
    }
    ASSERT_TRUE(won);
    ASSERT_EQ(entries.size(), 3u);

    int shot = 0;
    for (const RaffleEntryInfo& entry : entries) {
        SCOPED_TRACE(entry._raffleId);
        Util::SetPendingCheckEntry(1, entry._raffleId);
        auto* check = FindInScene<EntryCheckHooks>();
        ASSERT_NE(check, nullptr);
        check->CheckEntry(Util::GetSavedRaffleId());
        // The limit has to cover the check's own wait as well as the round trip to the server.
        ASSERT_TRUE(RunUntil([&] { return !PromptMessages().empty(); }, 10));
        Run(0.5);
        Shot("engagement_entry_check_" + entry._raffleId);
        // An ongoing raffle is tested first: its entry shows its own message even if the winner
        // flag is set.
        const std::string expected = entry.IsOngoing() ? entry._message
                                     : entry._isWinner ? "You won the raffle " + entry._raffleId
                                                       : NotificationManager::LOSER_TEXT;
        EXPECT_THAT(PromptMessages(), ::testing::ElementsAre(expected));
        EXPECT_FALSE(Util::IsTherePendingCheckEntry());
        // Winners of drawn raffles add one shot each; the total is compared every time and once
        // more after the loop, so a shot for a loser is noticed.
        if (entry._isWinner && !entry.IsOngoing()) {
            ++shot;
            ASSERT_EQ(shots->Shots().size(), static_cast<size_t>(shot));
            EXPECT_EQ(shots->Shots().back().name, "Velto_App_" + entry._raffleId);
        }
        // A prompt left open would satisfy the next round's wait at once, with the wrong text.
        AppSceneManager::Instance()->HidePrompt();
        Run(0.2);
    }
    EXPECT_EQ(shots->Shots().size(), static_cast<size_t>(shot));
}

TEST_F(RaffleLiveMainTest, AStaleSessionTokenEndsTheCheckWithNothingToShow) {
    Util::SetCurrentTokenId("00000000000000000000000000000000");
    Util::SetAccountLogState(1);  // signed in, as far as the app knows
    Util::SetPendingCheckEntry(1, "QF-2026");
    FindInScene<EntryCheckHooks>()->CheckEntry("QF-2026");
    // Runs past the check's 2 s wait; after that the cleared pending flag tells that the answer
    // was handled.
    Run(2.2);
    ASSERT_TRUE(RunUntil([&] { return !Util::IsTherePendingCheckEntry(); }, 10));
    // A prompt raised along with the cleared flag gets time to appear before the list is read.
    Run(0.3);
    EXPECT_TRUE(PromptMessages().empty());
}

}  // namespace
}  // namespace velto::testing
