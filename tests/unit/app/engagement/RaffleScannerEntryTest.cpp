// The menu's scanner entry: signed out it asks for a sign-in, with profile fields missing it lists them over
// the account details overlay, a profile not yet fetched is fetched and decided on arrival, and a complete
// profile goes to the scanner.

#include <gmock/gmock.h>

#include "app/engagement/QRCodeEntry.h"
#include "app/engagement/QRCodeManager.h"
#include "app/platform/Util.h"
#include "app/shell/PageHooks.h"
#include "tests/unit/app/engagement/RaffleTestBase.h"

namespace velto::testing {
namespace {

using ::testing::HasSubstr;

// The account overlays as the scanner entry sees them.
class FakeAccounts final : public Component, public AccountHooks, public AccountDetailsHooks {
public:
    // The defaults describe a fetched, complete profile, so a test changes just the part it is
    // about.
    bool loaded = true;
    std::string firstName = "Ana", lastName = "Dela Rosa", mobile = "09171234567";
    int detailsRequests = 0;
    int signInOpened = 0;
    int detailsPageOpened = 0;
    int loginPromptCleared = 0;

    // No overlay ever reports itself open, so the entry's decisions rest on the log state and the
    // profile.
    bool IsSignInPageOpen() const override { return false; }
    bool IsSignUpPageOpen() const override { return false; }
    bool IsAccountDetailsPageOpen() const override { return false; }
    bool IsForgotPasswordPageOpen() const override { return false; }
    bool IsChangePasswordPageOpen() const override { return false; }
    // Counts openings; a call that closes the page leaves the number alone.
    void DisplaySignInPage(bool state) override { signInOpened += state ? 1 : 0; }
    void DisplaySignUpPage(bool) override {}
    void DisplayAccountDetailsPage(bool state) override { detailsPageOpened += state ? 1 : 0; }
    void DisplayForgotPasswordPage(bool) override {}
    void DisplayChangePasswordPage(bool) override {}
    void UpdateMenuOverlay() override {}
    // Notes the request but delivers nothing. The test decides when the profile arrives by setting
    // the fields and loaded.
    void GetCurrentAccountDetails() override { ++detailsRequests; }

    bool AccountDetailsLoaded() const override { return loaded; }
    std::string AccountFirstName() const override { return firstName; }
    std::string AccountLastName() const override { return lastName; }
    std::string AccountMobile() const override { return mobile; }
    // Counts the calls that switch the prompt off, so 1 means the entry asked once for the next
    // sign-in to skip it.
    void ShowLoginPromptOnNextSignIn(bool state) override { loginPromptCleared += state ? 0 : 1; }

    VELTO_COMPONENT(FakeAccounts, Component);
};

class RaffleScannerEntryTest : public RaffleTestBase {
protected:
    void SetUp() override {
        RaffleTestBase::SetUp();
        WriteScene("Entry", "", R"({"prefab": "engagement/QRCodeEntry", "name": "QRCodeEntry"})");
        // The scanner scene needs to exist for the load to succeed, but its content does not
        // matter: a single marker node is enough.
        std::ofstream(_folder / "assets" / "scenes" / "Scanner.json")
            << R"({"roots": [{"name": "ScannerMarker"}]})";
        LoadScene("Entry");
        _entry = Canvas()->Find("QRCodeEntry")->GetComponent<QRCodeEntry>();
        ASSERT_NE(_entry, nullptr);
    }

    // Left to each test instead of SetUp, because one of them needs a scene with no account
    // overlays.
    FakeAccounts* AddAccounts() { return Canvas()->CreateChild("Accounts")->AddComponent<FakeAccounts>(); }

