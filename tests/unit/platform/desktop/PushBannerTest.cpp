// The tray stand-in: a heads-up banner with the message's texts as written, shortened to what it holds,
// dismissed by a tap or after a few seconds, replaced by a newer message.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/Utf8.h"
#include "engine/platform/desktop/PushBanner.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace velto::test {
namespace {

// Every test starts with a 540 x 960 screen, an event system and one app canvas, already stepped
// once. The layout rebuilder is reached through static calls and not through the engine, so it is
// cleared on both sides of a test to carry nothing over to the next.
class PushBannerTest : public ::testing::Test {
protected:
    PushBannerTest() {
        LayoutRebuilder::Clear();
        UiSystem::Install(engine).SetScreenSize(540, 960);
        events = &EventSystem::Install(engine);
        engine.ActiveScene().CreateRoot("Canvas")->AddComponent<Canvas>()->FitScreen(540, 960);
        engine.Step(1 / 60.0);
    }
    // The body runs before the members are destroyed, so the clearing happens while the engine and
    // its nodes still exist.
    ~PushBannerTest() override { LayoutRebuilder::Clear(); }

    static PushMessage Message(std::string title, std::string body) {
        PushMessage m;
        m.notification = PushNotification{std::move(title), std::move(body)};
        return m;
    }
    static std::string Shown(const char* part) {
        Node* banner = PushBanner::Current();
        Node* node = banner ? banner->Find(std::string("Card/") + part) : nullptr;
        Text* text = node ? node->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : "<none>";
    }
    // Sixty steps make a second of engine time; no real time is waited for.
    void Steps(double seconds) {
        for (double t = 0; t < seconds; t += 1 / 60.0) engine.Step(1 / 60.0);
    }

    Engine engine;
    EventSystem* events = nullptr;
};

TEST_F(PushBannerTest, ShowsTheTextsAsWrittenUntilTappedAndANewerMessageReplacesIt) {
    PushBanner::Show(Message("<b>Tip-off</b>", "Game 5 <color=red>now</color>"));
    engine.Step(1 / 60.0);
    EXPECT_EQ(Shown("Title"), "<b>Tip-off</b>");
    EXPECT_FALSE(PushBanner::Current()->Find("Card/Title")->GetComponent<Text>()->RichText()) << "no markup from outside";
    EXPECT_EQ(Shown("Body"), "Game 5 <color=red>now</color>");

    PushBanner::Show(Message("Second", "Newer"));
    engine.Step(1 / 60.0);
    // One child means the first banner was removed, not merely covered by the second.
    EXPECT_EQ(SystemOverlay::Layer().ChildCount(), 1u);
    EXPECT_EQ(Shown("Title"), "Second");

    // The y axis counts up from the bottom, so this is 12 px plus half a banner below the top
    // edge, and 270 is the middle of the 540 px width.
    events->Tap({270, 960 - 12 - PushBanner::HEIGHT / 2});  // on the banner, near the top of the screen
    engine.Step(1 / 60.0);
    EXPECT_EQ(PushBanner::Current(), nullptr);
}

TEST_F(PushBannerTest, GoesByItselfAfterAFewSeconds) {
    PushBanner::Show(Message("Final", "MNL 101 - CEB 99"));
    // The two calls stop half a second before and half a second after the limit, which leaves room
    // for rounding in the summed steps.
    Steps(PushBanner::SHOW_SECONDS - 0.5);
    EXPECT_NE(PushBanner::Current(), nullptr);
    Steps(1);
    EXPECT_EQ(PushBanner::Current(), nullptr);
}

TEST_F(PushBannerTest, MissingAndHugeTextsAreShownEmptyOrShortened) {
    PushBanner::Show(PushMessage{});  // no notification part at all
    engine.Step(1 / 60.0);
    EXPECT_EQ(Shown("Title"), "");
    EXPECT_EQ(Shown("Body"), "");

    std::string huge;
    // 20000 letters make 40000 bytes, so a limit that counted bytes would give another size below.
    for (int i = 0; i < 20000; ++i) huge += "\xC3\xA9";  // two bytes a letter: a cut must not split one
    PushBanner::Show(Message(huge, huge + "\n\x01"));
    engine.Step(1 / 60.0);
    const std::string title = Shown("Title");
    EXPECT_TRUE(Utf8::IsValid(title));
    // The limit counts letters: each kept one is two bytes here, and the three bytes of the
    // ellipsis come on top of it.
    EXPECT_EQ(title.size(), PushBanner::TITLE_LETTERS * 2 + 3) << "letters plus the ellipsis";
    EXPECT_TRUE(title.ends_with("\xE2\x80\xA6"));
    EXPECT_EQ(Shown("Body").size(), PushBanner::BODY_LETTERS * 2 + 3);
}

TEST(PushBannerShorten, KeepsOneLineOfValidTextWithinItsLetters) {
    // The limit is in letters, not bytes: "cafés" has five letters in six bytes, and a limit of 4
    // keeps the five bytes of "café" before the ellipsis. Line breaks and tabs become spaces, and
    // a byte that is not UTF-8 becomes U+FFFD, written EF BF BD.
    const struct {
        const char* in;
        size_t letters;
        const char* out;
    } cases[] = {
        {"Tip-off", 10, "Tip-off"},
        {"Tip-off tonight", 8, "Tip-off\xE2\x80\xA6"},  // the space before the cut goes
        {"two\nlines\ttab", 20, "two lines tab"},
        {"caf\xC3\xA9s", 4, "caf\xC3\xA9\xE2\x80\xA6"},
        {"bad \xFF byte", 20, "bad \xEF\xBF\xBD byte"},
        {"", 5, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PushBanner::Shorten(c.in, c.letters), c.out) << c.in;
}

}  // namespace
}  // namespace velto::test
