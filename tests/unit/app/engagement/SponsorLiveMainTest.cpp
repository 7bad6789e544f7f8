// The shipped "Main" scene against the demo backend: the sponsor banner rotates and draws only when it
// changes, and the contact form's request is one the backend accepts and stores.

#include "app/engagement/ContactUs.h"
#include "app/engagement/SponsoredAdItem.h"
#include "app/engagement/SponsoredAdsManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "tests/unit/app/league/LiveMainFixture.h"

namespace velto::testing {
namespace {

class PromoLiveMainTest : public LiveMainFixture {
protected:
    Node* Find(const std::string& path) const {
        Scene& scene = _engine->ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i)->Name() == "Canvas") return scene.Root(i)->Find(path);
        return nullptr;
    }
    uint64_t Drawn() const { return _engine->GetSystem<UiSystem>()->FramesDrawn(); }
};

TEST_F(PromoLiveMainTest, TheBannerRotatesAndIdleFramesBetweenChangesDrawNothing) {
    SponsoredAdsManager* ads = SponsoredAdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(RunUntil([&] { return ads->HasSponsoredAds() && ads->AdInfoSprites().size() == 3; }, 10));
    auto* banner = Find("SponsoredAds/SponsoredAdItem")->GetComponent<SponsoredAdItem>();
    ASSERT_TRUE(RunUntil([&] { return banner->Picture() != nullptr; }, 10));
    const SpritePtr first = banner->Picture();
    Shot("promo_banner_first");
    Run(1);  // the splash and any fade have long gone; let the frame settle

    const uint64_t before = Drawn();
    Run(5);  // within the 8 s period: nothing changes on screen
    EXPECT_EQ(Drawn(), before);
    Run(3);  // the next change
    EXPECT_NE(banner->Picture(), first);
    EXPECT_GT(Drawn(), before);
    const uint64_t afterChange = Drawn();
    Run(4);
    EXPECT_LE(Drawn(), afterChange + 1);
}

TEST_F(PromoLiveMainTest, TheContactFormIsSentAndTheBackendTakesItsEncoding) {
    // The request as the form builds it, straight to the backend: a message with spaces, "&" and a line break.
    const std::string base = AppSettings::Expand("${ContactUrl}");
    std::string answer;
    Platform::Http().GetText(ContactUs::BuildRequest(base, "Ana Reyes", "ana@example.com", "Game 5 & the raffle\nthanks", ""),
                             [&](HttpResponse r) { answer = r.Ok() ? r.body : "failed: " + r.error; });
    ASSERT_TRUE(RunUntil([&] { return !answer.empty(); }, 10));
    EXPECT_EQ(answer, "Success");

    _pages->GoToPage(14);
    Run(0.5);
    Node* page = Find("Pages/Contact Us");
    ASSERT_NE(page, nullptr);
    page->Find("Form/NameInputField")->GetComponent<InputField>()->SetText("Ana Reyes");
    page->Find("Form/EmailInputField")->GetComponent<InputField>()->SetText("ana@example.com");
    page->Find("Form/MessageInputField")->GetComponent<InputField>()->SetText("Two tickets, please.");
    Tap(page->Find("SendButton"));
    ASSERT_TRUE(RunUntil([&] { return page->Find("Prompt")->ActiveSelf(); }, 10));
    EXPECT_EQ(page->Find("Prompt/Card/PromptText")->GetComponent<Text>()->GetText(), "Message successfully sent.");
    Shot("promo_contact_sent");
}

}  // namespace
}  // namespace velto::testing
