// The desktop's share sheet: what it shows, Back and Close, Copy without a display, replacement by a second
// request, and texts from documents at their worst.

#include <string>

#include "engine/platform/desktop/OverlayShareSheet.h"
#include "engine/ui/Mask.h"
#include "tests/unit/platform/desktop/OverlayFixture.h"

namespace velto::test {
namespace {

class OverlayShareSheetTest : public OverlayFixture {
protected:
    // Searches the overlay for the sheet's node, while sheet.Showing() is the service's own record
    // of it. Both must be null after closing.
    Node* Showing() { return SystemOverlay::Layer().Find(OverlayShareSheet::NODE_NAME); }
    // Completes the path below the overlay root: "Title/Text" becomes
    // "ShareSheet/Sheet/Title/Text". A part that does not exist reads "<missing>".
    std::string Shown(const std::string& part) { return OverlayText(std::string("ShareSheet/Sheet/") + part); }

    OverlayShareSheet sheet;
};

TEST_F(OverlayShareSheetTest, ShowsTheChooserTitleSubjectAndTextAsWrittenAboveTheApp) {
    sheet.Share("Lions <b>win</b>", "https://velto.example/news/1 <color=red>x</color>", "Share via...");
    Step();
    ASSERT_NE(Showing(), nullptr);
    EXPECT_EQ(Shown("Title/Text"), "Share via...");
    EXPECT_EQ(Shown("Subject/Text"), "Lions <b>win</b>");
    EXPECT_EQ(Shown("Body/Text"), "https://velto.example/news/1 <color=red>x</color>");
    Text* body = Showing()->Find("Sheet/Body/Text")->GetComponent<Text>();
    // With rich text off, tags in a shared text are drawn as plain characters and cannot style the
    // sheet.
    EXPECT_FALSE(body->RichText());
    EXPECT_EQ(Shown("Copy/Label"), "Copy");
    EXPECT_EQ(Shown("Close/Label"), "Close");

    Tap({kWidth / 2.f, kHeight - 50.f});  // on the dimmed app above the sheet
    EXPECT_EQ(appTaps, 0);
    TapOverlay("ShareSheet/Sheet/Close");
    EXPECT_EQ(Showing(), nullptr);
    EXPECT_EQ(sheet.Showing(), nullptr);
    // The same point as before, 960 - 50 = 910. Now the tap counts, which proves that the sheet
    // had been holding it back and that the point does lie on the app's button.
    Tap({kWidth / 2.f, kHeight - 50.f});
    EXPECT_EQ(appTaps, 1);
}

TEST_F(OverlayShareSheetTest, BackClosesTheSheetAndNoKeyReachesTheAppWhileItIsOpen) {
    sheet.Share("Subject", "Text", "Share via...");
    Step();
    // Menu is swallowed without closing anything; Back is swallowed too but closes the sheet.
    Press(Key::Menu);
    EXPECT_NE(Showing(), nullptr);
    Press(Key::Escape);
    EXPECT_EQ(Showing(), nullptr);
    EXPECT_EQ(keys->backs, 0);
    EXPECT_EQ(keys->menus, 0);
    Press(Key::Escape);  // with the sheet gone Back is the app's again
    EXPECT_EQ(keys->backs, 1);
}

TEST_F(OverlayShareSheetTest, CopyWithoutADisplayKeepsTheWholeTextClosesAndConfirms) {
    // The end marker sits after 5000 other bytes, so a copy taken from the shortened display text
    // would lack it.
    const std::string longText = std::string(5000, 'x') + " end";
    sheet.Share("Subject", longText, "Share via...");
    Step();
    TapOverlay("ShareSheet/Sheet/Copy");
    EXPECT_EQ(sheet.Clipboard(), longText);  // what shows is cut; what is copied is not
    EXPECT_EQ(Showing(), nullptr);
    // The confirmation goes through the platform's toast service, whose test version keeps a
    // history.
    ASSERT_EQ(TestPlatform::Toast().History().size(), 1u);
    EXPECT_EQ(TestPlatform::Toast().Last(), OverlayShareSheet::COPIED);
    EXPECT_EQ(TestPlatform::Toast().History()[0].duration, ToastDuration::Short);
    EXPECT_EQ(Logged("no display"), 1);
}

TEST_F(OverlayShareSheetTest, ASecondRequestReplacesTheOpenSheet) {
    sheet.Share("First", "one", "Share via...");
    Step();
    sheet.Share("Second", "two", "Send with");
    Step();
    // The second request must remove the first sheet, not cover it: a single child is left in the
    // overlay.
    EXPECT_EQ(OverlayChildren(), 1u);
    EXPECT_EQ(Shown("Title/Text"), "Send with");
    EXPECT_EQ(Shown("Subject/Text"), "Second");
    TapOverlay("ShareSheet/Sheet/Copy");
    EXPECT_EQ(sheet.Clipboard(), "two");
    // Copy has already closed the second sheet. A handler left over from the first would take this
    // press and `backs` would stay 0.
    Press(Key::Escape);  // the first sheet's Back handler went with it
    EXPECT_EQ(keys->backs, 1);
}

TEST_F(OverlayShareSheetTest, OddSubjectsAndTextsShowAsWrittenAndStayInsideTheSheet) {
    const std::string huge(1 << 20, 'a');
    // An empty subject leaves its row out, an empty text leaves an empty body, and an empty title
    // becomes "Share". The word "null" is ordinary text. A text of 1 << 20 bytes is cut to its
    // limit, with the ellipsis added beyond it, and a byte that is not valid UTF-8 becomes the
    // replacement character.
    const struct {
        std::string subject, text, title;
        std::string shownSubject, shownText, shownTitle;
    } cases[] = {
        {"", "", "", "<missing>", "", "Share"},
        {"null", "undefined", "null", "null", "undefined", "null"},
        {huge, huge, "Share via...", std::string(OverlayShareSheet::MAX_SUBJECT_BYTES, 'a') + "\xE2\x80\xA6",
         std::string(OverlayShareSheet::MAX_TEXT_BYTES, 'a') + "\xE2\x80\xA6", "Share via..."},
        {"bad \xFF byte", "tab\there\r\nnext", "Share via...", "bad \xEF\xBF\xBD byte", "tab\there\r\nnext",
         "Share via..."},
    };
    for (const auto& c : cases) {
        // No case closes its sheet; the next Share replaces it.
        sheet.Share(c.subject, c.text, c.title);
        Step();
        ASSERT_NE(Showing(), nullptr);
        EXPECT_EQ(Shown("Subject/Text"), c.shownSubject) << c.subject.size();
        EXPECT_EQ(Shown("Body/Text"), c.shownText) << c.text.size();
        EXPECT_EQ(Shown("Title/Text"), c.shownTitle);
        // The body band sits between the heading and the buttons whatever the text, and clips what overflows.
        const Rect body = UiTransform::ScreenBounds(*Showing()->Find("Sheet/Body"));
        const Rect copy = UiTransform::ScreenBounds(*Showing()->Find("Sheet/Copy"));
        // With y growing upwards, YMax is the top edge: the body must start above the top of the
        // Copy button and end below the height of the sheet.
        EXPECT_GT(body.y, copy.YMax());
        EXPECT_LT(body.YMax(), OverlayShareSheet::HEIGHT);
        EXPECT_NE(Showing()->Find("Sheet/Body")->GetComponent<Mask>(), nullptr);
    }
}

TEST_F(OverlayShareSheetTest, TheSheetGoesWithTheService) {
    {
        // A service of its own, apart from the fixture's `sheet`, so that its destructor runs in
        // mid-test with the sheet still open.
        OverlayShareSheet shortLived;
        shortLived.Share("Subject", "Text", "Share via...");
        Step();
        EXPECT_NE(Showing(), nullptr);
    }
    Step();
    EXPECT_EQ(Showing(), nullptr);
    Press(Key::Escape);
    // The Back handler must go along with the sheet, or it would take this press on behalf of a
    // destroyed service.
    EXPECT_EQ(keys->backs, 1);
}

}  // namespace
}  // namespace velto::test
