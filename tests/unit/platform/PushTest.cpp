// The push client's contract as the app sees it, shown with the test client: handlers run on the main thread on
// a later turn, a late token handler gets the token, messages go to the app or to the tray, listeners end their
// handlers even after the client is gone, and topic requests end when the test says.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestPush.h"

namespace velto {
namespace {

// Each test makes its own client on the fixture's engine. Posted work waits there until Frame, so
// a test can look at the state before and after the turn in which handlers run.
class PushContractTest : public ::testing::Test {
protected:
    // The client gets a way to post instead of the engine itself. That callable holds the
    // fixture's pointer, so the client must not be used after the fixture is gone; the tests keep
    // it in a local.
    std::unique_ptr<TestPush> MakeClient() {
        return std::make_unique<TestPush>([this](std::function<void()> work) { engine.Post(std::move(work)); });
    }
    void Frame() { engine.Step(1 / 60.0); }

    Engine engine;
};

TEST_F(PushContractTest, ATokenReachesEveryHandlerOnALaterTurnAndALateHandlerGetsItToo) {
    auto push = MakeClient();
    std::vector<std::string> early, late;
    PushListener first = push->OnTokenReceived([&](const std::string& token) { early.push_back(token); });
    EXPECT_TRUE(push->Activated());
    push->EmitToken("token-1");
    // The token was emitted but no frame has run, so a handler called directly from EmitToken
    // would show up here.
    EXPECT_TRUE(early.empty()) << "never inside the call";
    Frame();
    EXPECT_EQ(early, std::vector<std::string>{"token-1"});

    // This handler registers after token-1 was handed out. The client keeps the last token and
    // posts it to the newcomer alone, again for a later turn.
    PushListener second = push->OnTokenReceived([&](const std::string& token) { late.push_back(token); });
    EXPECT_TRUE(late.empty());
    Frame();
    EXPECT_EQ(late, std::vector<std::string>{"token-1"});
    EXPECT_EQ(early.size(), 1u) << "the first handler is not told again";

    push->EmitToken("token-2");  // a refresh reaches both
    Frame();
    EXPECT_EQ(early, (std::vector<std::string>{"token-1", "token-2"}));
    EXPECT_EQ(late, (std::vector<std::string>{"token-1", "token-2"}));
}

TEST_F(PushContractTest, AMessageGoesToTheAppOrToTheTrayAsAPhoneWouldShowIt) {
    // The app gets a message when it has a handler and is in the foreground or the message carries
    // no notification. Otherwise a notification goes to the tray, and a message without one is
    // dropped. Third row: handler, background, notification gives the tray; the fourth differs
    // only in having no notification and reaches the app.
    const struct {
        const char* what;
        bool handler, foreground, notification;
        bool toApp, toTray;
    } cases[] = {
        {"the app shows it", true, true, true, true, false},
        {"nobody in the app handles messages", false, true, true, false, true},
        {"the app is in the background", true, false, true, false, true},
        {"a data message reaches the app in the background", true, false, false, true, false},
        {"a data message nobody handles is dropped", false, true, false, false, false},
    };
    for (const auto& c : cases) {
        auto push = MakeClient();
        std::vector<PushMessage> seen;
        // Lives for the whole pass, since the handler ends with its listener. Left unconnected
        // when the case has no handler.
        PushListener listener;
        if (c.handler) listener = push->OnMessageReceived([&](const PushMessage& m) { seen.push_back(m); });
        push->SetInForeground(c.foreground);
        PushMessage message;
        if (c.notification) message.notification = PushNotification{"", "Game on"};  // no title: kept empty
        message.data = {{"zeta", "1"}, {"alpha", "2"}};
        message.messageId = "m-1";
        push->Deliver(message);
        EXPECT_TRUE(seen.empty() && push->Tray().empty()) << c.what << ": never inside Deliver";
        Frame();
        ASSERT_EQ(seen.size(), c.toApp ? 1u : 0u) << c.what;
        ASSERT_EQ(push->Tray().size(), c.toTray ? 1u : 0u) << c.what;
        // In the dropped case this is the sent message itself, so the checks below hold trivially
        // and only the two size checks above say something.
        const PushMessage& got = c.toApp ? seen[0] : c.toTray ? push->Tray()[0] : message;
        EXPECT_EQ(got.notification.has_value(), c.notification) << c.what;
        if (got.notification) {
            EXPECT_EQ(got.notification->title, "") << c.what;
        }
        EXPECT_EQ(got.data, message.data) << c.what << ": the data keep their order";
        EXPECT_EQ(got.messageId, "m-1") << c.what;
    }
}

TEST_F(PushContractTest, AListenerEndsItsHandlerAlsoWhileMessagesAreBeingHandedOut) {
    auto push = MakeClient();
    std::vector<std::string> calls;
    // Declared before the first handler, which captures it by reference, and filled only
    // afterwards. That works because the handler first runs in Frame.
    PushListener second;
    PushListener first = push->OnMessageReceived([&](const PushMessage&) {
        calls.push_back("first");
        second.Disconnect();  // the next handler of this very message is gone too
    });
    second = push->OnMessageReceived([&](const PushMessage&) { calls.push_back("second"); });
    {
        // The listener goes out of scope before the message is delivered, and its destructor
        // removes the handler.
        PushListener dropped = push->OnMessageReceived([&](const PushMessage&) { calls.push_back("dropped"); });
        EXPECT_TRUE(dropped.Connected());
    }
    push->Deliver(PushMessage{PushNotification{"T", "B"}, {}, "m-1", "mivoAll"});
    Frame();
    // Handlers run in the order they were registered: the first one disconnects the second before
    // its turn comes, so a list of handlers fixed at the start of the delivery would fail here.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    EXPECT_FALSE(second.Connected());

    // Work already posted for a client that is gone does nothing, and its listeners can still be dropped.
    push->Deliver(PushMessage{PushNotification{"T", "B"}, {}, "m-2", "mivoAll"});
    push->EmitToken("late");
    push.reset();
    Frame();
    // The second message was posted while the first handler was still connected, so the count
    // would be 2 if the posted work ran for the destroyed client.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(first.Connected());
    first.Disconnect();
}

TEST_F(PushContractTest, TopicRequestsAreRecordedInOrderAndEndWhenTheTestSays) {
    auto push = MakeClient();
    std::vector<std::string> results;
    auto record = [&](const std::string& topic) {
        // The topic is copied because the returned handler runs long after the call that made it;
        // results is a local of the test and can be held by reference.
        return [&results, topic](const PushResult& r) { results.push_back(topic + (r.Ok() ? ": ok" : ": " + r.error)); };
    };
    push->SubscribeAsync("mivoInternal").Then(record("mivoInternal"));
    push->SubscribeAsync("mivoAll").Then(record("mivoAll"));
    push->UnsubscribeAsync("mivoAndroid").Then(record("mivoAndroid"));
    push->SubscribeAsync("no spaces allowed").Then(record("bad"));
    // Subscribe requests are listed as soon as they are asked for, even one whose name is refused.
    // The unsubscribe is left out here but still takes index 2 in Requests.
    EXPECT_EQ(push->SubscribedTopics(), (std::vector<std::string>{"mivoInternal", "mivoAll", "no spaces allowed"}));
    EXPECT_FALSE(push->Requests()[2].subscribe);

    push->Complete(1);
    push->Fail(0, "quota exceeded");
    EXPECT_TRUE(results.empty()) << "completions run on a later turn";
    Frame();
    // Results come in the order the requests ended, not the order they were made: the bad name is
    // refused without the test's help, then request 1 completes and request 0 fails.
    EXPECT_EQ(results, (std::vector<std::string>{"bad: not a valid topic name", "mivoAll: ok", "mivoInternal: quota exceeded"}));
    push->Complete(0);  // already ended: stays failed
    // Only request 2 is still open by now, so this adds just the mivoAndroid result.
    push->CompleteAll();
    Frame();
    EXPECT_EQ(results.back(), "mivoAndroid: ok");
    EXPECT_EQ(push->Requests()[0].state, TestPush::RequestState::Failed);
}

TEST_F(PushContractTest, TheTestPlatformInstallsTheTestClientWithAScriptedDependencyStatus) {
    // The scope keeps the test platform installed and is a local, so it ends before the fixture's
    // engine does.
    PlatformScope scope = TestPlatform::Install(engine, (std::filesystem::temp_directory_path() / "velto_push_test").string());
    TestPlatform::Push().SetDependencyStatus(PushDependencyStatus::UnavailableUpdateRequired);
    std::string status;
    // The status is scripted through TestPlatform and asked for through Platform; both reach the
    // same client. The answer comes on a later turn, like tokens and messages.
    Platform::Push().CheckAndFixDependencies([&](PushDependencyStatus s) { status = PushDependencyStatusName(s); });
    EXPECT_EQ(status, "");
    Frame();
    EXPECT_EQ(status, "UnavailableUpdateRequired");
    EXPECT_EQ(TestPlatform::Push().DependencyChecks(), 1);
    EXPECT_EQ(Platform::Push().DefaultApp().name, "[DEFAULT]");
}

}  // namespace
}  // namespace velto
