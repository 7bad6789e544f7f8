// The push set-up at start (dependency check, permission, topics at every token) and foreground messages shown
// in the app's prompt, one at a time.

#include <gmock/gmock.h>

#include "app/engagement/InAppNotificationItem.h"
#include "app/engagement/NotificationManager.h"
#include "engine/platform/TestBrowser.h"
#include "engine/platform/TestPermissions.h"
#include "engine/platform/TestPush.h"
#include "tests/unit/app/engagement/RaffleTestBase.h"

namespace velto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Feeds a NotificationManager in a scene with tokens and messages through the test push platform
// and checks subscriptions, log lines, prompts and the card. What the manager meets as it starts,
// such as the permission state or the dependency status, has to be set before Start loads the
// scene; Deliver then hands over one message and steps the engine. The MessageReceived flag links
// the message tests: it is set while a prompt or card shows a message, later messages are dropped
// meanwhile, and closing the prompt or losing the card clears it.
class PushNotificationManagerTest : public RaffleTestBase {
protected:
    void Start(bool isTestBuild = false) {
        TestPlatform::Push().SetAutoComplete(true);
        WriteScene("Push", std::string(R"({"name": "NotificationManager", "components": [{"type": "NotificationManager",
                                           "isTestBuild": )") + (isTestBuild ? "true" : "false") +
                               R"(, "checkEntryUrl": "https://league.test/entries.php?",
                                    "inAppCardTemplate": "prefab:engagement/InAppNotification"}]})");
        LoadScene("Push");
        Step(0.1);
        _manager = NotificationManager::Instance();
        ASSERT_NE(_manager, nullptr);
    }

    // Keeps the order in which the requests were made, so a test can check which topic came first,
    // and leaves out requests that do not subscribe.
    std::vector<std::string> SubscribedInOrder() const {
        std::vector<std::string> topics;
        for (const auto& request : TestPlatform::Push().Requests())
            if (request.subscribe) topics.push_back(request.topic);
        return topics;
    }

    // The data is a list of pairs and not a map, so the order of the entries survives; the choice
    // of the picture's address depends on it.
    static PushMessage Notification(std::string title, std::string body,
                                    std::vector<std::pair<std::string, std::string>> data = {}) {
        PushMessage message;
        message.notification = PushNotification{std::move(title), std::move(body)};
        message.data = std::move(data);
        return message;
    }

    void Deliver(PushMessage message) {
        TestPlatform::Push().Deliver(std::move(message));
        Step(0.1);
    }

    NotificationManager* _manager = nullptr;
};

