/*
 * Runs the desktop Facebook kit against scripted HTTP, from the login sheet to Graph queries made
 * with the token it obtained. A login fetches the user list, shows a button for each usable user,
 * then asks for a token for the one tapped; a Graph request adds that token to its address.
 * Callbacks come through work posted to the engine, so the tests step frames before they look at
 * results. Bad answers, refused calls, cancelling and destroying the kit are covered, and the log
 * is checked for private values.
 */
#include "engine/platform/desktop/DesktopFacebook.h"

#include "tests/unit/platform/desktop/ConsentSheetFixture.h"

namespace velto::test {
namespace {

const std::string kProfiles = std::string(ConsentSheetFixture::BASE) + "facebook/profiles.json";
// The scope is the permission list given in LogIn, joined with a comma in the same order. Changing
// either side alone leaves the request without its scripted answer.
const std::string kLoginMaria =
    std::string(ConsentSheetFixture::BASE) + "facebook/login?profile=maria&scope=public_profile,email";
// The default query of Graph with the token appended: "/me?fields=..." follows "facebook/graph",
// then "&access_token=" and the token from the scripted login.
const std::string kGraphMe = std::string(ConsentSheetFixture::BASE) +
                             "facebook/graph/me?fields=id,email,first_name,last_name&access_token=EAADsecret42";
const char* const kTwoUsers = R"({"profiles":[{"profile":"maria","first_name":"Maria","last_name":"Santos"},
                                             {"profile":"jun","first_name":"Jun","last_name":"Reyes"}]})";

class DesktopFacebookTest : public ConsentSheetFixture {
protected:
    DesktopFacebookTest() { MakeKit(BASE); }

    // Can be called again to replace the kit, as the test without a demo address does. The frames
    // at the end let posted initialisation work run before the test goes on.
    void MakeKit(const std::string& base) {
        Platform::Provide<Facebook>(std::make_unique<DesktopFacebook>(
            base, [this](std::function<void()> work) { engine.Post(std::move(work)); }));
        // Records false when Facebook's screen covers the app and true when the app is visible
        // again, so one finished login reads false, true.
        Platform::Facebook().Init(nullptr, [this](bool shown) { appShown.push_back(shown); });
        Frames();
    }

    void LogIn() {
        Platform::Facebook().LogInWithReadPermissions({"public_profile", "email"},
                                                      [this](FacebookLoginResult r) { results.push_back(r); });
    }

    // Logs Maria in through the sheet.
    void LogInAsMaria() {
        // An ASSERT that fails in this helper leaves only the helper, and the calling test carries
        // on.
        Http().Script(kProfiles, {.body = kTwoUsers});
        Http().Script(kLoginMaria, {.body = R"({"access_token":"EAADsecret42","token_type":"bearer"})"});
        LogIn();
        Frames();
        ASSERT_TRUE(Tap("FacebookLogin", "Continue as Maria Santos"));
        Frames();
        ASSERT_EQ(results.size(), 1u);
        ASSERT_EQ(results[0].outcome, FacebookLoginResult::Outcome::LoggedIn) << results[0].error;
    }

    FacebookGraphResult Graph(const std::string& query = "/me?fields=id,email,first_name,last_name") {
        // The callback writes to this local by reference, so the answer has to arrive within the
        // frames stepped here. If none comes, the placeholder failure is returned, which matches
        // no error text the tests expect.
        std::optional<FacebookGraphResult> answer;
        Platform::Facebook().GraphRequest(query, [&](FacebookGraphResult r) { answer = r; });
        Frames();
        return answer.value_or(FacebookGraphResult::Failure("<no answer>"));
    }

    std::vector<bool> appShown;
    std::vector<FacebookLoginResult> results;
};

