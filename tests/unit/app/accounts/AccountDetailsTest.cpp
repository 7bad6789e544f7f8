// The profile record, the session check it doubles as, saving and deletion.
#include "AccountsFixture.h"

namespace velto::testing {
namespace {

// Each test loads the scene, then signs in, then scripts or holds an answer before the step that
// sends the request. The transport keeps a list of what was asked, and that list is how a test
// learns which save address the form built.
class AccountDetails : public AccountsFixture {
protected:
    // Ends at the question mark, so it picks out update requests whatever their query, and a test
    // can append the query it expects and compare the whole address.
    static std::string UpdateUrlPrefix() { return std::string(BASE) + "scripts/user_services/update_user.php?"; }
    static std::string DeleteUrl(const std::string& user, const std::string& token) {
        return std::string(BASE) + "scripts/user_services/delete_account.php?username=" + UrlEncode(user) +
               "&token=" + UrlEncode(token);
    }
    AccountDetailsManager* Form() const { return Get<AccountDetailsManager>("AccountDetailsPage"); }
    // The 0.3 seconds are about 18 frames, which lets the page open before a test touches its
    // fields.
    void OpenDetails() {
        _accounts->DisplayAccountDetailsPage(true);
        Run(0.3);
    }
    // Searches from the newest request back, so in a table test it finds the current round's save
    // and not one from an earlier round. Searching for the prefix at position 0 only makes it a
    // starts-with test. The result is empty when no save was sent.
    std::string LastUpdateUrl() const {
        for (auto it = Http().Requests().rbegin(); it != Http().Requests().rend(); ++it)
            if (it->rfind(UpdateUrlPrefix(), 0) == 0) return *it;
        return {};
    }
};

TEST_F(AccountDetails, TheProfileFillsTheRecordAndTheMenu) {
    Load();
    // The name has a letter outside ASCII, so the checks below also show that it comes through the
    // JSON, the record and the menu unchanged.
    SignedIn("tok-1", Profile("jun.reyes", "Jün", 2));
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._fName, "Jün");
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._gender, 2);
    EXPECT_EQ(MenuName(), "Jün");
    _accounts->SignOut();
    EXPECT_EQ(MenuName(), AccountsManager::LOGIN_TEXT);
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._fName, "");
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._gender, 2);  // kept by a sign-out
}

TEST_F(AccountDetails, OnlyAnEmptyUserListMeansTheSessionEnded) {
    const struct { const char* name; ScriptedHttp::Answer answer; bool signedOut; } cases[] = {
        {"empty list", {.body = R"({"User":[]})"}, true},
        {"no User key", {.body = R"({"error":"database busy"})"}, false},
        {"HTML error page", {.body = "<html><body>502</body></html>"}, false},
        {"cut-off JSON", {.body = R"({"User":[{"username":"jun)"}, false},
        {"HTTP 500", {.status = 500}, false},
        {"transport", {.error = "Couldn't connect to server"}, false},
    };
    // Every round first loads a good profile and only then gets the answer under test, so a name
    // that is still "Jun" afterwards shows that the bad answer did not overwrite the record.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        SignedIn("tok-1", Profile("jun.reyes", "Jun"));
        // This address has already answered once with the good profile inside SignedIn; the next
        // request gets the case's answer instead.
        Http().Script(DetailsUrl("tok-1"), c.answer);
        _accounts->GetCurrentAccountDetails();
        Run(0.2);
        EXPECT_EQ(Util::GetAccountLogState(), c.signedOut ? 0 : 1);
        EXPECT_EQ(Util::CurrentTokenId(), c.signedOut ? "" : "tok-1");
        EXPECT_EQ(Shown("MultiLoginPrompt"), c.signedOut);
        if (!c.signedOut) {
            EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._fName, "Jun");  // the last record stays
        }
        // Hides the prompt that the empty list opened, so that nothing of it is left when the next
        // round checks for it.
        Find("MultiLoginPrompt")->SetActive(false);
    }
}

TEST_F(AccountDetails, AnAnswerAboutAnEarlierSessionIsDropped) {
    Load();
    SignedIn("tok-old");
    // An empty list is the one answer that ends a session, so it is the strongest one to send
    // late: if it were taken for the new session, the user would be signed out.
    Http().Script(DetailsUrl("tok-old"), {.body = R"({"User":[]})", .hold = true});
    _accounts->GetCurrentAccountDetails();
    // The request has to leave while tok-old is still stored; changing the token before this would
    // ask about tok-new and leave nothing held to release.
    Run(0.1);
    Util::SetCurrentTokenId("tok-new");  // signed in again meanwhile
    Http().Release(DetailsUrl("tok-old"));
    Run(0.2);
    EXPECT_EQ(Util::GetAccountLogState(), 1);
    EXPECT_FALSE(Shown("MultiLoginPrompt"));
}

