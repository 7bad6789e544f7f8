// The contact form on its shipped layout: what the backend receives, the required-field refusal and its
// highlight timers, and the confirmation that never calls a failure sent.

#include "PromoFixture.h"
#include "app/engagement/ContactUs.h"
#include "app/engagement/SponsoredAdsManager.h"
#include "engine/platform/TestToast.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"

namespace velto::testing {
namespace {

// It ends in "?", so a test appends the encoded query directly to script one particular message,
// while ContactRequests uses it as a prefix to find messages with any content.
const std::string CONTACT_URL = "http://backend.test/scripts/user_services/contact.php?";

class ContactFormTest : public PromoFixture {
protected:
    // The layout file and the address setting have to be in place before LoadPage builds the page
    // from them. The short run after activation gives the page its first frames before a test
    // types or presses anything.
    void SetUp() override {
        PromoFixture::SetUp();
        CopyShipped("prefabs/pages/ContactUs.json");
        AppSettings::Set("ContactUrl", "${BackendBaseUrl}scripts/user_services/contact.php?");
        _node = LoadPage(R"({"prefab": "pages/ContactUs"})");
        ASSERT_NE(_node, nullptr);
        _node->SetActive(true);
        Run(0.1);
        _page = _node->GetComponent<ContactUs>();
    }

    // The lookup has no null check: the name must be a child of Form in the shipped layout and
    // carry an InputField.
    InputField* Field(const std::string& name) const {
        return _node->Find("Form/" + name)->GetComponent<InputField>();
    }
    // The highlight is the colour of the Image on the field's own node, so this reads what the
    // person would see, not a flag in the page.
    Color Tint(const std::string& name) const { return _node->Find("Form/" + name)->GetComponent<Image>()->GetColor(); }
    // All four fields are overwritten on each call. Leaving out the contact number therefore
    // clears one typed earlier, and it is the one value the form accepts empty.
    void Fill(const std::string& name, const std::string& email, const std::string& message, const std::string& contact = "") {
        Field("NameInputField")->SetText(name);
        Field("EmailInputField")->SetText(email);
        Field("MessageInputField")->SetText(message);
        Field("ContactNumberInputField")->SetText(contact);
    }
    // The 0.2 s spent here counts towards every delay and highlight time in the tests. Two calls
    // in a row press the button about 0.2 s apart.
    void Send() {
        _node->Find("SendButton")->GetComponent<Button>()->Press();
        Run(0.2);
    }
    std::vector<std::string> ContactRequests() const {
        std::vector<std::string> out;
        for (const std::string& url : TestPlatform::Http().Requests())
            if (url.rfind(CONTACT_URL, 0) == 0) out.push_back(url);
        return out;
    }
    bool PromptShown() const { return _node->Find("Prompt")->ActiveSelf(); }
    std::string PromptText() const { return TextOf(_node, "Prompt/Card/PromptText"); }

