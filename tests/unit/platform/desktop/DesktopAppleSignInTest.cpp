#include "engine/platform/desktop/DesktopAppleSignIn.h"

#include "tests/unit/platform/desktop/ConsentSheetFixture.h"

namespace velto::test {
namespace {

// Must equal the address the kit requests, since the scripted answer is registered under it.
const std::string kAppleProfiles = std::string(ConsentSheetFixture::BASE) + "apple/profiles.json";
// The private-email flag is a string, not a boolean. Paolo's "true" is what adds "(Hide My Email)"
// to his caption, while Ana's "false" leaves hers plain.
const char* const kAppleUsers = R"({"profiles":[
    {"profile":"ana","user":"001842.7c4e.1204","given_name":"Ana","family_name":"Dela Rosa",
     "email":"ana.delarosa@example.com","is_private_email":"false"},
    {"profile":"paolo","user":"001842.b83f.1204","given_name":"Paolo","family_name":"Lim",
     "email":"k4x9b2m7qp@privaterelay.appleid.com","is_private_email":"true"}]})";

// What one sign-in gave: the credential or the error, as the app's callbacks saw it.
struct AppleOutcome {
    // The callbacks below fill one of the two and leave the other empty, so a test can tell
    // success from failure by which is set.
    std::optional<AppleCredential> credential;
    std::optional<AppleSignInError> error;
};

class DesktopAppleSignInTest : public ConsentSheetFixture {
protected:
    // The platform kind is set before the client is created, because CreateClient gives null on a
    // kind without this sign-in, as the last test shows for Android. The base fixture's destructor
    // puts the kind back to Desktop.
    DesktopAppleSignInTest() {
        Platform::SetKind(PlatformKind::IPhone);
        Platform::Provide<AppleSignIn>(std::make_unique<DesktopAppleSignIn>(BASE));
        client = Platform::AppleSignIn().CreateClient();
        Http().Script(kAppleProfiles, {.body = kAppleUsers});
    }

    AppleSignInClient::SuccessCallback OnSuccess() {
        return [this](AppleCredential c) { outcomes.push_back({c, std::nullopt}); };
    }
    AppleSignInClient::ErrorCallback OnError() {
        return [this](AppleSignInError e) { outcomes.push_back({std::nullopt, e}); };
    }
    void Login(bool fullName = true, bool email = true) {
        client->LoginWithAppleId(AppleLoginArgs{.fullName = fullName, .email = email}, OnSuccess(), OnError());
    }
    // Frames with the client pumped, as the app's manager does every frame.
    void Pumped(int count = 3) {
        // Step comes before Update, so an answer that becomes ready in a frame reaches the
        // callbacks in that same round.
        for (int k = 0; k < count; ++k) {
            engine.Step(1 / 60.0);
            client->Update();
        }
    }
    // Signs in through the sheet as the user with this caption and gives the credential.
    AppleCredential SignInAs(const std::string& caption, bool fullName = true, bool email = true) {
        // Clears earlier outcomes so that exactly one is expected below, which also catches a
        // callback that fires twice.
        outcomes.clear();
        Login(fullName, email);
        Pumped();
        EXPECT_TRUE(Tap("SignInWithApple", caption)) << caption;
        Pumped();
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and an empty credential lets the caller go on.
        if (outcomes.size() != 1 || !outcomes[0].credential) {
            ADD_FAILURE() << "no credential for " << caption;
            return {};
        }
        return *outcomes[0].credential;
    }

    // Destroyed before the base fixture's engine and platform scope, because members of the
    // derived class go first.
    std::unique_ptr<AppleSignInClient> client;
    std::vector<AppleOutcome> outcomes;
};