TEST_F(PushNotificationManagerTest, EveryTokenSubscribesTheLeagueTopicsTheInternalOneFirstInTestBuilds) {
    const struct {
        bool isTestBuild;
        std::vector<std::string> topics;
    } cases[] = {
        {false, {"mivoAll", "mivoAndroid"}},
        {true, {"mivoInternal", "mivoAll", "mivoAndroid"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isTestBuild ? "test build" : "release build");
        // The framework has run SetUp once before this body and runs TearDown once after it, so
        // this pair stays balanced. Each case needs a fresh platform, as the requests of the case
        // before would otherwise still be counted.
        TearDown();
        SetUp();
        Start(c.isTestBuild);
        EXPECT_THAT(SubscribedInOrder(), IsEmpty()) << "nothing before a token";
        TestPlatform::Push().EmitToken("token-one-secret");
        Step(0.1);
        EXPECT_THAT(SubscribedInOrder(), ElementsAreArray(c.topics));
        // A refreshed token subscribes to the same topics again.
        TestPlatform::Push().EmitToken("token-two-secret");
        Step(0.1);
        // For a release build this gives mivoAll, mivoAndroid, mivoAll, mivoAndroid: the second
        // token adds a full round and replaces nothing.
        std::vector<std::string> twice = c.topics;
        twice.insert(twice.end(), c.topics.begin(), c.topics.end());
        EXPECT_THAT(SubscribedInOrder(), ElementsAreArray(twice));
        EXPECT_TRUE(LogHas("Token Received: "));
        EXPECT_FALSE(LogHas("secret")) << "the token stays out of the log";
    }
}

TEST_F(PushNotificationManagerTest, AFailedSubscriptionIsLoggedAndNotRetried) {
    // Requests now stay open until the test ends them by index. Start would turn auto-complete on
    // again, which is why the scene is written out here.
    TestPlatform::Push().SetAutoComplete(false);
    WriteScene("Push", R"({"name": "NotificationManager", "components": [{"type": "NotificationManager"}]})");
    LoadScene("Push");
    Step(0.1);
    TestPlatform::Push().EmitToken("t");
    Step(0.1);
    // Request 0 is mivoAll and request 1 the other topic. The count is asserted first because the
    // indices below rely on it.
    ASSERT_EQ(TestPlatform::Push().Requests().size(), 2u);
    TestPlatform::Push().Fail(0, "service unreachable");
    TestPlatform::Push().Complete(1);
    // Half a second in which a retry would appear as a third request.
    Step(0.5);
    EXPECT_TRUE(LogHas("subscribing to mivoAll failed: service unreachable"));
    EXPECT_EQ(TestPlatform::Push().Requests().size(), 2u);
}

TEST_F(PushNotificationManagerTest, ThePermissionIsAskedOnceOnlyWhenNotGrantedEarlier) {
    TestPlatform::Permissions().SetState(Permissions::POST_NOTIFICATIONS, PermissionState::Granted);
    Start();
    EXPECT_THAT(TestPlatform::Permissions().Questions(), IsEmpty());
    EXPECT_TRUE(LogHas("permission granted!!"));

    // The fresh platform drops the granted state, so this time the question is put.
    TearDown();
    SetUp();
    TestPlatform::Permissions().AnswerWith(PermissionAnswer::DeniedAndDontAskAgain);
    Start();
    Step(0.2);
    EXPECT_THAT(TestPlatform::Permissions().Questions(), ElementsAre(Permissions::POST_NOTIFICATIONS));
    EXPECT_TRUE(LogHas("android.permission.POST_NOTIFICATIONS PermissionDeniedAndDontAskAgain"));
}

TEST_F(PushNotificationManagerTest, UnavailableDependenciesStillRegisterTheHandlersAndThePermission) {
    // The failed check leaves the manager without an app, yet the rest of the set-up still runs:
    // the permission is asked, the handlers are registered and a token leads to both
    // subscriptions.
    TestPlatform::Push().SetDependencyStatus(PushDependencyStatus::UnavailableMissing);
    Start();
    EXPECT_TRUE(LogHas("Could not resolve all Firebase dependencies: "));
    EXPECT_FALSE(_manager->HasApp());
    EXPECT_THAT(TestPlatform::Permissions().Questions(), ElementsAre(Permissions::POST_NOTIFICATIONS));
    EXPECT_TRUE(TestPlatform::Push().HasMessageHandlers());
    TestPlatform::Push().EmitToken("t");
    Step(0.1);
    EXPECT_THAT(SubscribedInOrder(), ElementsAre("mivoAll", "mivoAndroid"));
}

TEST_F(PushNotificationManagerTest, AForegroundMessageShowsInThePromptAndHoldsLaterOnesBackUntilItCloses) {
    Start();
    EXPECT_TRUE(LogHas("Firebase: ALL GOOD!"));
    Deliver(Notification("Tip-off", "Game 5 starts now"));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_THAT(Prompts()[0], HasSubstr("Tip-off | Game 5 starts now"));
    EXPECT_TRUE(_manager->MessageReceived());
    EXPECT_TRUE(TestPlatform::Push().Tray().empty()) << "the app shows it, not the tray";

    // Dropped, not queued: after the close below, the single prompt on show is the third message
    // and this one does not come back.
    Deliver(Notification("Second", "held back"));
    EXPECT_EQ(Prompts().size(), 1u);

    AppSceneManager::Instance()->HidePrompt();
    Step(0.1);
    EXPECT_FALSE(_manager->MessageReceived());
    Deliver(Notification("Third", "after the close"));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_THAT(Prompts()[0], HasSubstr("Third | after the close"));
}

TEST_F(PushNotificationManagerTest, AMessageWithNothingToShowRaisesNoPromptAndBlocksNothing) {
    Start();
    // This message has no notification part and the next has one with empty texts. If either set
    // the flag, no closing prompt would clear it and the last message would be held back.
    PushMessage dataOnly;
    dataOnly.data = {{"page", "live"}};
    Deliver(dataOnly);
    Deliver(Notification("", ""));
    EXPECT_THAT(Prompts(), IsEmpty());
    EXPECT_FALSE(_manager->MessageReceived()) << "no prompt is open to clear the flag";
    Deliver(Notification("Final", "MNL 101 - CEB 99"));
    EXPECT_EQ(Prompts().size(), 1u);
}

TEST_F(PushNotificationManagerTest, WithoutAPromptServiceTheFlagStaysClear) {
    TestPlatform::Push().SetAutoComplete(true);
    // The manager is alone in this scene, without the service that shows prompts. A flag set here
    // would stay set, as no prompt could close and clear it.
    std::ofstream(_folder / "assets" / "scenes" / "Bare.json")
        << R"({"roots": [{"name": "NotificationManager", "components": [{"type": "NotificationManager"}]}]})";
    LoadScene("Bare");
    Step(0.1);
    Deliver(Notification("Tip-off", "Game 5"));
    ASSERT_NE(NotificationManager::Instance(), nullptr);
    EXPECT_FALSE(NotificationManager::Instance()->MessageReceived());
}

TEST_F(PushNotificationManagerTest, AHugeMessageIsCutToWholeCharacters) {
    Start();
    // Filled with 5000 letters of two bytes each, 10000 bytes in all.
    std::string body;
    while (body.size() < 10000) body += "Ñ";  // two bytes each
    Deliver(Notification(std::string(500, 'T'), body));
    ASSERT_EQ(Prompts().size(), 1u);
    Node* prompt = AppSceneManager::Instance()->PromptObject();
    ASSERT_NE(prompt, nullptr);
    const std::string shown = prompt->Find("Root/Texts/Description")->GetComponent<Text>()->GetText();
    // Equality relies on an even limit. With an odd one the last letter would be split, so a cut
    // to whole characters would end one byte short of the limit and this check would fail.
    EXPECT_EQ(shown.size(), NotificationManager::MAX_BODY_BYTES);
    EXPECT_EQ(prompt->Find("Root/Texts/Title")->GetComponent<Text>()->GetText().size(),
              NotificationManager::MAX_TITLE_BYTES);
}

// The in-app card on show, or null.
InAppNotificationItem* CardOn(Node* canvas) {
    // The holder's name is the last part of the template path given in Start. It is gone once the
    // card has closed, so null is a normal answer.
    Node* holder = canvas ? canvas->Find("InAppNotification") : nullptr;
    return holder ? holder->GetComponentInChildren<InAppNotificationItem>() : nullptr;
}

TEST_F(PushNotificationManagerTest, AMessageWithAWebLinkShowsInTheCardWhichHoldsLaterOnesBackUntilItGoes) {
    auto browser = std::make_unique<TestBrowser>();
    TestBrowser* opened = browser.get();
    Platform::Provide<Browser>(std::move(browser));
    Start();
    Deliver(Notification("Watch party", "Doors open at 6 PM",
                         {{"image_url", "https://league.test/party.png"}, {"url", "https://league.test/party"}}));
    InAppNotificationItem* card = CardOn(Canvas());
    ASSERT_NE(card, nullptr);
    EXPECT_THAT(Prompts(), IsEmpty()) << "the card instead of the prompt";
    // The id matters for the end of the test: closing a card with id 1 also removes the node
    // around it, which here is the backdrop.
    EXPECT_EQ(card->ItemId(), 1);
    EXPECT_EQ(card->ItemURL(), "https://league.test/party");
    EXPECT_EQ(card->GetNode()->Find("Title")->GetComponent<Text>()->GetText(), "Watch party");
    EXPECT_EQ(card->GetNode()->Find("Content")->GetComponent<Text>()->GetText(), "Doors open at 6 PM");
    EXPECT_EQ(TestPlatform::Http().Requests().back(), "https://league.test/party.png");
    EXPECT_TRUE(_manager->MessageReceived());

    Deliver(Notification("Second", "held back", {{"url", "https://league.test/second"}}));
    AppSceneManager::Instance()->HidePrompt();  // other prompts closing leave the card's hold alone
    Step(0.1);
    EXPECT_TRUE(_manager->MessageReceived());
    // Without a link this one would go to the prompt, but the card's hold covers both ways of
    // showing a message.
    Deliver(Notification("Third", "held back too"));
    EXPECT_THAT(Prompts(), IsEmpty());
    EXPECT_EQ(CardOn(Canvas()), card);

    card->OpenItem();
    EXPECT_THAT(opened->Opened(), ElementsAre("https://league.test/party"));
    card->CloseItem();
    // Leaves time for the closing to run out; the holder and the flag are checked only after that.
    Step(0.6);
    EXPECT_EQ(Canvas()->Find("InAppNotification"), nullptr) << "the card took its backdrop with it";
    EXPECT_FALSE(_manager->MessageReceived());
    Deliver(Notification("Fourth", "after the close"));
    EXPECT_EQ(Prompts().size(), 1u);
}

TEST_F(PushNotificationManagerTest, ALinkThatIsNoWebAddressShowsThePromptAndOpensNothing) {
    Start();
    // The last entry has no scheme and so does not count as a web link either. A message whose
    // link is refused still shows its texts, in the prompt.
    for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "intent://scan#Intent;end", "league.test"}) {
        SCOPED_TRACE(link);
        Deliver(Notification("Free shirts", "For the first 500 fans", {{"url", link}}));
        EXPECT_EQ(CardOn(Canvas()), nullptr);
        ASSERT_EQ(Prompts().size(), 1u);
        // Clears the flag. Without this the next message would be held back and the check above
        // would count the old prompt.
        AppSceneManager::Instance()->HidePrompt();
        Step(0.1);
    }
}

