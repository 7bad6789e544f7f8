// The desktop's permission dialog: its question and choices, what each choice leaves in the data folder and
// what the next request then does, Back as a dismissal, and a memory file it cannot read.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PermissionStore.h"
#include "engine/platform/desktop/OverlayPermissions.h"
#include "tests/unit/platform/desktop/OverlayFixture.h"

namespace velto::test {
namespace {

// Also the key in the memory file, where a remembered answer is the line key=answer.
constexpr const char* kAsked = Permissions::POST_NOTIFICATIONS;

// Requests go to a real service whose dialog is tapped through the overlay; the callbacks leave
// their outcome in `answers`.
class OverlayPermissionsTest : public OverlayFixture {
protected:
    // A new service over the same data folder: the app as it starts again.
    void Restart() { permissions.emplace(Post()); }
    // Gives the service the engine's queue for its work, so tests step the engine after a request
    // before they look for the dialog.
    Permissions::Post Post() {
        return [this](std::function<void()> work) { engine.Post(std::move(work)); };
    }
    // Each callback adds one word, so the length and order of `answers` show which ones ran and
    // how often. "never" is the denial that also stops further asking.
    PermissionCallbacks Noting() {
        return {.granted = [this](const std::string&) { answers.push_back("granted"); },
                .denied = [this](const std::string&) { answers.push_back("denied"); },
                .deniedAndDontAskAgain = [this](const std::string&) { answers.push_back("never"); }};
    }
    Node* Dialog() { return SystemOverlay::Layer().Find(OverlayPermissions::NODE_NAME); }

    // Optional so that Restart can replace it: emplace destroys the old service before it builds
    // the new one, and the two never exist together.
    std::optional<OverlayPermissions> permissions{std::in_place, Post()};
    std::vector<std::string> answers;
};

TEST_F(OverlayPermissionsTest, AsksWithThreeChoices) {
    permissions->Request(kAsked, Noting());
    Step();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(OverlayText("PermissionDialog/Sheet/Question"), "Allow Velto to send you notifications?");
    EXPECT_EQ(OverlayText("PermissionDialog/Sheet/Allow/Label"), "Allow");
    EXPECT_EQ(OverlayText("PermissionDialog/Sheet/DontAllow/Label"), "Don't allow");
    EXPECT_EQ(OverlayText("PermissionDialog/Sheet/DontAskAgain/Label"), "Don't allow, don't ask again");
    EXPECT_TRUE(answers.empty());
    // Screen y grows upwards, so 960 - 20 = 940 lies just below the top edge.
    Tap({kWidth / 2.f, kHeight - 20.f});  // the app above the dialog is out of reach
    EXPECT_EQ(appTaps, 0);
    EXPECT_NE(Dialog(), nullptr);
}

TEST_F(OverlayPermissionsTest, EachChoiceIsRememberedAndDecidesWhetherTheNextRequestAsks) {
    // A plain denial is written down too, yet it does not settle the matter: "denied" asks again,
    // while "granted" and "never" answer at once.
    const struct {
        const char* button;
        const char* answer;
        const char* remembered;
        bool askedAgain;
    } cases[] = {
        {"Allow", "granted", "granted", false},
        {"DontAllow", "denied", "denied", true},
        {"DontAskAgain", "never", "never", false},
    };
    for (const auto& c : cases) {
        // The file goes before the restart, or the choice of the previous case would answer this
        // request.
        std::remove(DataPath(PermissionStore::FILE_NAME).c_str());
        Restart();
        answers.clear();
        permissions->Request(kAsked, Noting());
        Step();
        TapOverlay(std::string("PermissionDialog/Sheet/") + c.button);
        EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << c.button;
        EXPECT_EQ(Dialog(), nullptr) << c.button;
        EXPECT_EQ(ReadData(PermissionStore::FILE_NAME), std::string(kAsked) + "=" + c.remembered + "\n");

        // A fresh service has nothing but the file to go by, so what follows proves that the
        // choice was stored and read back.
        Restart();
        EXPECT_EQ(permissions->HasUserAuthorized(kAsked), std::string(c.answer) == "granted");
        permissions->Request(kAsked, Noting());
        Step();
        EXPECT_EQ(Dialog() != nullptr, c.askedAgain) << c.button;
        if (!c.askedAgain) {
            // Two equal answers: the first from the tap, the second given without a dialog. For
            // "Allow" that is granted, granted.
            EXPECT_EQ(answers, (std::vector<std::string>{c.answer, c.answer})) << c.button;
        }
        // After "DontAllow" the second dialog is still open; it is closed so that the next case
        // starts with an empty overlay.
        if (Node* dialog = Dialog()) SystemOverlay::Close(dialog);
    }
}

TEST_F(OverlayPermissionsTest, BackDismissesTheDialogAsADenialThatIsNotRemembered) {
    permissions->Request(kAsked, Noting());
    Step();
    Press(Key::Escape);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(answers, std::vector<std::string>{"denied"});
    // The dialog uses up the key press, so the app does not act on the same Back.
    EXPECT_EQ(keys->backs, 0);
    // Unlike a tap on "Don't allow", Back writes no file at all.
    EXPECT_FALSE(std::filesystem::exists(DataPath(PermissionStore::FILE_NAME)));
    permissions->Request(kAsked, Noting());
    Step();
    EXPECT_NE(Dialog(), nullptr);
}

TEST_F(OverlayPermissionsTest, AMemoryFileItCannotReadMeansAskingAgain) {
    WriteData(PermissionStore::FILE_NAME, "\x7F\x45\x4C\x46 not a list");
    Restart();
    EXPECT_FALSE(permissions->HasUserAuthorized(kAsked));
    EXPECT_EQ(Logged("could not be read"), 1);
    permissions->Request(kAsked, Noting());
    Step();
    ASSERT_NE(Dialog(), nullptr);
    TapOverlay("PermissionDialog/Sheet/Allow");
    // The whole file is compared, so the unreadable bytes must have been replaced and not added
    // to.
    EXPECT_EQ(ReadData(PermissionStore::FILE_NAME), std::string(kAsked) + "=granted\n");
}

}  // namespace
}  // namespace velto::test