// On a slow backend the overlay can open before the first profile answer: the fields fill in when it comes,
// but never over what the user is editing.
TEST_F(AccountDetails, AProfileThatArrivesWhileTheOverlayIsOpenFillsIt) {
    Load();
    SignedIn("tok-1");
    // SignedIn was called without a profile, so the record is still empty when the page opens, and
    // the user name field is checked to be empty before the answer is released.
    Http().Script(DetailsUrl("tok-1"), {.body = Profile("jun.reyes", "Jun"), .hold = true});
    _accounts->GetCurrentAccountDetails();
    OpenDetails();
    EXPECT_EQ(Field("AccountDetailsPage/Form/UsernameField")->GetText(), "");
    Http().Release(DetailsUrl("tok-1"));
    Run(0.1);
    EXPECT_EQ(Field("AccountDetailsPage/Form/UsernameField")->GetText(), "jun.reyes");
    EXPECT_EQ(Field("AccountDetailsPage/Form/FNameField")->GetText(), "Jun");

    // The same method starts an edit and ends it: called while viewing, as here, it unlocks the
    // fields, and called while editing it tries to save. From here on an arriving profile must
    // leave the fields alone.
    Form()->SaveOrEditAccountDetails();
    Type("AccountDetailsPage/Form/FNameField", "Typed");
    Http().Script(DetailsUrl("tok-1"), {.body = Profile("jun.reyes", "Newer")});
    _accounts->GetCurrentAccountDetails();
    Run(0.1);
    EXPECT_EQ(Field("AccountDetailsPage/Form/FNameField")->GetText(), "Typed");
}

TEST_F(AccountDetails, ASaveSendsTheFieldsAndTheGenderBack) {
    Load();
    SignedIn("tok-1", Profile("jun.reyes", "Jun", 2));
    OpenDetails();
    Form()->SaveOrEditAccountDetails();
    EXPECT_TRUE(Form()->InEditMode());
    EXPECT_EQ(TextAt("AccountDetailsPage/Form/SaveOrEditButton/SaveOrEditText"), "SAVE");
    EXPECT_FALSE(Field("AccountDetailsPage/Form/FNameField")->ReadOnly());
    EXPECT_TRUE(Field("AccountDetailsPage/Form/UsernameField")->ReadOnly());
    // An unescaped ampersand would start a new parameter and an unescaped hash would end the
    // query, so this name reaches the backend whole only if it is encoded.
    Type("AccountDetailsPage/Form/FNameField", "Jun & Co #1");
    // The save address is not known before the form builds it, so it cannot be scripted ahead.
    // Requests without a script are held instead; the test reads the address from the request list
    // and then releases it with an answer.
    Http().HoldUnscripted(true);
    Form()->SaveOrEditAccountDetails();
    Run(0.1);
    const std::string url = LastUpdateUrl();
    // Compares the whole query, so the order of the parameters counts too. The test changes only
    // the first name: the other values, gender 2 among them, must go back as the profile gave
    // them.
    EXPECT_EQ(url, UpdateUrlPrefix() + "token=tok-1&fname=" + UrlEncode("Jun & Co #1") +
                       "&lname=Reyes&email=a%40example.com&uname=jun.reyes&mobile=0917&gender=2");
    // Edit mode ends when the save is sent, not when it is answered: the request is still held
    // here.
    EXPECT_FALSE(Form()->InEditMode());
    Http().Release(url, ScriptedHttp::Answer{.body = "Success"});
    Run(0.2);
    EXPECT_EQ(TextAt("AccountDetailsPage/Form/Response"), AccountDetailsManager::SAVED);
    // The record and the menu take the typed name after the backend's Success, without a new
    // profile being scripted.
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._fName, "Jun & Co #1");
    EXPECT_EQ(MenuName(), "Jun & Co #1");
}

