// The desktop's toast: where it shows, that it takes no touch, how long it lasts, that a new one replaces it,
// that it stays above later sheets, and that it costs nothing once gone.

#include <string>

#include "engine/platform/desktop/OverlayToast.h"
#include "tests/unit/platform/desktop/OverlayFixture.h"

namespace velto::test {
namespace {

class OverlayToastTest : public OverlayFixture {
protected:
    // Looks the toast up in the overlay and gives null once it is gone; toast.Showing() is the
    // service's own view of the same thing.
    Node* Showing() { return SystemOverlay::Layer().Find(OverlayToast::NODE_NAME); }

    OverlayToast toast;
};

TEST_F(OverlayToastTest, ShowsAPillNearTheBottomThatLetsTouchesThrough) {
    toast.Show("Sending...", ToastDuration::Long);
    Step();
    Node* shown = Showing();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(OverlayText("Toast/Clip/Text"), "Sending...");
    const Rect bounds = UiTransform::ScreenBounds(*shown);
    EXPECT_NEAR(bounds.Center().x, kWidth / 2.f, 1);
    // Screen y grows upwards, so the pill's top edge must lie below 960 / 4 = 240 and its bottom
    // edge above 0.
    EXPECT_LT(bounds.YMax(), kHeight / 4.f);
    EXPECT_GT(bounds.y, 0);
    EXPECT_LT(bounds.width, kWidth / 2.f);  // hugs a short text

    // Tapped through the middle of the pill: the app's button underneath must count it, where a
    // sheet would hold it back.
    Tap(bounds.Center());
    EXPECT_EQ(appTaps, 1);
}

TEST_F(OverlayToastTest, LastsItsDurationFadingAtTheEndAndIsThenGone) {
    const struct {
        ToastDuration duration;
        double seconds;
    } cases[] = {{ToastDuration::Long, 3.5}, {ToastDuration::Short, 2.0}};
    for (const auto& c : cases) {
        toast.Show("Please complete the required fields.", c.duration);
        // Show builds the toast at once, so its text can be fetched before any step. The pointer
        // is good only while this toast exists and is not used after it ends.
        Text* text = Showing()->GetComponentInChildren<Text>();
        // Stops 0.05 s before the fade. The next 0.2 s lead 0.15 s into it, and the last 0.15 s
        // and a frame lead 0.3 s and a frame past its start. The steps therefore suit a
        // FADE_SECONDS above 0.15 and up to about 0.3.
        StepSeconds(c.seconds - OverlayToast::FADE_SECONDS - 0.05);
        ASSERT_NE(Showing(), nullptr) << c.seconds;
        EXPECT_FLOAT_EQ(text->DrawnColor().a, 1) << c.seconds;
        StepSeconds(0.2);
        ASSERT_NE(Showing(), nullptr) << c.seconds;
        EXPECT_LT(text->DrawnColor().a, 1) << c.seconds;  // fading
        EXPECT_GT(text->DrawnColor().a, 0) << c.seconds;
        StepSeconds(0.15 + kFrame);
        EXPECT_EQ(Showing(), nullptr) << c.seconds;
        EXPECT_EQ(toast.Showing(), nullptr);
    }
}

TEST_F(OverlayToastTest, IsDrawnOnlyWhenItAppearsAndWhileItFades) {
    const uint64_t before = ui->FramesDrawn();
    toast.Show("Sending...", ToastDuration::Short);
    Step();
    EXPECT_EQ(ui->FramesDrawn(), before + 1);
    // The toast lasts 2 s, so after 1.5 s it is still at rest, and steps that change nothing must
    // not draw.
    StepSeconds(1.5);  // showing, still
    EXPECT_EQ(ui->FramesDrawn(), before + 1);
    // 1.5 + 0.6 = 2.1 s, past the end of the toast. The fade changes the picture from frame to
    // frame, hence several draws.
    StepSeconds(0.6);  // the fade, then gone
    const uint64_t afterFade = ui->FramesDrawn();
    EXPECT_GT(afterFade, before + 5);
    EXPECT_EQ(Showing(), nullptr);
    StepSeconds(1);
    EXPECT_EQ(ui->FramesDrawn(), afterFade);
}

TEST_F(OverlayToastTest, ANewToastReplacesTheOneShowingAndGetsItsWholeTime) {
    toast.Show("Sending...", ToastDuration::Long);
    // Leaves the first toast 0.5 s of its 3.5 s.
    StepSeconds(3);
    toast.Show("Message successfully sent.", ToastDuration::Short);
    Step();
    EXPECT_EQ(OverlayChildren(), 1u);
    EXPECT_EQ(OverlayText("Toast/Clip/Text"), "Message successfully sent.");
    // By now 4.5 s have passed since the first Show. A toast that had inherited the old end time
    // would be gone; this one has about 0.5 s left.
    StepSeconds(1.5);
    EXPECT_NE(Showing(), nullptr);
    StepSeconds(0.6);
    EXPECT_EQ(Showing(), nullptr);
}

TEST_F(OverlayToastTest, StaysAboveASheetOpenedAfterIt) {
    toast.Show("Sending...", ToastDuration::Long);
    Step();
    Node* sheet = SystemOverlay::Modal("Sheet", 300);
    Step();
    // The last child is the topmost, so the toast has to stay last although the sheet was opened
    // later.
    EXPECT_EQ(SystemOverlay::Layer().Child(OverlayChildren() - 1), Showing());
    SystemOverlay::Close(sheet);
}

TEST_F(OverlayToastTest, OddTextsShowAsWrittenWithinABoundedPill) {
    const std::string huge(1 << 20, 'W');
    // Tags and line breaks are kept as written. The huge text is cut to MAX_TEXT_BYTES and then
    // gets an ellipsis. The last text ends in the middle of a UTF-8 character, and the stray byte
    // becomes the replacement character.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"<b>Sending</b> <color=red>now</color>", "<b>Sending</b> <color=red>now</color>"},
        {"", ""},
        {"null", "null"},
        {"line one\nline two", "line one\nline two"},
        {huge, std::string(OverlayToast::MAX_TEXT_BYTES, 'W') + "\xE2\x80\xA6"},
        {"caf\xC3", "caf\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        toast.Show(c.text, ToastDuration::Short);
        Step();
        ASSERT_NE(Showing(), nullptr);
        EXPECT_EQ(OverlayText("Toast/Clip/Text"), c.shown);
        const Rect bounds = UiTransform::ScreenBounds(*Showing());
        // The pill may be at most 540 - 60 = 480 wide.
        EXPECT_LE(bounds.width, kWidth - 60.f) << c.shown.size();
        EXPECT_LE(bounds.height, OverlayToast::MAX_LINES * 30.f + 28) << c.shown.size();  // a few lines at most
        // Holds for the empty text too: the pill keeps a visible height with nothing in it.
        EXPECT_GT(bounds.height, 20.f);
    }
}

}  // namespace
}  // namespace velto::test