TEST_F(DesktopFacebookTest, ContinueAsAUserLogsInAndTheGraphAnswersForItsToken) {
    EXPECT_TRUE(Platform::Facebook().IsInitialized());
    Http().Script(kProfiles, {.body = kTwoUsers});
    Http().Script(kLoginMaria, {.body = R"({"access_token":"EAADsecret42","token_type":"bearer"})"});
    LogIn();
    // The sheet is up with its waiting message inside the call itself, before any frame has run.
    EXPECT_EQ(Message("FacebookLogin"), "Connecting to Facebook...");
    Frames();
    EXPECT_EQ(Buttons("FacebookLogin"),
              (std::vector<std::string>{"Continue as Maria Santos", "Continue as Jun Reyes", "Cancel"}));
    EXPECT_EQ(Message("FacebookLogin"), "Velto will receive your public profile and email address.");
    EXPECT_EQ(appShown, std::vector<bool>{false});  // Facebook's screen covers the app
    // Showing the users is not yet an outcome; the callback waits for a button.
    EXPECT_TRUE(results.empty());

    ASSERT_TRUE(Tap("FacebookLogin", "Continue as Maria Santos"));
    Frames();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, FacebookLoginResult::Outcome::LoggedIn);
    EXPECT_TRUE(Platform::Facebook().IsLoggedIn());
    EXPECT_EQ(Sheet("FacebookLogin"), nullptr);
    EXPECT_EQ(appShown, (std::vector<bool>{false, true}));

    Http().Script(kGraphMe, {.body = R"({"id":"10228374650192837","email":"maria.santos@example.com",
                                         "first_name":"Maria","last_name":"Santos"})"});
    const FacebookGraphResult profile = Graph();
    ASSERT_TRUE(profile.Ok()) << profile.Error();
    EXPECT_EQ(profile.Text("id"), "10228374650192837");
    EXPECT_EQ(profile.Text("email"), "maria.santos@example.com");

    // One line per outcome, none with the token, the id or the e-mail.
    EXPECT_TRUE(Logged("Facebook login: logged in"));
    // The log has been collected since the fixture was built, so this covers the login and the
    // Graph request alike.
    for (const std::string& line : log)
        for (const char* secret : {"EAADsecret42", "10228374650192837", "maria.santos"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;

    Platform::Facebook().LogOut();
    EXPECT_FALSE(Platform::Facebook().IsLoggedIn());
    // Counted before the query, so that equality afterwards proves the refusal came without any
    // HTTP traffic.
    const size_t asked = Http().Requests().size();
    EXPECT_FALSE(Graph().Ok());
    EXPECT_EQ(Http().Requests().size(), asked);  // no token, no request
}

TEST_F(DesktopFacebookTest, CancelEndsTheLoginEvenWhileTheUsersAreStillLoading) {
    // The answer is held back until Release, which keeps the sheet in its loading state while
    // Cancel is tapped.
    Http().Script(kProfiles, {.body = kTwoUsers, .hold = true});
    LogIn();
    Frames();
    ASSERT_TRUE(Tap("FacebookLogin", "Cancel"));
    Frames();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, FacebookLoginResult::Outcome::Cancelled);
    EXPECT_TRUE(Logged("Facebook login: cancelled"));
    EXPECT_EQ(appShown, (std::vector<bool>{false, true}));

    Http().Release(kProfiles);  // the late answer opens nothing
    Frames();
    EXPECT_EQ(Sheet("FacebookLogin"), nullptr);
    // Still the single cancelled result: the late list neither reports again nor revives the
    // login.
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(Platform::Facebook().IsLoggedIn());
}

TEST_F(DesktopFacebookTest, AnUnusableUserListSaysFacebookCannotBeReachedAndEndsInAnError) {
    // The last case is valid JSON with three entries that must all be dropped: a profile key with
    // a space and an ampersand, a user without a first name, and a bare string. If one were kept,
    // its button would appear instead of the lone OK.
    const struct {
        const char* what;
        ScriptedHttp::Answer answer;
    } cases[] = {
        {"missing", {.body = "Not Found", .status = 404}},
        {"failing", {.error = "Couldn't connect to server"}},
        {"empty", {.body = ""}},
        {"malformed", {.body = R"({"profiles":[{"profile":"maria",)"}},
        {"no users", {.body = R"({"profiles":[]})"}},
        {"unusable users", {.body = R"({"profiles":[{"profile":"a b&c","first_name":"X"},{"profile":"jun"},"x"]})"}},
    };
    for (const auto& c : cases) {
        results.clear();
        Http().Script(kProfiles, c.answer);
        LogIn();
        Frames();
        EXPECT_EQ(Message("FacebookLogin"), DesktopFacebook::CANNOT_REACH) << c.what;
        EXPECT_EQ(Buttons("FacebookLogin"), std::vector<std::string>{"OK"}) << c.what;
        // The error is reported when the user dismisses the message, not when the list fails.
        EXPECT_TRUE(results.empty()) << c.what;
        ASSERT_TRUE(Tap("FacebookLogin", "OK")) << c.what;
        Frames();
        ASSERT_EQ(results.size(), 1u) << c.what;
        EXPECT_EQ(results[0].outcome, FacebookLoginResult::Outcome::Error) << c.what;
        EXPECT_NE(results[0].error.find("cannot reach Facebook"), std::string::npos) << c.what;
        EXPECT_EQ(Sheet("FacebookLogin"), nullptr) << c.what;
        EXPECT_FALSE(Platform::Facebook().IsLoggedIn()) << c.what;
    }
}

