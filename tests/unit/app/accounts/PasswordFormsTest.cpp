// Changing and recovering the password.
#include "AccountsFixture.h"

namespace velto::testing {
namespace {

// The tests fill in the two password pages and check texts, prompts and the stored session after
// each scripted answer. An answer is scripted for one full URL, so the URL helpers also check what
// is sent: a parameter that is missing, out of order or encoded differently does not match.
// FillChange stops before the submit, which lets a test look at the page right after Press and
// again once frames have run.
class PasswordForms : public AccountsFixture {
protected:
    static std::string ChangeUrl(const std::string& token, const std::string& oldPw, const std::string& newPw) {
        return std::string(BASE) + "scripts/user_services/change_password.php?token=" + UrlEncode(token) +
               "&old_password=" + UrlEncode(oldPw) + "&new_password=" + UrlEncode(newPw);
    }
    static std::string ForgotUrl(const std::string& email) {
        return std::string(BASE) + "scripts/user_services/forgot_password.php?email=" + UrlEncode(email);
    }
    ChangePasswordManager* Change() const { return Get<ChangePasswordManager>("ChangePasswordPage"); }
    ForgotPasswordManager* Forgot() const { return Get<ForgotPasswordManager>("ForgotPasswordPage"); }
    void FillChange(const std::string& oldPw, const std::string& newPw, const std::string& confirmation) {
        _accounts->DisplayChangePasswordPage(true);
        Run(0.3);
        Type("ChangePasswordPage/OldPasswordField", oldPw);
        Type("ChangePasswordPage/NewPasswordField", newPw);
        Type("ChangePasswordPage/ConfirmPasswordField", confirmation);
    }
    // Both parts are needed: a request under way disables the button and changes its caption, and
    // the form is usable only when both are back.
    bool SubmitUsable(const std::string& page) const {
        return Get<Button>(page + "/SubmitButton")->Interactable() && TextAt(page + "/SubmitButton/SubmitButtonText") == "SUBMIT";
    }
};

TEST_F(PasswordForms, AChangeEndsTheSession) {
    Load();
    SignedIn("tok-1");
    Http().Script(ChangeUrl("tok-1", "old pw&1", "new+pw#2"), {.body = "Success"});
    FillChange("old pw&1", "new+pw#2", "new+pw#2");
    Press("ChangePasswordPage/SubmitButton");
    // No frame has run since Press, so the caption has to change within the press itself.
    EXPECT_EQ(TextAt("ChangePasswordPage/SubmitButton/SubmitButtonText"), "PLEASE WAIT...");
    Run(0.5);
    EXPECT_EQ(Util::CurrentTokenId(), "");
    EXPECT_EQ(Util::GetAccountLogState(), 0);
    EXPECT_TRUE(Change()->IsPromptOpen());
    EXPECT_TRUE(Shown("ChangePasswordPage/SuccessfullyChangedPrompt"));
    // Success empties the fields, while a refused change keeps what was typed.
    EXPECT_EQ(Field("ChangePasswordPage/NewPasswordField")->GetText(), "");
    // The user has to sign in again with the new password, and this flag lets that sign-in show
    // its success prompt.
    EXPECT_TRUE(AccountsManager::ShouldDisplayLoginPrompt());
    EXPECT_FALSE(LogMentions("old pw&1"));
    EXPECT_FALSE(LogMentions("new+pw#2"));

    _accounts->DisplayChangePasswordPage(false);  // closing the overlay closes its prompt too
    Run(0.5);
    EXPECT_FALSE(Change()->IsPromptOpen());
    EXPECT_FALSE(Find("ChangePasswordPage")->ActiveSelf());
}

TEST_F(PasswordForms, ARefusedOrFailedChangeKeepsTheSessionAndUnlocksTheForm) {
    // The backend's own refusal is shown word for word. Any other body in this table, even an
    // empty one, gives REFUSED, while an HTTP error or a time-out gives UNREACHABLE.
    const struct { const char* name; ScriptedHttp::Answer answer; const char* message; } cases[] = {
        {"old password refused", {.body = "Invalid old password."}, "Invalid old password."},
        {"other answer", {.body = "Something else"}, ChangePasswordManager::REFUSED},
        {"empty", {.body = ""}, ChangePasswordManager::REFUSED},
        {"HTTP 502", {.status = 502}, ChangePasswordManager::UNREACHABLE},
        {"stalled", {.error = "Operation timed out after 30000 milliseconds"}, ChangePasswordManager::UNREACHABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        SignedIn("tok-1");
        Http().Script(ChangeUrl("tok-1", "old", "new"), c.answer);
        FillChange("old", "new", "new");
        Press("ChangePasswordPage/SubmitButton");
        Run(0.5);
        EXPECT_EQ(TextAt("ChangePasswordPage/ResponseMessage"), c.message);
        EXPECT_EQ(Util::CurrentTokenId(), "tok-1");
        EXPECT_EQ(Util::GetAccountLogState(), 1);
        EXPECT_TRUE(SubmitUsable("ChangePasswordPage"));
        EXPECT_FALSE(Field("ChangePasswordPage/OldPasswordField")->ReadOnly());
        // The typed password stays, so the user can correct it and submit again.
        EXPECT_EQ(Field("ChangePasswordPage/OldPasswordField")->GetText(), "old");
        _accounts->DisplayChangePasswordPage(false);
        Run(0.5);
    }
}

TEST_F(PasswordForms, ChecksOnTheDeviceSendNothing) {
    Load();
    SignedIn("tok-1");
    // The two entries differ only in case, so the comparison has to be case-sensitive.
    FillChange("old", "NewPass", "newpass");
    Press("ChangePasswordPage/SubmitButton");
    EXPECT_EQ(TextAt("ChangePasswordPage/ResponseMessage"), ChangePasswordManager::MISMATCH);
    // The new passwords still differ here, so INCOMPLETE also shows that the check for empty
    // fields comes before the one for a mismatch.
    Type("ChangePasswordPage/OldPasswordField", "");
    Press("ChangePasswordPage/SubmitButton");
    EXPECT_EQ(TextAt("ChangePasswordPage/ResponseMessage"), ChangePasswordManager::INCOMPLETE);

    _accounts->DisplayForgotPasswordPage(true);
    Run(0.3);
    Press("ForgotPasswordPage/SubmitButton");
    EXPECT_EQ(TextAt("ForgotPasswordPage/ResponseMessage"), ForgotPasswordManager::NO_EMAIL);
    // Refused for want of an '@'; the test below gets "a@b" through.
    Type("ForgotPasswordPage/EmailField", "maria.example.com");
    Press("ForgotPasswordPage/SubmitButton");
    EXPECT_EQ(TextAt("ForgotPasswordPage/ResponseMessage"), ForgotPasswordManager::NOT_AN_EMAIL);
    // Frames run before the count, so a request sent late would be seen as well.
    Run(0.2);
    EXPECT_EQ(RequestsStartingWith(std::string(BASE) + "scripts/user_services/change_password.php"), 0u);
    EXPECT_EQ(RequestsStartingWith(std::string(BASE) + "scripts/user_services/forgot_password.php"), 0u);
}

TEST_F(PasswordForms, AFormClosedMidRequestIsUsableWhenItOpensAgain) {
    Load();
    // hold keeps the answer back until Release, which lets the page close while the request is
    // open.
    Http().Script(ForgotUrl("a@b"), {.body = "Success", .hold = true});
    _accounts->DisplayForgotPasswordPage(true);
    Run(0.3);
    Type("ForgotPasswordPage/EmailField", "a@b");
    Press("ForgotPasswordPage/SubmitButton");
    EXPECT_FALSE(Get<Button>("ForgotPasswordPage/SubmitButton")->Interactable());
    _accounts->DisplayForgotPasswordPage(false);
    Run(0.5);
    // The answer is a success and arrives after the page has closed, when it must no longer open
    // the prompt.
    Http().Release(ForgotUrl("a@b"));
    Run(0.2);
    EXPECT_FALSE(Forgot()->IsPromptOpen());  // the abandoned request had no effect
    _accounts->DisplayForgotPasswordPage(true);
    Run(0.3);
    EXPECT_TRUE(SubmitUsable("ForgotPasswordPage"));
    EXPECT_EQ(Field("ForgotPasswordPage/EmailField")->GetText(), "");

    // A second request to the same address now runs to its end, so the abandoned one blocks
    // nothing.
    Http().Script(ForgotUrl("a@b"), {.body = "Success"});
    Type("ForgotPasswordPage/EmailField", "a@b");
    Press("ForgotPasswordPage/SubmitButton");
    Run(0.5);
    EXPECT_TRUE(Forgot()->IsPromptOpen());
}

}  // namespace
}  // namespace velto::testing