    Node* QrPrompt() const { return Canvas()->Find("QRCodeEntry/QrPrompt"); }
    Node* DetailPrompt() const { return Canvas()->Find("QRCodeEntry/QrIncDetailPrompt"); }
    std::string DetailText() const {
        return Canvas()->Find("QRCodeEntry/QrIncDetailPrompt/Card/QrIncDetailTxt")->GetComponent<Text>()->GetText();
    }
    bool ScannerLoaded() const { return _engine->Scenes().ActiveScene().Name() == "Scanner"; }

    QRCodeEntry* _entry = nullptr;
};

TEST_F(RaffleScannerEntryTest, SignedOutAsksForASignInAndLoadsNothing) {
    FakeAccounts* accounts = AddAccounts();
    _entry->OpenQRCPage();
    // Long enough for the prompt to unfold to its full scale, which is checked below.
    Step(0.3);
    ASSERT_TRUE(QrPrompt()->ActiveSelf());
    EXPECT_FLOAT_EQ(QrPrompt()->Transform().LocalScale().x, 1);
    // The same 3 s in which a complete profile reaches the scanner, so still being in the entry
    // scene means the tap did not start a load.
    Step(3);
    EXPECT_FALSE(ScannerLoaded());
    EXPECT_EQ(accounts->detailsRequests, 0);

    _entry->SignInFromQRPrompt();
    Step(0.3);
    EXPECT_EQ(accounts->signInOpened, 1);
    EXPECT_TRUE(QrPrompt()->ActiveSelf()) << "closing leaves it active, folded to nothing";
    EXPECT_FLOAT_EQ(QrPrompt()->Transform().LocalScale().x, 0);
}

TEST_F(RaffleScannerEntryTest, MissingProfileFieldsAreListedInOrderOverTheDetailsOverlay) {
    const std::string heading = "Please fill up the following field(s) to participate:";
    const std::string first = "\n<color=red>* First Name</color>", last = "\n<color=red>* Last Name</color>",
                      mobile = "\n<color=red>* Mobile Number</color>";
    // A field counts as missing when it is empty; its form is not judged, so the short number 0917
    // passes. In the second case the name between the two gaps is filled, and the list skips it
    // without leaving a blank line.
    const struct {
        const char *firstName, *lastName, *mobile;
        std::string text;
    } cases[] = {
        {"Ana", "", "0917", heading + last},
        {"", "Dela Rosa", "", heading + first + mobile},
        {"", "", "", heading + first + last + mobile},
        {"Ana", "Dela Rosa", "", heading + mobile},
    };
    Util::SetAccountLogState(1);
    FakeAccounts* accounts = AddAccounts();
    // Total of overlay openings expected so far: each tap adds exactly one, ending at four.
    int opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The text is checked twice, straight from the function and then as the prompt shows it
        // for the same profile.
        EXPECT_EQ(QRCodeEntry::MissingDetailsText(c.firstName, c.lastName, c.mobile), c.text);
        accounts->firstName = c.firstName;
        accounts->lastName = c.lastName;
        accounts->mobile = c.mobile;
        _entry->OpenQRCPage();
        Step(0.1);
        EXPECT_TRUE(DetailPrompt()->ActiveSelf());
        EXPECT_EQ(DetailText(), c.text);
        EXPECT_EQ(accounts->detailsPageOpened, ++opened);
        // Closed again so that an active prompt in the next round is the work of that round's tap.
        _entry->HideIncDetailPrompt();
    }
    Step(3);
    EXPECT_FALSE(ScannerLoaded());
    EXPECT_EQ(accounts->loginPromptCleared, 0);
    // With nothing missing the text is empty, without even the heading.
    EXPECT_EQ(QRCodeEntry::MissingDetailsText("Ana", "Dela Rosa", "0917"), "");
}

TEST_F(RaffleScannerEntryTest, ACompleteProfileGoesToTheScannerAndSkipsTheNextSignInPrompt) {
    Util::SetAccountLogState(1);
    FakeAccounts* accounts = AddAccounts();
    _entry->OpenQRCPage();
    // Already true before any time is stepped: the decision is made inside the tap, and the scene
    // change follows later.
    EXPECT_EQ(accounts->loginPromptCleared, 1);
    EXPECT_FALSE(DetailPrompt()->ActiveSelf());
    Step(3);
    EXPECT_TRUE(ScannerLoaded());
}

TEST_F(RaffleScannerEntryTest, AProfileNotYetFetchedIsFetchedAndDecidedWhenItArrives) {
    Util::SetAccountLogState(1);
    FakeAccounts* accounts = AddAccounts();
    // The flag is what separates this from a profile with three empty fields, which would
    // otherwise be listed as missing.
    accounts->loaded = false;
    accounts->firstName = accounts->lastName = accounts->mobile = "";  // the empty record before any answer
    _entry->OpenQRCPage();
    _entry->OpenQRCPage();  // a second tap while waiting asks nothing more
    Step(0.5);
    EXPECT_EQ(accounts->detailsRequests, 1);
    EXPECT_FALSE(DetailPrompt()->ActiveSelf()) << "an unfetched record lists nothing";

    // No time passes between these lines, so the entry sees the profile arrive whole. It then goes
    // on by itself, without another tap.
    accounts->loaded = true;
    accounts->firstName = "Ana";
    accounts->lastName = "Dela Rosa";
    accounts->mobile = "09171234567";
    Step(0.2);
    EXPECT_FALSE(DetailPrompt()->ActiveSelf());
    EXPECT_EQ(accounts->loginPromptCleared, 1);
    Step(3);
    EXPECT_TRUE(ScannerLoaded());
}

TEST_F(RaffleScannerEntryTest, AProfileThatNeverArrivesEndsInAPromptNotInTheDetailsList) {
    Util::SetAccountLogState(1);
    FakeAccounts* accounts = AddAccounts();
    accounts->loaded = false;
    _entry->OpenQRCPage();
    // Half a second past the entry's own limit, taken from its constant so that the test follows a
    // change of it.
    Step(QRCodeEntry::DETAILS_WAIT_SECONDS + 0.5);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_THAT(Prompts()[0], HasSubstr(QRCodeEntry::NO_DETAILS_TEXT));
    EXPECT_FALSE(DetailPrompt()->ActiveSelf());
    EXPECT_EQ(accounts->detailsPageOpened, 0);
    EXPECT_FALSE(ScannerLoaded());
}

// With no component offering the account hooks there is no profile to ask about, and the log state
// alone lets the user through.
TEST_F(RaffleScannerEntryTest, WithoutAccountOverlaysASignedInUserGoesToTheScanner) {
    Util::SetAccountLogState(1);
    _entry->OpenQRCPage();
    Step(3);
    EXPECT_TRUE(ScannerLoaded());
}

// A separate fixture, because this test writes its own Scanner scene with a real QRCodeManager in
// place of the marker and has no use for the entry.
class ScannerBackTest : public RaffleTestBase {};

TEST_F(ScannerBackTest, TheScannersBackLoadsMainOnTheNextFrameWithoutTheLoadingScreen) {
    WriteScene("Scanner", "", R"({"name": "QRCodeManager", "components": [{"type": "QRCodeManager"}]})");
    // Has to be written before the tap, since going back loads it by name.
    WriteScene("Main", "");
    LoadScene("Scanner");
    auto* manager = Canvas()->Find("QRCodeManager")->GetComponent<QRCodeManager>();
    ASSERT_NE(manager, nullptr);
    manager->LoadMainScene();
    EXPECT_EQ(_engine->Scenes().ActiveScene().Name(), "Scanner") << "not inside the tap";
    EXPECT_EQ(Canvas()->Find("LoadingScreen"), nullptr) << "no loading screen";
    // Two frames at 60 a second, enough for a load put off to the next frame to have happened.
    Step(2.0 / 60);
    EXPECT_EQ(_engine->Scenes().ActiveScene().Name(), "Main");
}

}  // namespace
}  // namespace velto::testing