TEST_F(DesktopAppleSignInTest, TheNameAndEmailComeWithTheFirstAuthorisationOnly) {
    ASSERT_NE(client, nullptr);
    Login();
    Pumped();
    EXPECT_EQ(
        Buttons("SignInWithApple"),
        (std::vector<std::string>{"Continue as Ana Dela Rosa", "Continue as Paolo Lim (Hide My Email)", "Cancel"}));
    EXPECT_EQ(Message("SignInWithApple"), "Velto asks for your name and e-mail address.");
    ASSERT_TRUE(Tap("SignInWithApple", "Continue as Ana Dela Rosa"));
    engine.Step(1 / 60.0);
    // Tap has already stepped the engine twice and the line above once more, so three frames have
    // passed without an Update and nothing has been delivered.
    EXPECT_TRUE(outcomes.empty());  // answers wait for the app to pump the client
    client->Update();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].credential);
    const AppleCredential first = *outcomes[0].credential;
    EXPECT_EQ(first.kind, AppleCredentialKind::AppleId);
    EXPECT_EQ(first.user, "001842.7c4e.1204");
    ASSERT_TRUE(first.fullName);
    EXPECT_EQ(first.fullName->givenName, "Ana");
    EXPECT_EQ(first.fullName->familyName, "Dela Rosa");
    EXPECT_EQ(first.email, "ana.delarosa@example.com");
    EXPECT_EQ(Sheet("SignInWithApple"), nullptr);

    // The same user signs in again and both name and e-mail are requested, yet the identifier
    // comes alone.
    const AppleCredential second = SignInAs("Continue as Ana Dela Rosa");
    EXPECT_EQ(second.user, "001842.7c4e.1204");
    EXPECT_FALSE(second.fullName);
    EXPECT_EQ(second.email, "");

    // The installation remembers it: a new client (the app started again) gets the identifier alone too.
    client = Platform::AppleSignIn().CreateClient();
    const AppleCredential later = SignInAs("Continue as Ana Dela Rosa");
    EXPECT_FALSE(later.fullName);
    EXPECT_EQ(later.email, "");

    // Neither the stored authorisations nor the log hold the identifier or the e-mail.
    const auto stored =
        Platform::Files().ReadAll(Platform::Files().PersistentDataFolder() + "/" + DesktopAppleSignIn::AUTHORISED_FILE);
    ASSERT_TRUE(stored);
    // The file identifies the user by the short profile key, "ana", rather than by the Apple
    // identifier.
    EXPECT_NE(stored->find("ana"), std::string::npos);
    EXPECT_EQ(stored->find("001842"), std::string::npos);
    EXPECT_TRUE(Logged("Sign in with Apple: signed in"));
    for (const std::string& line : log)
        for (const char* secret : {"001842", "delarosa"}) EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(DesktopAppleSignInTest, OnlyWhatWasAskedForIsSharedAndOnlyTheFirstTime) {
    // Arguments are full name, then e-mail: this first authorisation asks for the name alone.
    const AppleCredential nameOnly = SignInAs("Continue as Paolo Lim (Hide My Email)", true, false);
    ASSERT_TRUE(nameOnly.fullName);
    EXPECT_EQ(nameOnly.fullName->givenName, "Paolo");
    EXPECT_EQ(nameOnly.email, "");
    // The e-mail is requested for the first time here but is still withheld, because what counts
    // is the user's first authorisation, not the first request for each field.
    const AppleCredential askedLater = SignInAs("Continue as Paolo Lim (Hide My Email)", true, true);
    EXPECT_FALSE(askedLater.fullName);
    EXPECT_EQ(askedLater.email, "");
    // Another user still authorises for the first time.
    EXPECT_EQ(SignInAs("Continue as Ana Dela Rosa", false, true).email, "ana.delarosa@example.com");
}