TEST_F(AccountDetails, ARefusedOrFailedSaveSaysSoAndPutsTheRecordBack) {
    // Only the plain refusal about the session is shown in the backend's own words; the other
    // answers give the general message. "Unsuccessful" holds the letters of success but not the
    // word with its capital S, and the HTML page is not shown although it contains Invalid.
    const struct { const char* name; ScriptedHttp::Answer answer; const char* message; } cases[] = {
        {"worded refusal", {.body = "Invalid session. Please sign in again."}, "Invalid session. Please sign in again."},
        {"other refusal", {.body = "Username is already taken."}, AccountDetailsManager::SAVE_FAILED},
        {"empty", {.body = ""}, AccountDetailsManager::SAVE_FAILED},
        {"Unsuccessful", {.body = "Unsuccessful"}, AccountDetailsManager::SAVE_FAILED},
        {"HTML page naming Invalid", {.body = "<html>Invalid request</html>"}, AccountDetailsManager::SAVE_FAILED},
        {"transport", {.error = "Couldn't connect to server"}, AccountDetailsManager::SAVE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        SignedIn("tok-1", Profile("jun.reyes", "Jun"));
        OpenDetails();
        Form()->SaveOrEditAccountDetails();
        Type("AccountDetailsPage/Form/FNameField", "Changed");
        Http().HoldUnscripted(true);
        Form()->SaveOrEditAccountDetails();
        Run(0.1);
        Http().Release(LastUpdateUrl(), c.answer);
        Run(0.2);
        EXPECT_EQ(TextAt("AccountDetailsPage/Form/Response"), c.message);
        // The field held "Changed" when the save went out; after the refusal it shows the record's
        // value again, so the page does not display something that was never stored.
        EXPECT_EQ(Field("AccountDetailsPage/Form/FNameField")->GetText(), "Jun");
        EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._fName, "Jun");
        EXPECT_EQ(Util::CurrentTokenId(), "tok-1");  // a failed save leaves the session
        // The transport is shared by all rounds, so holding is switched off before the next one
        // loads its scene.
        Http().HoldUnscripted(false);
    }
}

// On a slow backend a second edit while the first save is under way would be dropped without a word and the
// first answer would then call the second edit saved.
TEST_F(AccountDetails, NoSecondEditWhileASaveIsUnderWay) {
    Load();
    SignedIn("tok-1", Profile("jun.reyes", "Jun"));
    OpenDetails();
    Form()->SaveOrEditAccountDetails();
    Type("AccountDetailsPage/Form/FNameField", "First");
    Http().HoldUnscripted(true);
    Form()->SaveOrEditAccountDetails();
    Run(0.1);
    const std::string first = LastUpdateUrl();
    // Stops here if no save was sent, since there would be no address to release further down.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(TextAt("AccountDetailsPage/Form/Response"), AccountDetailsManager::SAVING);

    // Goes through the button, as a tap does, while the first save is still held. The tap must
    // neither start an edit nor unlock the fields.
    Press("AccountDetailsPage/Form/SaveOrEditButton");  // the user taps EDIT again
    EXPECT_FALSE(Form()->InEditMode());
    EXPECT_TRUE(Field("AccountDetailsPage/Form/FNameField")->ReadOnly());

    // Closed and opened again meanwhile: the fields show the record, then the saved values once they are saved.
    _accounts->DisplayAccountDetailsPage(false);
    // Lets the page finish closing before it is opened again, so that the answer below reaches a
    // page that was reopened after the save was sent.
    Run(0.4);
    OpenDetails();
    Http().Release(first, ScriptedHttp::Answer{.body = "Success"});
    Run(0.2);
    EXPECT_EQ(TextAt("AccountDetailsPage/Form/Response"), AccountDetailsManager::SAVED);
    EXPECT_EQ(Field("AccountDetailsPage/Form/FNameField")->GetText(), "First");
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._fName, "First");
    Form()->SaveOrEditAccountDetails();
    EXPECT_TRUE(Form()->InEditMode());  // usable again once the answer came
}

TEST_F(AccountDetails, EditingRulesBeforeAnySaveIsSent) {
    Load();
    SignedIn("tok-1", Profile("jun", "Jun"));  // a user name of 3 letters
    OpenDetails();
    // The first call starts the edit and the second finds the fields equal to the record, so it
    // only goes back to viewing.
    Form()->SaveOrEditAccountDetails();
    Form()->SaveOrEditAccountDetails();  // nothing changed: back to viewing, nothing sent
    EXPECT_FALSE(Form()->InEditMode());
    EXPECT_EQ(RequestsStartingWith(UpdateUrlPrefix()), 0u);

    Form()->SaveOrEditAccountDetails();
    // An empty field stops the save with a message and keeps edit mode on, so the user can fill it
    // in and try again without starting over.
    Type("AccountDetailsPage/Form/MobileField", "");
    Form()->SaveOrEditAccountDetails();
    EXPECT_EQ(TextAt("AccountDetailsPage/Form/Response"), AccountDetailsManager::INCOMPLETE);
    EXPECT_TRUE(Form()->InEditMode());

    Type("AccountDetailsPage/Form/MobileField", "0918");
    Form()->SaveOrEditAccountDetails();  // the short user name was not changed, so it does not block the save
    Run(0.1);
    // Exactly one request in the whole test: neither the unchanged form nor the incomplete one
    // sent anything.
    EXPECT_EQ(RequestsStartingWith(UpdateUrlPrefix()), 1u);
}