    Node* _node = nullptr;
    ContactUs* _page = nullptr;
};

TEST(ContactRequest, ValuesArePercentEncodedInTheBackendsOrder) {
    // The rows cover the characters that would break a query: a space becomes %20 and not "+", a
    // real "+" becomes %2B, "&" becomes %26 and a line break %0A. "é" is encoded as its two UTF-8
    // bytes, %C3%A9. An empty contact number still sends its key, as "contact=".
    const struct {
        const char *name, *email, *message, *contact, *query;
    } cases[] = {
        {"Ana Reyes", "ana@example.com", "Hi & bye\nline 2", "",
         "name=Ana%20Reyes&email=ana%40example.com&message=Hi%20%26%20bye%0Aline%202&contact="},
        {"José", "j+1@x.ph", "100% #1?", "+63 917",
         "name=Jos%C3%A9&email=j%2B1%40x.ph&message=100%25%20%231%3F&contact=%2B63%20917"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactUs::BuildRequest("https://b.test/contact.php?", c.name, c.email, c.message, c.contact),
                  std::string("https://b.test/contact.php?") + c.query);
}

TEST_F(ContactFormTest, MissingRequiredFieldsAreTintedAndNothingIsSent) {
    // The number is filled in and the e-mail is not, which shows that an optional value does not
    // make up for a required one.
    Fill("Ana", "", "", "0917");
    Send();
    EXPECT_TRUE(ContactRequests().empty());
    EXPECT_EQ(TestPlatform::Toast().Last(), "Please complete the required fields.");
    EXPECT_EQ(Tint("NameInputField"), ContactUs::NORMAL_TINT);
    EXPECT_EQ(Tint("EmailInputField"), ContactUs::MISSING_TINT);
    EXPECT_EQ(Tint("MessageInputField"), ContactUs::MISSING_TINT);
    EXPECT_EQ(Tint("ContactNumberInputField"), ContactUs::NORMAL_TINT);
    EXPECT_FALSE(PromptShown());
    // With the 0.2 s inside Send, about 3.2 s have passed since the refusal, by which time the
    // highlights must be gone without any further input.
    Run(3);
    EXPECT_EQ(Tint("EmailInputField"), ContactUs::NORMAL_TINT);
    EXPECT_EQ(Tint("MessageInputField"), ContactUs::NORMAL_TINT);
}

TEST_F(ContactFormTest, ALaterRefusalRestartsThatFieldsHighlight) {
    Fill("", "", "");
    Send();
    Run(2);
    Field("NameInputField")->SetText("Ana");
    Send();  // 2 s later: e-mail and message again, the name no longer
    // Counted from the first press, the second comes at about 2.2 s and this run ends at about 3.9
    // s. The name's only highlight is over by then. The e-mail's is 1.7 s old if it was restarted,
    // and would be over too if the first timer still ruled it.
    Run(1.5);
    EXPECT_EQ(Tint("NameInputField"), ContactUs::NORMAL_TINT);  // its first highlight ran out
    EXPECT_EQ(Tint("EmailInputField"), ContactUs::MISSING_TINT);
    // This brings the e-mail to about 3.3 s after its second refusal, so the restarted highlight
    // must also end and not stay on.
    Run(1.6);
    EXPECT_EQ(Tint("EmailInputField"), ContactUs::NORMAL_TINT);
}

TEST_F(ContactFormTest, ACompleteFormIsSentOnceAndConfirmedAndTheTextsStay) {
    // The answer takes 0.5 s, longer than the 0.2 s in Send, so the next press falls while the
    // request is still on its way. The script matches the full encoded query, so a wrongly built
    // address would not get this answer.
    Http().Script(CONTACT_URL + std::string("name=Ana&email=ana%40example.com&message=Two%20tickets%20%26%20a%20raffle&contact="),
                  {.body = "Success", .delaySeconds = 0.5});
    Fill("", "", "");
    Send();  // refused first; the complete form right after is still sent
    Fill("Ana", "ana@example.com", "Two tickets & a raffle");
    Send();
    Send();  // a second press while the first is on its way
    EXPECT_EQ(TestPlatform::Toast().Last(), "Sending...");
    Run(1);
    // Three presses leave one request: the refused one sends nothing, and the one made during the
    // sending is ignored.
    ASSERT_EQ(ContactRequests().size(), 1u);
    EXPECT_TRUE(PromptShown());
    EXPECT_EQ(PromptText(), "Message successfully sent.");
    EXPECT_EQ(TextOf(_node, "Prompt/Card/PromptButton/PromptButtonText"), "OK");
    EXPECT_EQ(Field("MessageInputField")->GetText(), "Two tickets & a raffle");

    // OK closes the prompt through the run-time action; the layout's own ones are switched back on.
    Button* ok = _node->Find("Prompt/Card/PromptButton")->GetComponent<Button>();
    ok->Press();
    EXPECT_FALSE(PromptShown());
    for (size_t i = 0; i < ok->OnClick().PersistentCount(); ++i) EXPECT_TRUE(ok->OnClick().PersistentEnabled(i));
    // The first, refused press had tinted the name. Sending the form afterwards must not leave
    // that highlight behind.
    Run(3.5);
    EXPECT_EQ(Tint("NameInputField"), ContactUs::NORMAL_TINT);
}

TEST_F(ContactFormTest, AFailedRequestIsNeverReportedAsSent) {
    // One failure without any HTTP answer and one with an error status. Both must end in the same
    // text, and both run on the same page, so the second round also shows that a failed send
    // leaves the form able to send again.
    for (const auto& [name, answer] : std::vector<std::pair<std::string, ScriptedHttp::Answer>>{
             {"transport", {.error = "Couldn't connect to server"}}, {"HTTP 500", {.status = 500}}}) {
        SCOPED_TRACE(name);
        Http().Script(CONTACT_URL + std::string("name=Ana&email=a%40b.c&message=Hello&contact="), answer);
        Fill("Ana", "a@b.c", "Hello");
        Send();
        Run(0.5);
        EXPECT_TRUE(PromptShown());
        EXPECT_EQ(PromptText(), "Message could not be sent. Please try again.");
        EXPECT_EQ(Field("MessageInputField")->GetText(), "Hello");
        // The prompt is closed in every round, so that finding it shown in the next one proves a
        // new prompt and not a leftover.
        _node->Find("Prompt/Card/PromptButton")->GetComponent<Button>()->Press();
        EXPECT_FALSE(PromptShown());
    }
    // The request's address, with what the person wrote, is in no log line.
    EXPECT_FALSE(LogHas("a%40b.c"));
    // "Hello" has nothing to encode, so this one search finds the message whether it was logged
    // raw or as part of the address.
    EXPECT_FALSE(LogHas("Hello"));
}

TEST_F(ContactFormTest, TheFormFitsAboveTheSendButtonOnASmallScreenWithTheBanner) {
    // The pages' top edge sits under the sponsor banner; the message field must still end above the button.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{540, 960}, {360, 640}, {320, 480}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        UiSystem::Install(*_engine).SetScreenSize(width, height);
        // The banner's top edge takes height from the page, which makes this the tightest case.
        // The run after it lets the layout settle before the corners are read.
        SponsoredAdsManager::SetTopEdge(_node, SponsoredAdsManager::WITH_BANNER);
        Run(0.1);
        const auto message = _node->Find("Form/MessageInputField")->Transform().GetWorldCorners();
        const auto button = _node->Find("SendButton")->Transform().GetWorldCorners();
        const auto name = _node->Find("Form/NameInputField")->Transform().GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so the smaller y is the bottom edge and the
        // larger one the top, whichever of the two comes first. The field may touch the button but
        // not reach below its top.
        const float messageBottom = std::min(message[0].y, message[2].y);
        const float buttonTop = std::max(button[0].y, button[2].y);
        EXPECT_GE(messageBottom, buttonTop);
        // Without a minimum height, a field squeezed to nothing would also pass the check above.
        EXPECT_GT(std::abs(message[2].y - message[0].y), 40.0f);  // still room for a few lines
        EXPECT_GT(std::abs(name[2].y - name[0].y), 20.0f);
    }
}

TEST_F(ContactFormTest, TextsLongerThanTheirFieldStayInsideItWithTheirEndInView) {
    // The fields do not scroll: without a clip the lines ran on over the page below the message box, and
    // without turning to the end a person typing on would not see what they type.
    for (const char* name : {"NameInputField", "EmailInputField", "ContactNumberInputField", "MessageInputField"})
        EXPECT_NE(_node->Find(std::string("Form/") + name)->GetComponent<Mask>(), nullptr) << name;
    // The alignment of the text component tells which end of the text is in view, so it stands in
    // for looking at the drawn lines.
    const auto alignment = [&](const std::string& field) { return Field(field)->TextComponent()->Alignment(); };
    std::string longMessage;
    // 60 times 27 characters give 1620, far more than the message box can show.
    for (int i = 0; i < 60; ++i) longMessage += "Lorem ipsum dolor sit amet ";
    Fill("Ana", "ana@example.com", "Two tickets, please.");
    Run(0.1);
    EXPECT_EQ(alignment("NameInputField"), TextAnchor::MiddleLeft);
    EXPECT_EQ(alignment("MessageInputField"), TextAnchor::UpperLeft);
    // A one-line field turns sideways, from left to right, while the message turns from top to
    // bottom and keeps its left edge. The short e-mail between them stays as it was, so each field
    // is judged by its own text.
    Fill(std::string(100, 'M'), "ana@example.com", longMessage);
    Run(0.1);
    EXPECT_EQ(alignment("NameInputField"), TextAnchor::MiddleRight);
    EXPECT_EQ(alignment("EmailInputField"), TextAnchor::MiddleLeft);
    EXPECT_EQ(alignment("MessageInputField"), TextAnchor::LowerLeft);
    // Short text must bring the alignment back. Otherwise a field that was once too full would go
    // on showing its text at the wrong end.
    Fill("Ana", "ana@example.com", "Short again.");
    Run(0.1);
    EXPECT_EQ(alignment("NameInputField"), TextAnchor::MiddleLeft);
    EXPECT_EQ(alignment("MessageInputField"), TextAnchor::UpperLeft);
}

}  // namespace
}  // namespace velto::testing
