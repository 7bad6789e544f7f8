// The shared raffle prompt's layout: a message of one to four lines, or a much longer one, stays inside its
// box, clear of the title, the result picture and the button, on a tall and on a small phone.

#include <gmock/gmock.h>

#include "engine/ui/UiTransform.h"
#include "tests/unit/app/engagement/RaffleTestBase.h"

namespace velto::testing {
namespace {

// Opens the raffle prompt with messages from one short line up to 2880 characters (40 times a
// sentence of 72) at two screen sizes and compares the laid-out boxes. Each message is displayed
// through the scene manager, given two frames for its layout, checked for fit, text, font size and
// overlap, and then hidden. The parts are looked up anew for each message, so no node pointer is
// kept from one prompt to the next.
class InboxRafflePromptTest : public RaffleTestBase {
protected:
    void SetUp() override {
        RaffleTestBase::SetUp();
        WriteScene("Prompt", "");
        LoadScene("Prompt");
    }

    Node* Part(const char* name) const { return Canvas()->Find(std::string("RafflePrompt/Root/") + name); }

    // The comparisons are strict, so rectangles that merely share an edge do not overlap. With a
    // from 0 to 10 and b from 10 to 20, b.x < a.XMax() is 10 < 10 and the result is false.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
    }
};

TEST_F(InboxRafflePromptTest, MessagesOfAnyLengthStayClearOfTheTitlePictureAndButton) {
    const std::string sentence = "Your second scan for JERSEY-07 is still being checked, come back later. ";
    std::string longest;
    for (int i = 0; i < 40; ++i) longest += sentence;
    const struct {
        const char* why;
        std::string message;
        bool whole;  // shown as it is, not cut
    } cases[] = {
        {"one line", "You won!", true},
        {"two lines", "You won the raffle\nJERSEY-07", true},
        {"three lines", "Your second scan for JERSEY-07 is still being checked.", true},
        {"three lines as written", "Congratulations!\nYou won the raffle\nJERSEY-07.", true},
        {"four lines", "Congratulations!\nYou won the raffle JERSEY-07.\nShow this screen\nat the league desk.", true},
        {"a word wider than the box", std::string(80, 'W'), true},
        {"a huge word", std::string(1500, 'W'), false},
        {"far too long", longest, false},
    };
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{360, 640}}) {
        UiSystem::Install(*_engine).SetScreenSize(width, height);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.why) + " at " + std::to_string(width) + " x " + std::to_string(height));
            AppSceneManager::Instance()->DisplayRafflePrompt(c.message, true);
            Step(2.0 / 60);
            Text* message = Part("Message")->GetComponent<Text>();
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(message->Layout()->Fits()) << "every line inside the message's box";
            if (c.whole) {
                EXPECT_EQ(message->GetText(), c.message);
            } else {
                EXPECT_THAT(message->GetText(), ::testing::EndsWith("..."));
                // Searching backwards from position 0 is a starts-with test: with the three dots
                // taken off, the shown text has to be an unchanged beginning of the message.
                EXPECT_EQ(c.message.rfind(message->GetText().substr(0, message->GetText().size() - 3), 0), 0u);
            }
            // A tiny font would pass the fit check too, so the size needs a lower bound of its
            // own.
            EXPECT_GE(message->ShownFontSize(), 11) << "still readable";
            const Rect box = UiTransform::ScreenBounds(*Part("Message"));
            for (const char* other : {"Title", "Result", "CloseButton"})
                EXPECT_FALSE(Overlap(box, UiTransform::ScreenBounds(*Part(other)))) << other;
            EXPECT_FALSE(Overlap(UiTransform::ScreenBounds(*Part("Result")),
                                 UiTransform::ScreenBounds(*Part("CloseButton"))));
            // Closed so that the next message opens the prompt anew.
            AppSceneManager::Instance()->HidePrompt();
            Step(1.0 / 60);
        }
    }
}

}  // namespace
}  // namespace velto::testing
