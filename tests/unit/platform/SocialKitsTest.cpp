/*
 * Checks how Facebook graph answers are read from JSON text, and how the test platform's scripted
 * Facebook and Apple kits behave towards an app. A script is set before the request it answers,
 * and the kits record what was asked. Facebook answers arrive on a later engine frame; Apple
 * answers wait until the app calls Update on the client. The fixture installs the platform on a
 * live engine and puts the platform kind back afterwards, because that kind is shared by the whole
 * process.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Platform.h"

namespace velto {
namespace {

TEST(FacebookGraphAnswer, FieldsAreTextsAndAMissingKeyIsNotAnEmptyOne) {
    const FacebookGraphResult full = FacebookGraphResult::FromJson(
        R"({"id":"1022","email":"ana\u0040example.com","first_name":"Ana","last_name":"Cruz","age":31,"verified":true})");
    ASSERT_TRUE(full.Ok()) << full.Error();
    EXPECT_EQ(full.Text("email"), "ana@example.com");  // a JSON escape is the character it stands for
    EXPECT_EQ(full.Text("age"), "31");
    EXPECT_EQ(full.Text("verified"), "true");

    // Here JSON escapes the backslash itself, so the value really holds a backslash followed by
    // u0040. Unescaping must happen once; a second pass would wrongly make an @ of it.
    const FacebookGraphResult sixCharacters =
        FacebookGraphResult::FromJson(R"({"id":"7","email":"liza.cruz\\u0040example.com"})");
    EXPECT_EQ(sixCharacters.Text("email"), "liza.cruz\\u0040example.com");

    // A null value counts as a missing key: HasKey says no and Text gives an empty string. Callers
    // that must tell absent from empty have to ask HasKey.
    const FacebookGraphResult noEmail = FacebookGraphResult::FromJson(R"({"id":"7","first_name":"Jun","email":null})");
    ASSERT_TRUE(noEmail.Ok());
    EXPECT_FALSE(noEmail.HasKey("email"));
    EXPECT_TRUE(noEmail.HasKey("first_name"));
    EXPECT_EQ(noEmail.Text("email"), "");
}

TEST(FacebookGraphAnswer, AnythingButANodeIsAnError) {
    // A usable answer is a complete JSON object with an id that is not empty. An error object
    // fails with its own message, or with a general text when it has none; an array or a cut-off
    // object is refused as a whole.
    const struct {
        const char* body;
        const char* error;  // a part of the error text
    } cases[] = {
        {R"({"error":{"message":"Invalid OAuth access token.","code":190}})", "Invalid OAuth access token."},
        {R"({"error":{"code":1}})", "error"},
        {"", "not a JSON object"},
        {"ERROR: HTTP/1.1 500 Internal Server Error", "not a JSON object"},
        {R"([{"id":"1"}])", "not a JSON object"},
        {R"({"id":"1","first_name":"Ana")", "not a JSON object"},
        {R"({"first_name":"Ana"})", "no id"},
        {R"({"id":""})", "no id"},
    };
    for (const auto& c : cases) {
        const FacebookGraphResult result = FacebookGraphResult::FromJson(c.body);
        EXPECT_FALSE(result.Ok()) << c.body;
        EXPECT_NE(result.Error().find(c.error), std::string::npos) << c.body << " -> " << result.Error();
        // A failed answer exposes no fields, even where some could be read, such as the first_name
        // in the row without an id.
        EXPECT_TRUE(result.Fields().empty()) << c.body;
    }
}

class TestKits : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder. The folder is made before the platform is installed on it.
    TestKits() : folder(std::filesystem::temp_directory_path() / ("velto-social-kits-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder);
        scope.emplace(TestPlatform::Install(engine, folder.string()));
    }
    ~TestKits() override {
        // The platform goes first, while its engine and its folder still exist.
        scope.reset();
        Platform::SetKind(PlatformKind::Desktop);
        std::filesystem::remove_all(folder);
    }
    void Frame() { engine.Step(1 / 60.0); }

    Engine engine;
    std::filesystem::path folder;
    // Optional, so that the constructor can create the folder before installing and the destructor
    // can end the installation before removing it.
    std::optional<PlatformScope> scope;
};

TEST_F(TestKits, FacebookAnswersInALaterFrameAndRecordsWhatWasAsked) {
    TestFacebook& kit = TestPlatform::Facebook();
    bool initialised = false, hidden = false;
    // The first callback reads the flag from inside, which proves that the kit is marked
    // initialised before it calls back.
    kit.Init([&] { initialised = Platform::Facebook().IsInitialized(); }, [&](bool shown) { hidden = !shown; });
    EXPECT_FALSE(initialised);
    Frame();
    EXPECT_TRUE(initialised);
    // The visibility callback runs inside ShowApp, without a frame.
    kit.ShowApp(false);
    EXPECT_TRUE(hidden);

    std::vector<FacebookLoginResult::Outcome> logins;
    auto record = [&](FacebookLoginResult r) { logins.push_back(r.outcome); };
    // No login is scripted yet, so this one gets the kit's default answer, a successful login.
    kit.LogInWithReadPermissions({"public_profile", "email"}, record);
    EXPECT_TRUE(logins.empty());
    // Asking does not log in; the state changes together with the answer.
    EXPECT_FALSE(kit.IsLoggedIn());
    Frame();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0], FacebookLoginResult::Outcome::LoggedIn);
    EXPECT_TRUE(kit.IsLoggedIn());
    EXPECT_EQ(kit.LoginPermissions(), (std::vector<std::vector<std::string>>{{"public_profile", "email"}}));

    std::optional<FacebookGraphResult> graph;
    kit.ScriptGraph(FacebookGraphResult::WithFields({{"id", "42"}, {"first_name", "Ana"}}));
    kit.GraphRequest("/me?fields=id,first_name", [&](FacebookGraphResult r) { graph = r; });
    Frame();
    ASSERT_TRUE(graph && graph->Ok());
    EXPECT_EQ(graph->Text("first_name"), "Ana");
    EXPECT_EQ(kit.GraphQueries(), std::vector<std::string>{"/me?fields=id,first_name"});

    kit.LogOut();
    EXPECT_EQ(kit.LogOuts(), 1);
    graph.reset();
    kit.GraphRequest("/me?fields=id", [&](FacebookGraphResult r) { graph = r; });
    Frame();
    ASSERT_TRUE(graph);
    EXPECT_FALSE(graph->Ok());  // no token after the log-out

    // Each login takes the script set just before it, although both are asked before a single
    // frame. If the script were read when the answer is sent, both would end as Error.
    kit.ScriptLogin(FacebookLoginResult::Cancelled());
    kit.LogInWithReadPermissions({"public_profile"}, record);
    kit.ScriptLogin(FacebookLoginResult::Failed("network down"));
    kit.LogInWithReadPermissions({"public_profile"}, record);
    Frame();
    EXPECT_EQ(logins, (std::vector<FacebookLoginResult::Outcome>{FacebookLoginResult::Outcome::LoggedIn,
                                                                 FacebookLoginResult::Outcome::Cancelled,
                                                                 FacebookLoginResult::Outcome::Error}));
    EXPECT_FALSE(kit.IsLoggedIn());
}

TEST_F(TestKits, FacebookThatFailsToInitialiseRefusesTheLogin) {
    TestFacebook& kit = TestPlatform::Facebook();
    kit.FailInitialization();
    int initCalls = 0;
    kit.Init([&] { ++initCalls; }, nullptr);
    Frame();
    // The callback runs even though initialisation failed, so an app has to check IsInitialized
    // and can't take the call as success.
    EXPECT_EQ(initCalls, 1);
    EXPECT_FALSE(kit.IsInitialized());
    std::optional<FacebookLoginResult> login;
    kit.LogInWithReadPermissions({"public_profile", "email"}, [&](FacebookLoginResult r) { login = r; });
    Frame();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->outcome, FacebookLoginResult::Outcome::Error);
    EXPECT_FALSE(kit.IsLoggedIn());
}

TEST_F(TestKits, AnAnswerForAKitThatWasReplacedIsDropped) {
    bool called = false;
    // Skips Init, so the login below is accepted and its answer is posted.
    TestPlatform::Facebook().SetInitialized(true);
    TestPlatform::Facebook().LogInWithReadPermissions({"email"}, [&](FacebookLoginResult) { called = true; });
    // Replacing frees the old kit while its answer still waits in the engine. The posted work has
    // to notice that and must not call the handler.
    Platform::Provide<Facebook>(
        std::make_unique<TestFacebook>([this](std::function<void()> work) { engine.Post(std::move(work)); }));
    Frame();
    EXPECT_FALSE(called);
}

TEST_F(TestKits, AppleClientsExistOnlyOnIPhonesAndAnswerWhenPumped) {
    TestAppleSignIn& kit = TestPlatform::AppleSignIn();
    // Off the iPhone there is no client, so callers must check for null. The refused calls are not
    // counted as created clients.
    for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::Android}) {
        Platform::SetKind(kind);
        EXPECT_FALSE(AppleSignIn::IsCurrentPlatformSupported());
        EXPECT_EQ(kit.CreateClient(), nullptr);
    }
    EXPECT_EQ(kit.ClientsCreated(), 0);

    Platform::SetKind(PlatformKind::IPhone);
    ASSERT_TRUE(Platform::AppleSignIn().IsCurrentPlatformSupported());
    std::unique_ptr<AppleSignInClient> client = kit.CreateClient();
    ASSERT_NE(client, nullptr);

    kit.ScriptLogin(AppleCredential{AppleCredentialKind::AppleId, "001.abc", ApplePersonName{"Ana", "Cruz"}, "a@x.ph"});
    std::vector<std::string> seen;
    client->LoginWithAppleId(
        AppleLoginArgs{.fullName = true, .email = true, .nonce = "n1", .state = "s1"},
        [&](AppleCredential c) { seen.push_back("user " + c.user + " " + c.fullName.value().givenName); },
        [&](AppleSignInError e) { seen.push_back("error " + std::to_string(e.Code())); });
    // The Apple kit also pairs a script with the next request of its kind: the login gets a
    // credential, the quick login an error.
    kit.ScriptQuickLogin(AppleSignInError{AppleAuthorizationErrorCode::Canceled, "canceled"});
    client->QuickLogin(
        {}, [&](AppleCredential) { seen.push_back("quick user"); },
        [&](AppleSignInError e) { seen.push_back("quick error " + std::to_string(e.Code())); });
    Frame();
    EXPECT_TRUE(seen.empty());  // nothing until the app pumps the client
    // A frame alone delivers nothing; both answers are still waiting in the kit.
    EXPECT_EQ(kit.Pending(), 2);
    client->Update();
    // One Update hands out both answers, in the order they were asked. Code 1001 is the number
    // behind Canceled.
    EXPECT_EQ(seen, (std::vector<std::string>{"user 001.abc Ana", "quick error 1001"}));
    ASSERT_EQ(kit.Logins().size(), 1u);
    EXPECT_TRUE(kit.Logins()[0].fullName && kit.Logins()[0].email);
    EXPECT_EQ(kit.Logins()[0].nonce, "n1");
    EXPECT_EQ(kit.QuickLogins().size(), 1u);
    EXPECT_EQ(kit.Pending(), 0);
}

}  // namespace
}  // namespace velto