TEST_F(DesktopFacebookTest, ALoginAnswerWithoutAUsableTokenIsAnError) {
    // No token, an empty one, one with a space in it, and a body that is not JSON. The user list
    // is good each time, so the failure comes from the second request, after a user has been
    // chosen.
    for (const char* body : {"{}", R"({"access_token":""})", R"({"access_token":"two words"})", "oops"}) {
        results.clear();
        Http().Script(kProfiles, {.body = kTwoUsers});
        Http().Script(kLoginMaria, {.body = body});
        LogIn();
        Frames();
        ASSERT_TRUE(Tap("FacebookLogin", "Continue as Maria Santos")) << body;
        Frames();
        EXPECT_EQ(Message("FacebookLogin"), DesktopFacebook::CANNOT_REACH) << body;
        ASSERT_TRUE(Tap("FacebookLogin", "OK"));
        Frames();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].outcome, FacebookLoginResult::Outcome::Error) << body;
        EXPECT_FALSE(Platform::Facebook().IsLoggedIn()) << body;
    }
}

TEST_F(DesktopFacebookTest, GraphFailuresAndRefusedQueriesAreErrorResults) {
    LogInAsMaria();
    // Pairs an answer with a part of the error it must give. Facebook's own message is used when
    // the body has one, otherwise the status line. A successful status is not enough: the body
    // must be a complete JSON object with an id.
    const struct {
        ScriptedHttp::Answer answer;
        const char* error;
    } answers[] = {
        {{.body = R"({"error":{"message":"Invalid OAuth access token.","code":190}})", .status = 400},
         "Invalid OAuth access token."},
        {{.body = "Not Found", .status = 404}, "HTTP/1.1 404 Not Found"},
        {{.body = "[]"}, "not a JSON object"},
        {{.body = R"({"first_name":"Maria")"}, "not a JSON object"},
        {{.body = R"({"first_name":"Maria"})"}, "no id"},
    };
    for (const auto& a : answers) {
        Http().Script(kGraphMe, a.answer);
        const FacebookGraphResult result = Graph();
        EXPECT_FALSE(result.Ok()) << a.error;
        EXPECT_NE(result.Error().find(a.error), std::string::npos) << result.Error();
    }
    const size_t asked = Http().Requests().size();
    // Refused before a request is made: no leading slash, a second slash that would name a host, a
    // fragment, a step up the path, a token of the caller's own, and a space.
    for (const char* query : {"me", "//evil.test/me", "/me?fields=id#x", "/../me", "/me?access_token=other", "/me x"})
        EXPECT_EQ(Graph(query).Error(), "not a Graph query") << query;
    EXPECT_EQ(Http().Requests().size(), asked);
}

TEST_F(DesktopFacebookTest, WithoutADemoAddressTheKitStaysUninitialisedAndRefusesLogins) {
    MakeKit("");
    EXPECT_FALSE(Platform::Facebook().IsInitialized());
    LogIn();
    // Even an immediate refusal is posted, so a caller never gets its callback before LogIn has
    // returned.
    EXPECT_TRUE(results.empty());  // not inside the call
    EXPECT_EQ(Sheet("FacebookLogin"), nullptr);
    Frames();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, FacebookLoginResult::Outcome::Error);
    EXPECT_TRUE(Http().Requests().empty());
}

TEST_F(DesktopFacebookTest, ASecondLoginWhileOneIsOpenIsRefusedAndTheFirstGoesOn) {
    Http().Script(kProfiles, {.body = kTwoUsers});
    Http().Script(kLoginMaria, {.body = R"({"access_token":"EAADsecret42"})"});
    // Both calls come before any frame, so the second arrives while the first is still waiting for
    // its user list.
    LogIn();
    LogIn();
    Frames();
    // This result is the second call's refusal. The list is not cleared, so the first login's
    // success lands at index 1.
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].outcome, FacebookLoginResult::Outcome::Error);
    ASSERT_TRUE(Tap("FacebookLogin", "Continue as Maria Santos"));
    Frames();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].outcome, FacebookLoginResult::Outcome::LoggedIn);
}

TEST_F(DesktopFacebookTest, AKitThatGoesTakesItsSheetAndCallsNobody) {
    Http().Script(kProfiles, {.body = kTwoUsers});
    LogIn();
    Frames();
    ASSERT_NE(Sheet("FacebookLogin"), nullptr);
    // Take hands over ownership of the kit and reset destroys it in the middle of a login. The
    // frames after it would expose a callback still waiting to run.
    Platform::Take<Facebook>().reset();
    Frames();
    EXPECT_EQ(SystemOverlay::Layer().ChildCount(), 0u);
    EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace velto::test
