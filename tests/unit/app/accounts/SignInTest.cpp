// The sign-in overlay and the session it stores.
#include "AccountsFixture.h"

namespace velto::testing {
namespace {

// Each test scripts the answer to one exact sign-in URL, opens the overlay, types and presses,
// then checks the stored token, the log state, the message line and the prompts. Token, user name
// and state are read through static Util calls, so they outlast a loaded scene and a test that
// needs a signed-out start has to set one. Held answers show what happens when the overlay is used
// or closed in mid-request.
class SignIn : public AccountsFixture {
protected:
    // The wait lets the overlay open before anything is typed. Pressing is left to the test, so it
    // can submit by another route or look at the page first.
    void OpenAndType(const std::string& user, const std::string& password) {
        _accounts->DisplaySignInPage(true);
        Run(0.3);
        Type("SignInPage/Form/UsernameField", user);
        Type("SignInPage/Form/PasswordField", password);
    }
};

TEST_F(SignIn, StoresTheTokenAsItCameAndClosesTheOverlay) {
    Load();
    // The line feed belongs to the stored token: trimming it would change what later requests
    // send. Only the checks for a refusal or a blank answer look past white space.
    Http().Script(SignInUrl("jun.reyes", "pw"), {.body = "a1b2c3d4\n"});
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    // Read before any frame runs, so the progress line must be set by the press itself.
    EXPECT_EQ(TextAt("SignInPage/Form/ResponseMessage"), SignInManager::SIGNING_IN);
    Run(0.5);

    EXPECT_EQ(Util::CurrentTokenId(), "a1b2c3d4\n");
    EXPECT_EQ(Util::GetAccountLogState(), 1);
    EXPECT_EQ(Util::CurrentUsername(), "jun.reyes");
    EXPECT_EQ(TextAt("SignInPage/Form/ResponseMessage"), "");
    EXPECT_EQ(Field("SignInPage/Form/PasswordField")->GetText(), "");
    EXPECT_FALSE(_accounts->IsSignInPageOpen());
    EXPECT_FALSE(Find("SignInPage")->ActiveSelf());
    EXPECT_TRUE(Shown("LoginSuccessfulPrompt"));
}

TEST_F(SignIn, TheSuccessPromptShowsAfterASignOutButNotAfterASignUp) {
    Load();
    Http().Script(SignInUrl("jun.reyes", "pw"), {.body = "tok-1"});
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    Run(0.5);
    ASSERT_TRUE(Shown("LoginSuccessfulPrompt"));
    // Hidden by hand, so that the next check can only see a prompt raised by the next sign-in.
    Find("LoginSuccessfulPrompt")->SetActive(false);

    _accounts->SignOut();
    EXPECT_EQ(Util::CurrentTokenId(), "");
    EXPECT_EQ(Util::GetAccountLogState(), 0);
    // The logout carries the token that was valid before.
    EXPECT_EQ(RequestsStartingWith(std::string(BASE) + "scripts/user_services/logout.php?token=tok-1"), 1u);
    // The answer scripted at the top serves this sign-in and the third one too, as the URL is the
    // same.
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    Run(0.5);
    EXPECT_TRUE(Shown("LoginSuccessfulPrompt"));
    Find("LoginSuccessfulPrompt")->SetActive(false);

    _accounts->SignOut();
    // Set after SignOut, so nothing the sign-out does to the flag can undo it.
    AccountsManager::SetShouldDisplayLoginPrompt(false);  // what a sign-up does
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    Run(0.5);
    EXPECT_EQ(Util::GetAccountLogState(), 1);
    EXPECT_FALSE(Shown("LoginSuccessfulPrompt"));
}

TEST_F(SignIn, AnswersThatAreNoTokenLeaveTheSessionAsItWas) {
    // A body of "0", with or without a line break, means wrong credentials. A blank body or an
    // HTML page is no token even with status 200, since storing it would make a broken session
    // look signed in. An HTTP error or a transfer error counts as a failed connection.
    const struct { const char* name; ScriptedHttp::Answer answer; const char* message; } cases[] = {
        {"refused", {.body = "0"}, AccountsManager::INVALID_CREDENTIALS},
        {"refused with a line break", {.body = "0\n"}, AccountsManager::INVALID_CREDENTIALS},
        {"empty", {.body = ""}, SignInManager::NO_TOKEN},
        {"blank", {.body = " \r\n"}, SignInManager::NO_TOKEN},
        {"HTML error page served with 200", {.body = "<!DOCTYPE html><html><body>Bad Gateway</body></html>"},
         SignInManager::NO_TOKEN},
        {"HTTP 503", {.status = 503}, SignInManager::CONNECTION_FAILED},
        {"cut off", {.error = "Transferred a partial file"}, SignInManager::CONNECTION_FAILED},
        {"stalled until the client's time-out", {.error = "Operation timed out after 30000 milliseconds"},
         SignInManager::CONNECTION_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        // Session values are not part of the scene, so loading it again does not give each case a
        // signed-out start.
        Util::SetCurrentTokenId("");
        Util::SetAccountLogState(0);
        Http().Script(SignInUrl("jun.reyes", "pw"), c.answer);
        OpenAndType("jun.reyes", "pw");
        Press("SignInPage/Form/SignInButton");
        Run(0.5);
        EXPECT_EQ(Util::CurrentTokenId(), "");
        EXPECT_EQ(Util::GetAccountLogState(), 0);
        EXPECT_EQ(TextAt("SignInPage/Form/ResponseMessage"), c.message);
        EXPECT_EQ(Field("SignInPage/Form/UsernameField")->GetText(), "jun.reyes");  // typed values stay
        EXPECT_TRUE(Get<Button>("SignInPage/Form/SignInButton")->Interactable());
        EXPECT_TRUE(_accounts->IsSignInPageOpen());
    }
}

TEST_F(SignIn, EmptyFieldsSendNothing) {
    Load();
    OpenAndType("jun.reyes", "");
    Press("SignInPage/Form/SignInButton");
    Run(0.2);
    // The same message as for a refusal by the backend, but decided on the device.
    EXPECT_EQ(TextAt("SignInPage/Form/ResponseMessage"), AccountsManager::INVALID_CREDENTIALS);
    EXPECT_EQ(RequestsStartingWith(std::string(BASE) + "scripts/user_services/sign_in.php"), 0u);
}

TEST_F(SignIn, ASecondTapWhileTheFirstIsUnderWaySendsNothing) {
    Load();
    Http().Script(SignInUrl("jun.reyes", "pw"), {.body = "tok-1", .hold = true});
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    Run(0.1);
    EXPECT_FALSE(Get<Button>("SignInPage/Form/SignInButton")->Interactable());
    // Pressing the disabled button would prove little, so both calls go round it. Each has to
    // notice by itself that an attempt is under way.
    SignInForm()->SignInAccount();
    _accounts->AutoSignIn("jun.reyes", "pw");
    Run(0.1);
    EXPECT_EQ(RequestsStartingWith(std::string(BASE) + "scripts/user_services/sign_in.php"), 1u);

    Http().Release(SignInUrl("jun.reyes", "pw"));
    Run(0.2);
    // The ignored calls did not disturb the first attempt, whose answer is still stored.
    EXPECT_EQ(Util::CurrentTokenId(), "tok-1");
    EXPECT_TRUE(Get<Button>("SignInPage/Form/SignInButton")->Interactable());
}

TEST_F(SignIn, ClosingTheOverlayAbandonsTheAttempt) {
    Load();
    Http().Script(SignInUrl("jun.reyes", "pw"), {.body = "tok-1", .hold = true});
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    Run(0.1);
    _accounts->DisplaySignInPage(false);
    Run(0.5);
    Http().Release(SignInUrl("jun.reyes", "pw"));
    Run(0.2);
    // The released answer holds a valid token, yet it must not sign in a user who has closed the
    // overlay.
    EXPECT_EQ(Util::GetAccountLogState(), 0);
    _accounts->DisplaySignInPage(true);
    Run(0.3);
    EXPECT_TRUE(Get<Button>("SignInPage/Form/SignInButton")->Interactable());  // usable on the next visit
    EXPECT_EQ(TextAt("SignInPage/Form/ResponseMessage"), "");  // and not "Signing in..." for nothing
    EXPECT_EQ(Field("SignInPage/Form/UsernameField")->GetText(), "jun.reyes");
}

TEST_F(SignIn, PasswordsTravelEncodedAndNeverInTheClearToARemoteHost) {
    // Unencoded, '&' would end the parameter, '#' would cut off the rest of the URL and '+' could
    // be read as a space.
    const std::string password = "p&ss #1+ 100% \"ñ\"";
    Load();
    Http().Script(SignInUrl("Inés", password), {.body = "tok-1"});
    OpenAndType("Inés", password);
    Press("SignInPage/Form/SignInButton");
    Run(0.5);
    EXPECT_EQ(Util::CurrentTokenId(), "tok-1");
    EXPECT_EQ(Util::CurrentUsername(), "Inés");

    _accounts->SignOut();
    // Changed after SignOut, so the logout still goes to the first host. The new address is remote
    // and plain HTTP, which is what makes the sign-in refuse.
    AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://league.example/");
    // Counted after the sign-out, so the loop below looks only at what the second attempt sent.
    const size_t before = Http().Requests().size();
    OpenAndType("Inés", password);
    Press("SignInPage/Form/SignInButton");
    Run(0.5);
    for (size_t i = before; i < Http().Requests().size(); ++i)
        EXPECT_EQ(Http().Requests()[i].find("sign_in.php"), std::string::npos) << "sent over plain HTTP";
    // On screen the refusal looks like a failed connection; only the log gives the reason.
    EXPECT_EQ(TextAt("SignInPage/Form/ResponseMessage"), SignInManager::CONNECTION_FAILED);
    EXPECT_TRUE(LogHas("refused to send a password over plain HTTP"));
    EXPECT_FALSE(LogMentions(password));
    EXPECT_FALSE(LogMentions("tok-1"));
}

TEST_F(SignIn, APendingRaffleCheckStartsOnceTheTokenIsStored) {
    Load();
    auto* check = FindInScene<RecordingEntryCheck>();
    ASSERT_NE(check, nullptr);
    Http().Script(SignInUrl("jun.reyes", "pw"), {.body = "tok-1"});
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    Run(0.5);
    // Nothing was pending at the first sign-in, so no check may start.
    EXPECT_TRUE(check->raffleIds.empty());

    _accounts->SignOut();
    Util::SetPendingCheckEntry(1, "raffle-77");
    OpenAndType("jun.reyes", "pw");
    Press("SignInPage/Form/SignInButton");
    Run(0.5);
    ASSERT_EQ(check->raffleIds.size(), 1u);
    EXPECT_EQ(check->raffleIds[0], "raffle-77");
    // The recorder notes the token at the moment of the check. The sign-out had emptied it, so
    // "tok-1" here proves that storing came first.
    EXPECT_EQ(check->tokensAtCheck[0], "tok-1");
}

TEST_F(SignIn, TheMenuEntryOpensTheDetailsWhileSignedIn) {
    Load();
    // The same call leads to the sign-in overlay while signed out and, further down, to the
    // account details once a session exists.
    _accounts->GoToSignInPage();
    Run(0.3);
    EXPECT_TRUE(_accounts->IsSignInPageOpen());
    _accounts->DisplaySignInPage(false);
    Run(0.3);

    SignedIn("tok-1", Profile("jun.reyes", "Jun"));
    _accounts->GoToSignInPage();
    Run(0.3);
    EXPECT_TRUE(_accounts->IsAccountDetailsPageOpen());
    EXPECT_FALSE(_accounts->IsSignInPageOpen());
    EXPECT_EQ(TextAt("AccountDetailsPage/Form/FNameField/Text"), "Jun");
}

TEST_F(SignIn, FocusReportsCarryTheStoredToken) {
    Load();
    SignedIn("tok 1");
    // Losing focus reports option=0 and regaining it option=1, one request each.
    _engine->SetApplicationFocus(false);
    _engine->SetApplicationFocus(true);
    Run(0.1);
    // The space in "tok 1" has to travel as %20.
    EXPECT_EQ(RequestsStartingWith(std::string(BASE) + "scripts/user_services/is_online.php?option=0&token=tok%201"), 1u);
    EXPECT_EQ(RequestsStartingWith(std::string(BASE) + "scripts/user_services/is_online.php?option=1&token=tok%201"), 1u);
}

}  // namespace
}  // namespace velto::testing