TEST_F(PushNotificationManagerTest, ACardThatGoesWithItsSceneLetsTheNextMessageThrough) {
    Start();
    Deliver(Notification("Watch party", "Doors open", {{"url", "https://league.test/party"}}));
    ASSERT_NE(CardOn(Canvas()), nullptr);
    // The scene change takes the card away without CloseItem having been called, so the flag has
    // to be cleared on this path as well.
    WriteScene("Other", "");
    LoadScene("Other");
    ASSERT_EQ(NotificationManager::Instance(), _manager) << "the manager is kept across scenes";
    EXPECT_FALSE(_manager->MessageReceived());
    Deliver(Notification("Next", "in the new scene"));
    EXPECT_EQ(Prompts().size(), 1u);
}

// Needs no fixture, as ImageUrlOf is static and gets all it needs from the message. A key matches
// when it contains image_url: big_image_url does and, coming later, wins over image_url, while
// imageurl lacks the underscore and is passed over.
TEST(PushImageUrl, TheLastDataEntryWhoseKeyHoldsImageUrlWins) {
    const struct {
        std::vector<std::pair<std::string, std::string>> data;
        const char* imageUrl;
    } cases[] = {
        {{}, ""},
        {{{"page", "live"}}, ""},
        {{{"image_url", "https://a.test/1.png"}}, "https://a.test/1.png"},
        {{{"image_url", "https://a.test/1.png"}, {"big_image_url", "https://a.test/2.png"}}, "https://a.test/2.png"},
        {{{"image_url", "https://a.test/1.png"}, {"imageurl", "https://a.test/3.png"}}, "https://a.test/1.png"},
    };
    for (const auto& c : cases) {
        PushMessage message;
        message.data = c.data;
        EXPECT_EQ(NotificationManager::ImageUrlOf(message), c.imageUrl) << c.data.size();
    }
}

}  // namespace
}  // namespace velto::testing