// The fields hold at most 120 characters; a record with longer values (the backend keeps up to 512 bytes) must
// not be saved back cut short, least of all its user name, which the overlay never lets the user change.
TEST_F(AccountDetails, ASaveNeverCutsWhatTheFieldsCannotHold) {
    // All three values exceed the 120 characters of a field: the last name has 151 characters (152
    // bytes, as ñ takes two in UTF-8), the email 152 and the user name 131.
    const std::string longName = std::string(150, 'n') + "ñ";
    const std::string longEmail = std::string(140, 'e') + "@example.com";
    const std::string longUser = "u" + std::string(130, 's');
    Load();
    // Written out by hand because Profile() fixes the last name and the email.
    SignedIn("tok-1", R"({"User":[{"username":")" + longUser + R"(","firstname":"Jun","lastname":")" + longName +
                          R"(","email":")" + longEmail + R"(","mobile":"0917","gender":1}]})");
    ASSERT_EQ(_accounts->CurrentAccountDetailsInfo()._lName, longName);
    OpenDetails();
    Form()->SaveOrEditAccountDetails();
    // Only the mobile number is edited. The long values must therefore come from the record, not
    // from the fields, which could give back no more than their first 120 characters.
    Type("AccountDetailsPage/Form/MobileField", "0918");
    Http().HoldUnscripted(true);
    Form()->SaveOrEditAccountDetails();
    Run(0.1);
    EXPECT_EQ(LastUpdateUrl(), UpdateUrlPrefix() + "token=tok-1&fname=Jun&lname=" + UrlEncode(longName) + "&email=" +
                                   UrlEncode(longEmail) + "&uname=" + UrlEncode(longUser) + "&mobile=0918&gender=1");
    Http().Release(LastUpdateUrl(), ScriptedHttp::Answer{.body = "Success"});
    Run(0.2);
    // The record must keep the full values after the save as well, or the next save would send
    // them cut.
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._lName, longName);
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._username, longUser);
    EXPECT_EQ(_accounts->CurrentAccountDetailsInfo()._mobile, "0918");
}

TEST_F(AccountDetails, OnlyARealDeletionAnswerSignsOut) {
    const struct { const char* name; ScriptedHttp::Answer answer; bool deleted; } cases[] = {
        {"1", {.body = "1"}, true},
        {"0", {.body = "0"}, false},
        {"empty", {.body = ""}, false},
        {"HTML page served with 200", {.body = "<!DOCTYPE html><html></html>"}, false},
        {"HTTP 500", {.status = 500}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        SignedIn("tok-1", Profile("jun.reyes", "Jun"));
        OpenDetails();
        // Deletion takes two presses: this one only opens the question, and the request goes out
        // when the confirm button on that card is pressed. The answer is scripted between the two.
        Press("AccountDetailsPage/Form/DeleteAccountButton");
        ASSERT_TRUE(Shown("DeleteAccountPermission"));
        Http().Script(DeleteUrl("jun.reyes", "tok-1"), c.answer);
        Press("DeleteAccountPermission/Card/ConfirmButton");
        Run(0.3);
        // The question closes and the result prompt opens in every case; only its text, the
        // session and the details page depend on the answer.
        EXPECT_FALSE(Shown("DeleteAccountPermission"));
        EXPECT_TRUE(Shown("DeleteAccountPrompt"));
        EXPECT_EQ(TextAt("DeleteAccountPrompt/Card/DeleteAccountText"),
                  c.deleted ? AccountsManager::DELETION_DONE : AccountsManager::DELETION_FAILED);
        EXPECT_EQ(Util::GetAccountLogState(), c.deleted ? 0 : 1);
        // After a failed deletion the user is still signed in and stays on the details page; a
        // real deletion closes it.
        EXPECT_EQ(_accounts->IsAccountDetailsPageOpen(), !c.deleted);
        Find("DeleteAccountPrompt")->SetActive(false);
    }
}

}  // namespace
}  // namespace velto::testing