TEST_F(DesktopAppleSignInTest, CancelAndUnusableUserListsEndInAuthorisationErrors) {
    Login();
    Pumped();
    ASSERT_TRUE(Tap("SignInWithApple", "Cancel"));
    Pumped();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].error);
    EXPECT_EQ(outcomes[0].error->code, AppleAuthorizationErrorCode::Canceled);
    EXPECT_EQ(outcomes[0].error->Code(), 1001);
    EXPECT_TRUE(Logged("Sign in with Apple: cancelled"));

    // In order: an HTTP error, a transport error, an empty body, JSON that is cut short, and valid
    // JSON whose entries must both be rejected. There "ana" has no user identifier and "x/y" has a
    // slash in its profile key; accepting either would put a user's button on the sheet instead of
    // the lone OK.
    const ScriptedHttp::Answer unusable[] = {
        {.body = "Not Found", .status = 404},
        {.error = "Operation timed out"},
        {.body = ""},
        {.body = "{\"profiles\":"},
        {.body =
             R"({"profiles":[{"profile":"ana","given_name":"Ana"},{"profile":"x/y","user":"1","given_name":"X"}]})"},
    };
    for (const ScriptedHttp::Answer& answer : unusable) {
        outcomes.clear();
        // Replaces the good list scripted by the constructor, so each round fetches its own bad
        // answer.
        Http().Script(kAppleProfiles, answer);
        Login();
        Pumped();
        EXPECT_EQ(Message("SignInWithApple"), DesktopAppleSignIn::CANNOT_REACH) << answer.body << answer.error;
        EXPECT_EQ(Buttons("SignInWithApple"), std::vector<std::string>{"OK"});
        ASSERT_TRUE(Tap("SignInWithApple", "OK"));
        Pumped();
        ASSERT_EQ(outcomes.size(), 1u);
        ASSERT_TRUE(outcomes[0].error);
        // Closing the message with OK reports Failed, not Canceled: the code tells a broken list
        // from a user who backed out.
        EXPECT_EQ(outcomes[0].error->code, AppleAuthorizationErrorCode::Failed) << answer.body << answer.error;
        EXPECT_EQ(Sheet("SignInWithApple"), nullptr);
    }
}

TEST_F(DesktopAppleSignInTest, QuickLoginOffersOnlyUsersWhoAuthorisedTheApp) {
    // With no stored authorisation the quick login ends in an error without opening a sheet or
    // fetching the user list.
    client->QuickLogin({}, OnSuccess(), OnError());
    Pumped();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].error);
    EXPECT_EQ(outcomes[0].error->code, AppleAuthorizationErrorCode::Unknown);
    EXPECT_EQ(Sheet("SignInWithApple"), nullptr);
    EXPECT_TRUE(Http().Requests().empty());

    SignInAs("Continue as Ana Dela Rosa");
    outcomes.clear();
    client->QuickLogin({}, OnSuccess(), OnError());
    Pumped();
    // Paolo is in the fetched list too, but he has not authorised the app and so gets no button.
    EXPECT_EQ(Buttons("SignInWithApple"), (std::vector<std::string>{"Continue as Ana Dela Rosa", "Cancel"}));
    ASSERT_TRUE(Tap("SignInWithApple", "Continue as Ana Dela Rosa"));
    Pumped();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].credential);
    EXPECT_EQ(outcomes[0].credential->user, "001842.7c4e.1204");
    EXPECT_FALSE(outcomes[0].credential->fullName);
}

TEST_F(DesktopAppleSignInTest, AnUnreadableAuthorisationFileCountsAsNoneAndASecondRequestIsRefused) {
    // Written after the constructor has made the client and still noticed, so the file is read no
    // earlier than the sign-in. Its content is JSON cut short.
    ASSERT_TRUE(Platform::Files().WriteAll(
        Platform::Files().PersistentDataFolder() + "/" + DesktopAppleSignIn::AUTHORISED_FILE, "{\"authorised\":"));
    Login();
    Login();  // while the first one's sheet is open
    Pumped();
    // The one outcome so far belongs to the second call. The first is still waiting for a tap, and
    // its callback fires further down.
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].error);
    EXPECT_EQ(outcomes[0].error->code, AppleAuthorizationErrorCode::NotHandled);
    // Without this the count below would include the refusal and be 2.
    outcomes.clear();
    ASSERT_TRUE(Tap("SignInWithApple", "Continue as Ana Dela Rosa"));
    Pumped();
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_TRUE(outcomes[0].credential);
    EXPECT_TRUE(outcomes[0].credential->fullName);  // a first authorisation again
    EXPECT_TRUE(Logged("stored authorisations are unreadable"));
}

TEST_F(DesktopAppleSignInTest, AClientThatGoesTakesItsSheet) {
    Login();
    Pumped();
    ASSERT_NE(Sheet("SignInWithApple"), nullptr);
    // Destroying the client while its sheet is open must also remove the sheet; the overlay layer
    // is empty after one more frame.
    client.reset();
    engine.Step(1 / 60.0);
    EXPECT_EQ(SystemOverlay::Layer().ChildCount(), 0u);
    Platform::SetKind(PlatformKind::Android);
    EXPECT_EQ(Platform::AppleSignIn().CreateClient(), nullptr);
}

}  // namespace
}  // namespace velto::test
