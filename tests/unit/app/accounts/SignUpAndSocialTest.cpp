// The sign-up form, and the Facebook and Apple paths that sign in or create the account from a profile.
#include "AccountsFixture.h"

namespace velto::testing {
namespace {

// Each test scripts answers for the exact sign-up and sign-in URLs, then starts from the form,
// from a Facebook profile or from an Apple credential. A form sign-up sends the sign-up first and
// then signs in with the same values. A social attempt tries the sign-in first, and only a refusal
// on the sign-up overlay leads to a new account. The tests count requests to show that no account
// is created twice or by mistake, and check which form carries the message.
class SignUpAndSocial : public AccountsFixture {
protected:
    // The parameters must keep this order, as an answer is found by its whole URL. The last one is
    // 1 for an account made from a social profile and 0 for the form.
    static std::string SignUpUrl(const std::string& f, const std::string& l, const std::string& e, const std::string& u,
                                 const std::string& p, bool social) {
        return std::string(BASE) + "scripts/user_services/sign_up.php?fname=" + UrlEncode(f) + "&lname=" + UrlEncode(l) +
               "&email=" + UrlEncode(e) + "&uname=" + UrlEncode(u) + "&password=" + UrlEncode(p) +
               "&facebook=" + (social ? "1" : "0");
    }
    static std::string SignUpPrefix() { return std::string(BASE) + "scripts/user_services/sign_up.php?"; }
    // The sign-in overlay opens first and the sign-up overlay after it, each with time to settle.
    void OpenSignUp() {
        _accounts->DisplaySignInPage(true);
        Run(0.3);
        _accounts->DisplaySignUpPage(true);
        Run(0.3);
    }
    // Only the password varies. The other values must stay equal to those the tests pass to
    // SignUpUrl, or the scripted answers no longer match.
    void FillForm(const std::string& password) {
        Type("SignUpPage/Form/FirstNameField", "Inés");
        Type("SignUpPage/Form/LastNameField", "O'Brien");
        Type("SignUpPage/Form/EmailField", "ines@example.com");
        Type("SignUpPage/Form/UsernameField", "ines_r");
        Type("SignUpPage/Form/PasswordField", password);
    }
    // Without an e-mail the key is left out altogether, which is not the same as an empty value.
    static FacebookGraphResult FacebookProfile(const std::string& id, std::optional<std::string> email) {
        std::map<std::string, std::string> fields{{"id", id}, {"first_name", "Jun"}, {"last_name", "Reyes"}};
        if (email) fields["email"] = *email;
        return FacebookGraphResult::WithFields(fields);
    }
};

TEST_F(SignUpAndSocial, AFormSignUpSignsInWithTheValuesSentAndShowsItsOwnPrompt) {
    const std::string password = "p&ss #1+ 100%";
    Load();
    OpenSignUp();
    FillForm(password);
    Http().Script(SignUpUrl("Inés", "O'Brien", "ines@example.com", "ines_r", password, false),
                  {.body = "Success: your account has been created."});
    // Scripted with the same user name and password as the sign-up, so the second step works only
    // if the form passes on exactly what it sent.
    Http().Script(SignInUrl("ines_r", password), {.body = "tok-9"});
    Press("SignUpPage/Form/CreateButton");
    EXPECT_EQ(TextAt("SignUpPage/Form/ResponseMessage"), SignUpManager::CREATING);
    // Longer than the usual 0.5, as two requests follow one another.
    Run(0.8);
    EXPECT_EQ(Util::CurrentTokenId(), "tok-9");
    EXPECT_TRUE(Shown("SignUpPage/AccountSuccessPrompt"));
    EXPECT_FALSE(Shown("LoginSuccessfulPrompt"));
    EXPECT_FALSE(Shown("SignInPage"));  // the sign-in ran collapsed, nothing of it showed
    EXPECT_EQ(Field("SignUpPage/Form/PasswordField")->GetText(), "");
    EXPECT_FALSE(LogMentions(password));
}

TEST_F(SignUpAndSocial, ClosingTheOverlayMidRequestLeavesNoProgressLine) {
    Load();
    OpenSignUp();
    FillForm("pw");
    // The answer is held and never released, so the request is still open when the overlay closes.
    Http().Script(SignUpUrl("Inés", "O'Brien", "ines@example.com", "ines_r", "pw", false),
                  {.body = "Success: your account has been created.", .hold = true});
    Press("SignUpPage/Form/CreateButton");
    Run(0.1);
    _accounts->DisplaySignUpPage(false);
    Run(0.5);
    OpenSignUp();
    EXPECT_EQ(TextAt("SignUpPage/Form/ResponseMessage"), "");
    EXPECT_EQ(Field("SignUpPage/Form/UsernameField")->GetText(), "ines_r");  // what was typed stays
    EXPECT_TRUE(Get<Button>("SignUpPage/Form/CreateButton")->Interactable());
}

// Back (or a page change) while the success prompt is up must not leave it for the next visit, where it would
// tell a signed-out user "You are signed in".
TEST_F(SignUpAndSocial, TheSuccessPromptGoesWithTheOverlay) {
    Load();
    OpenSignUp();
    FillForm("pw");
    Http().Script(SignUpUrl("Inés", "O'Brien", "ines@example.com", "ines_r", "pw", false),
                  {.body = "Success: your account has been created."});
    Http().Script(SignInUrl("ines_r", "pw"), {.body = "tok-9"});
    Press("SignUpPage/Form/CreateButton");
    Run(0.8);
    ASSERT_TRUE(Shown("SignUpPage/AccountSuccessPrompt"));
    _accounts->DisplaySignUpPage(false);
    Run(0.5);
    // Signing out first makes the next visit that of a signed-out user.
    _accounts->SignOut();
    OpenSignUp();
    EXPECT_TRUE(Shown("SignUpPage"));
    EXPECT_FALSE(Shown("SignUpPage/AccountSuccessPrompt"));
}

TEST_F(SignUpAndSocial, ARefusedOrFailedSignUpKeepsWhatWasTyped) {
    // "Unsuccessful" contains the letters "success", so a loose search for that word would take it
    // for a created account. Readable refusals are shown as they came, while an empty body or an
    // HTML page is replaced by REFUSED. The prompt appears when the backend gave an answer, not
    // when the request itself failed.
    const struct { const char* name; ScriptedHttp::Answer answer; const char* message; bool prompt; } cases[] = {
        {"taken", {.body = "Username is already taken."}, "Username is already taken.", true},
        {"Unsuccessful", {.body = "Unsuccessful"}, "Unsuccessful", true},
        {"empty", {.body = ""}, SignUpManager::REFUSED, true},
        {"HTML page", {.body = "<html><body>Server Error</body></html>"}, SignUpManager::REFUSED, true},
        {"too long for the backend", {.status = 414}, SignUpManager::CONNECTION_FAILED, false},
        {"stalled", {.error = "Operation timed out after 30000 milliseconds"}, SignUpManager::CONNECTION_FAILED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        OpenSignUp();
        FillForm("pw");
        Http().Script(SignUpUrl("Inés", "O'Brien", "ines@example.com", "ines_r", "pw", false), c.answer);
        Press("SignUpPage/Form/CreateButton");
        Run(0.5);
        EXPECT_EQ(TextAt("SignUpPage/Form/ResponseMessage"), c.message);
        EXPECT_EQ(Shown("FailedToCreateAccountPrompt"), c.prompt);
        EXPECT_EQ(Field("SignUpPage/Form/UsernameField")->GetText(), "ines_r");
        // Unlike after a success, the password stays, so the user can change one field and try
        // again.
        EXPECT_EQ(Field("SignUpPage/Form/PasswordField")->GetText(), "pw");
        EXPECT_TRUE(Get<Button>("SignUpPage/Form/CreateButton")->Interactable());
        EXPECT_EQ(Util::GetAccountLogState(), 0);
        // Hidden here so that the next case cannot pass on a prompt left by this one.
        Find("FailedToCreateAccountPrompt")->SetActive(false);
    }
}

TEST_F(SignUpAndSocial, ARefusedSignInCreatesAnAccountOnlyForASocialAttemptFromTheSignUpOverlay) {
    Load();
    OpenSignUp();
    Http().Script(SignInUrl("ines_r", "pw"), {.body = "0"});
    // The sign-up overlay is open and the answer is a refusal, but this origin says that an
    // account was just made, so no other may be created.
    _accounts->AutoSignIn("ines_r", "pw", SignInOrigin::AfterSignUp);
    Run(0.5);
    EXPECT_EQ(RequestsStartingWith(SignUpPrefix()), 0u);

    // Facebook from the sign-up overlay: the account is made from the profile, then signed in.
    const std::string id = "10228374650192839";
    TestPlatform::Facebook().ScriptGraph(FacebookProfile(id, std::string("liza.cruz\\u0040example.com")));
    // This answer stays in force, so the sign-in after the new account is refused as well. The
    // single sign-up counted below shows that this does not start another round.
    Http().Script(SignInUrl("liza.cruz@example.com", id), {.body = "0"});
    // The e-mail also serves as the user name, and the profile id as the password.
    Http().Script(SignUpUrl("Jun", "Reyes", "liza.cruz@example.com", "liza.cruz@example.com", id, true),
                  {.body = "Success: your account has been created."});
    Press("SignUpPage/Form/FacebookButton");
    Run(0.5);
    EXPECT_EQ(RequestsStartingWith(SignUpPrefix()), 1u);
    EXPECT_FALSE(Shown("SignUpPage/AccountSuccessPrompt"));  // a social sign-up shows no prompt
    EXPECT_FALSE(LogMentions(id));

    // The same refusal from the sign-in overlay creates nothing.
    _accounts->DisplaySignUpPage(false);
    // Same profile and same refusal, but started from the sign-in overlay: the sign-up count stays
    // at 1 and the user sees the refusal.
    _accounts->DisplaySignInPage(true);
    Run(0.5);
    Press("SignInPage/Form/FacebookButton");
    Run(0.5);
    EXPECT_EQ(RequestsStartingWith(SignUpPrefix()), 1u);
    EXPECT_EQ(TextAt("SignInPage/Form/ResponseMessage"), AccountsManager::INVALID_CREDENTIALS);
}

// The sign-in that runs behind the open sign-up overlay has no line of its own on screen: a failure must show
// on the sign-up form, and the success prompt must not stay up claiming the user is signed in.
TEST_F(SignUpAndSocial, ASignInThatFailsBehindTheSignUpOverlaySaysSoOnTheSignUpForm) {
    const std::string id = "10228374650192839";
    // None of these answers says that the account is missing, so none of them may lead to a
    // sign-up. The message is the one the sign-in overlay would show.
    const struct { const char* name; ScriptedHttp::Answer answer; const char* message; } social[] = {
        {"error page", {.body = "<html><body>502 Bad Gateway</body></html>"}, SignInManager::NO_TOKEN},
        {"empty", {.body = ""}, SignInManager::NO_TOKEN},
        {"stalled", {.error = "Operation timed out after 30000 milliseconds"}, SignInManager::CONNECTION_FAILED},
    };
    for (const auto& c : social) {
        SCOPED_TRACE(std::string("Facebook, ") + c.name);
        Load();
        OpenSignUp();
        TestPlatform::Facebook().ScriptGraph(FacebookProfile(id, std::string("liza@example.com")));
        Http().Script(SignInUrl("liza@example.com", id), c.answer);
        Press("SignUpPage/Form/FacebookButton");
        Run(0.5);
        EXPECT_EQ(TextAt("SignUpPage/Form/ResponseMessage"), c.message);
        EXPECT_EQ(RequestsStartingWith(SignUpPrefix()), 0u);
        EXPECT_EQ(Util::GetAccountLogState(), 0);
    }

    // The account exists by now and only the sign-in went wrong. Both cases therefore give
    // CREATED_NOT_SIGNED_IN and no failure prompt, which would invite the user to sign up again.
    const struct { const char* name; ScriptedHttp::Answer answer; } afterSignUp[] = {
        {"refused", {.body = "0"}},
        {"stalled", {.error = "Operation timed out after 30000 milliseconds"}},
    };
    for (const auto& c : afterSignUp) {
        SCOPED_TRACE(std::string("after a form sign-up, ") + c.name);
        Load();
        OpenSignUp();
        FillForm("pw");
        Http().Script(SignUpUrl("Inés", "O'Brien", "ines@example.com", "ines_r", "pw", false),
                      {.body = "Success: your account has been created."});
        Http().Script(SignInUrl("ines_r", "pw"), c.answer);
        // The sign-ups are compared as a difference, so requests from earlier cases do not count.
        const size_t signUpsBefore = RequestsStartingWith(SignUpPrefix());
        Press("SignUpPage/Form/CreateButton");
        Run(0.8);
        EXPECT_EQ(Util::GetAccountLogState(), 0);
        EXPECT_EQ(TextAt("SignUpPage/Form/ResponseMessage"), SignUpManager::CREATED_NOT_SIGNED_IN);
        EXPECT_FALSE(Shown("SignUpPage/AccountSuccessPrompt"));
        EXPECT_FALSE(Shown("FailedToCreateAccountPrompt"));
        EXPECT_EQ(RequestsStartingWith(SignUpPrefix()), signUpsBefore + 1);  // a refusal never makes a second account
    }
}

TEST_F(SignUpAndSocial, AnotherFacebookUserStartsFromAnEmptyProfile) {
    Load();
    auto* facebook = Get<FacebookLoginManager>("FbLoginManager");
    ASSERT_NE(facebook, nullptr);
    _accounts->DisplaySignInPage(true);
    Run(0.3);
    TestPlatform::Facebook().ScriptGraph(FacebookProfile("111", std::string("first@example.com")));
    facebook->FBLogin();
    Run(0.5);
    // With an e-mail in the profile, that is the user name.
    EXPECT_EQ(facebook->Username(), "first@example.com");
    EXPECT_TRUE(_accounts->isSigningInWithFacebook);

    // A missing e-mail does not erase the one held, as long as the id is still "111".
    TestPlatform::Facebook().ScriptGraph(FacebookProfile("111", std::nullopt));  // same user, no e-mail this time
    facebook->FBLogin();
    Run(0.5);
    EXPECT_EQ(facebook->Email(), "first@example.com");

    TestPlatform::Facebook().ScriptGraph(FacebookProfile("222", std::nullopt));  // someone else
    facebook->FBLogin();
    Run(0.5);
    EXPECT_EQ(facebook->Email(), "");
    EXPECT_EQ(facebook->Username(), "222");
    EXPECT_EQ(facebook->Password(), "222");
    EXPECT_EQ(RequestsStartingWith(SignInUrl("222", "222")), 1u);

    // A cancelled dialog signs nobody in, though the earlier Facebook session is still logged in.
    const size_t before = Http().Requests().size();
    // Only the dialog is cancelled here, so the log line and the unchanged request count show that
    // the attempt stops there.
    TestPlatform::Facebook().ScriptLogin(FacebookLoginResult::Cancelled());
    facebook->FBLogin();
    Run(0.5);
    EXPECT_TRUE(LogHas("User cancelled login"));
    EXPECT_EQ(Http().Requests().size(), before);
}

TEST_F(SignUpAndSocial, AppleValuesAreHeldForOneAppleUserOnly) {
    const PlatformKind previous = Platform::Kind();
    // Set before Load, so the scene starts up as on an iPhone and the Apple button is offered.
    Platform::SetKind(PlatformKind::IPhone);
    Load();
    AppleSignInManager* apple = AppleSignInManager::Instance();
    ASSERT_NE(apple, nullptr);
    ASSERT_TRUE(apple->IsSupported());
    _accounts->DisplaySignInPage(true);
    Run(0.3);
    EXPECT_TRUE(Find("SignInPage/Form/AppleLoginButton")->ActiveSelf());

    // The first authorisation brings name and e-mail. The e-mail becomes the user name and the
    // Apple identifier the password.
    apple->GetAppleCredentials({.user = "apple-1", .fullName = ApplePersonName{"Ana", "Dela Rosa"}, .email = "ana@example.com"});
    Run(0.3);
    EXPECT_EQ(RequestsStartingWith(SignInUrl("ana@example.com", "apple-1")), 1u);
    // The e-mail held for "apple-1" fills the gap, so the same URL is requested a second time.
    apple->GetAppleCredentials({.user = "apple-1"});  // later authorisations bring the identifier alone
    Run(0.3);
    EXPECT_EQ(RequestsStartingWith(SignInUrl("ana@example.com", "apple-1")), 2u);
    // Values held for the first user must not pass to this one, so the identifier stands in for
    // the missing e-mail.
    apple->GetAppleCredentials({.user = "apple-2"});  // another Apple ID in the same process
    Run(0.3);
    EXPECT_EQ(apple->email, "");
    EXPECT_EQ(apple->firstName, "");
    EXPECT_EQ(RequestsStartingWith(SignInUrl("apple-2", "apple-2")), 1u);

    const size_t before = Http().Requests().size();
    // A credential of another kind is ignored even though it carries a user value, whether it is
    // handed over directly or comes from the quick login below.
    apple->GetAppleCredentials({.kind = AppleCredentialKind::Other, .user = "x"});
    TestPlatform::AppleSignIn().ScriptQuickLogin(AppleCredential{.kind = AppleCredentialKind::Other});
    apple->AttemptQuickLogin();
    Run(0.3);
    EXPECT_EQ(Http().Requests().size(), before);  // nothing signs in without an Apple ID
    EXPECT_FALSE(LogMentions("apple-1"));
    // The platform kind is set for the whole process, so later tests need the old one back.
    Platform::SetKind(previous);
}

}  // namespace
}  // namespace velto::testing
