// The sponsor banner rotation against scripted documents: the room pages make, the order ads show in, failed
// pictures, the period rules, and what the banner may fetch and open.

#include "PromoFixture.h"
#include "app/engagement/SponsoredAdItem.h"
#include "app/engagement/SponsoredAdsManager.h"
#include "app/shell/Page.h"

namespace velto::testing {
namespace {

// Each test scripts the ad document and its pictures, loads a page with a banner, steps the clock
// and checks the banner, the page tops, the requests and the opened links. Answers are scripted
// before Open, since the manager asks for the document once the page runs. The first banner change
// comes 5 s after the document and later ones follow its "timeout", so run times are chosen to
// stop just before or after a change. A picture's red value tells which ad is on show.
const std::string ADS_URL = "http://backend.test/scripts/post_sponsored_ads.php";

// Both strings go into the JSON without escaping, so they must not hold quotes or backslashes.
std::string Ad(const std::string& image, const std::string& link) {
    return R"({"large_image": ")" + image + R"(", "url": ")" + link + R"("})";
}

class SponsorAdsTest : public PromoFixture {
protected:
    // PageA starts with its top at 0.9 * 0.92 = 0.828 of the screen, which is neither 0.85 (room
    // for the banner) nor 0.92 (banner hidden). Each outcome can therefore be told from a page
    // that was never moved. PageB is inactive and PlayerInfoPage lies outside the container, so
    // both of those paths are covered too.
    void Open(bool check = true) {
        Node* last = LoadPage(std::string(R"(
          {"name": "Pages", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.92], "offsetMin": [0, 0], "offsetMax": [0, 0]}, "children": [
            {"name": "PageA", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.9], "offsetMin": [0, 0], "offsetMax": [0, 0]},
             "components": [{"type": "Page"}]},
            {"name": "PageB", "rect": {"stretch": true}, "components": [{"type": "Page"}], "active": false}]},
          {"name": "PlayerInfoPage", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.92], "offsetMin": [0, 0], "offsetMax": [0, 0]}},
          {"name": "PageManager", "components": [{"type": "PageManager",
             "pages": ["@Canvas/Pages/PageA:Page", "@Canvas/Pages/PageB:Page"]}]},
          {"name": "SponsoredAds", "rect": {"stretch": true}, "components": [{"type": "SponsoredAdsManager",
             "url": "${BackendBaseUrl}scripts/post_sponsored_ads.php", "checkForSponsoredAds": )") +
                              (check ? "true" : "false") + R"(, "sponsoredAdItem": "@./Banner:SponsoredAdItem",
             "playerInfoPage": "@Canvas/PlayerInfoPage"}],
           "children": [{"name": "Banner", "active": false, "rect": {"anchorMin": [0, 0.85], "anchorMax": [1, 0.92], "offsetMin": [0, 0], "offsetMax": [0, 0]},
             "components": [{"type": "SponsoredAdItem", "image": "@./Image:Image"}],
             "children": [{"name": "Image", "active": false, "rect": {"stretch": true}, "components": [{"type": "Image"}]}]}]})");
        ASSERT_NE(last, nullptr);
        _canvas = last->Parent();
        _manager = last->GetComponent<SponsoredAdsManager>();
        _banner = _canvas->Find("SponsoredAds/Banner")->GetComponent<SponsoredAdItem>();
    }

    // The red value of the banner's picture (the pictures are one-pixel colours), or -1 with none.
    int Shown() const {
        // -1 cannot be mistaken for a picture, as the tests use the red values 10, 20 and 30.
        const SpritePtr& picture = _banner->Picture();
        return picture && picture->texture ? picture->texture->pixels[0] : -1;
    }

    Node* _canvas = nullptr;
    SponsoredAdsManager* _manager = nullptr;
    SponsoredAdItem* _banner = nullptr;
};

// The failed a2 takes no position but still counts as a turn. With three ads in the document, the
// turns show 10, then 30, then 30 held because position three is empty, and then 10 again.
TEST_F(SponsorAdsTest, PagesMakeRoomAndAFailedPictureIsHeldThroughItsTurn) {
    Http().Script(ADS_URL, {.body = R"({"timeout": 8, "Ad Network": [)" + Ad("http://backend.test/a1.jpg", "https://one.test/") +
                                    "," + Ad("http://backend.test/a2.jpg", "https://two.test/") + "," +
                                    Ad("http://backend.test/a3.jpg", "https://three.test/") + "]}"});
    Http().Script("http://backend.test/a1.jpg", {.picture = Pixel(10)});
    Http().Script("http://backend.test/a2.jpg", {.status = 404});
    Http().Script("http://backend.test/a3.jpg", {.picture = Pixel(30)});
    Open();
    Run(0.2);

    EXPECT_TRUE(_manager->HasSponsoredAds());
    EXPECT_TRUE(_banner->GetNode()->ActiveSelf());
    // Tops at 0.85 of the screen, inside a pages container that itself ends at 0.92; hidden pages too.
    EXPECT_NEAR(TopFraction(_canvas->Find("Pages/PageA")), 0.85f, 1e-3);
    EXPECT_NEAR(TopFraction(_canvas->Find("Pages/PageB")), 0.85f, 1e-3);
    EXPECT_NEAR(TopFraction(_canvas->Find("PlayerInfoPage")), 0.85f, 1e-3);
    // Every test picture is a single pixel, hence this size in the log.
    EXPECT_TRUE(LogHas("w: 1 h: 1"));

    // Before the first change the banner has nothing to open.
    EXPECT_EQ(Shown(), -1);
    _banner->OpenAd();
    EXPECT_TRUE(_browser->Opened().empty());

    Run(5);  // 5 s after the document: the first ad
    EXPECT_EQ(Shown(), 10);
    _banner->OpenAd();
    ASSERT_EQ(_browser->Opened().size(), 1u);
    EXPECT_EQ(_browser->Opened()[0], "https://one.test/");
    // Positions follow finished downloads: the third ad is second, and the third turn has nothing to show.
    Run(8);
    EXPECT_EQ(Shown(), 30);
    // The link moves together with its picture, so skipping a2 must not leave two.test behind the
    // picture of a3.
    EXPECT_EQ(_banner->UrlToLoad(), "https://three.test/");
    Run(8);
    EXPECT_EQ(Shown(), 30);
    Run(8);
    EXPECT_EQ(Shown(), 10);
}

// The delays reverse part of the document's order: a3 arrives after 0.1 s, a1 after 0.2 s and a2
// after 0.3 s, which gives 30, 10, 20 and then 30 again.
TEST_F(SponsorAdsTest, AdsShowInTheOrderTheirPicturesArrive) {
    Http().Script(ADS_URL, {.body = R"({"timeout": 2, "Ad Network": [)" + Ad("http://backend.test/a1.jpg", "https://one.test/") +
                                    "," + Ad("http://backend.test/a2.jpg", "https://two.test/") + "," +
                                    Ad("http://backend.test/a3.jpg", "https://three.test/") + "]}"});
    Http().Script("http://backend.test/a1.jpg", {.delaySeconds = 0.2, .picture = Pixel(10)});
    Http().Script("http://backend.test/a2.jpg", {.delaySeconds = 0.3, .picture = Pixel(20)});
    Http().Script("http://backend.test/a3.jpg", {.delaySeconds = 0.1, .picture = Pixel(30)});
    Open();
    // Stops shortly after the first change, so each 2 s step below takes in exactly one more.
    Run(5.05);
    std::vector<int> shown{Shown()};
    for (int i = 0; i < 3; ++i) {
        Run(2);
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<int>{30, 10, 20, 30}));
    // Links are stored in order of arrival as well; kept in document order they would open the
    // wrong ad.
    EXPECT_EQ(_manager->AdInfoURLs(), (std::vector<std::string>{"https://three.test/", "https://one.test/", "https://two.test/"}));
}

TEST_F(SponsorAdsTest, WithoutAdsTheBannerHidesAndPagesTakeItsRoom) {
    // Three answers are valid JSON without a usable list, and three are failures of status,
    // transport or format. All six must end in the same state.
    const struct {
        const char* name;
        ScriptedHttp::Answer answer;
    } cases[] = {
        {"empty list", {.body = R"({"timeout": 8, "Ad Network": []})"}},
        {"no list", {.body = R"({"timeout": 8})"}},
        {"list of another kind", {.body = R"({"timeout": 8, "Ad Network": {"large_image": "http://backend.test/a.jpg"}})"}},
        {"HTTP 500", {.status = 500}},
        {"transport", {.error = "Couldn't connect to server"}},
        {"not JSON", {.body = "<html><body>502</body></html>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Http().Script(ADS_URL, c.answer);
        Open();
        // Runs past 5 s, so a banner change set up by mistake would have happened by now.
        Run(6);
        EXPECT_FALSE(_manager->HasSponsoredAds());
        EXPECT_FALSE(_banner->GetNode()->ActiveSelf());
        EXPECT_NEAR(TopFraction(_canvas->Find("Pages/PageA")), 0.92f, 1e-3);
        EXPECT_NEAR(TopFraction(_canvas->Find("PlayerInfoPage")), 0.92f, 1e-3);
        // Matters for the "another kind" case, where an object stands in place of the array: its
        // picture address must not be fetched.
        EXPECT_EQ(RequestsOf("http://backend.test/a.jpg"), 0);
    }
}

TEST_F(SponsorAdsTest, APeriodThatIsMissingZeroOrNegativeChangesTheBannerOnce) {
    // Each fragment carries its own trailing comma, so the empty one leaves a valid document with
    // no period at all.
    for (const char* timeout : {R"("timeout": 0,)", R"("timeout": -3,)", "", R"("timeout": null,)", R"("timeout": "soon",)"}) {
        SCOPED_TRACE(timeout);
        Http().Script(ADS_URL, {.body = std::string("{") + timeout + R"("Ad Network": [)" +
                                        Ad("http://backend.test/a1.jpg", "https://one.test/") + "," +
                                        Ad("http://backend.test/a2.jpg", "https://two.test/") + "]}"});
        Http().Script("http://backend.test/a1.jpg", {.picture = Pixel(10)});
        Http().Script("http://backend.test/a2.jpg", {.picture = Pixel(20)});
        Open();
        Run(4.9);
        EXPECT_EQ(Shown(), -1);
        Run(0.2);
        EXPECT_EQ(Shown(), 10);
        // A minute is ample time for a second change, which would show 20.
        Run(60);
        EXPECT_EQ(Shown(), 10);
        // The index has already moved past the ad on show: after one change it is 1 while ad 0 is
        // still displayed.
        EXPECT_EQ(_manager->CurrentIdx(), 1);
        EXPECT_FALSE(_manager->IsInvoking("ChangeBanner"));
    }
}

TEST_F(SponsorAdsTest, APeriodShorterThanASecondChangesTheBannerOnceASecond) {
    // Left as written, 0.0001 s would change the banner up to a thousand times a frame and draw every frame.
    Http().Script(ADS_URL, {.body = R"({"timeout": 0.0001, "Ad Network": [)" + Ad("http://backend.test/a1.jpg", "https://one.test/") +
                                    "," + Ad("http://backend.test/a2.jpg", "https://two.test/") + "]}"});
    Http().Script("http://backend.test/a1.jpg", {.picture = Pixel(10)});
    Http().Script("http://backend.test/a2.jpg", {.picture = Pixel(20)});
    Open();
    // The first change does not depend on the period, so it still comes at 5 s.
    Run(5.02);
    EXPECT_EQ(Shown(), 10);
    EXPECT_EQ(_manager->Interval(), SponsoredAdsManager::MIN_PERIOD);
    int changes = 0;
    // These frames cover about 5.02 s to 6.52 s. With a period of 1 s only the change at 6 s falls
    // inside. The loop header updates "last" after each pass, so every frame is compared with the
    // one before it.
    for (int frame = 0, last = Shown(); frame < 90; ++frame, last = Shown()) {  // 1.5 s, frame by frame
        Run(1.0 / 60);
        changes += Shown() != last;
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Shown(), 20);
}

// Of the four entries only the second has a picture that may be fetched. It finishes first, takes
// the first position and so appears on the first turn, although it is second in the document.
TEST_F(SponsorAdsTest, OnlyWebAddressesAreFetchedAndOpened) {
    Http().Script(ADS_URL, {.body = R"({"timeout": 1, "Ad Network": [)" + Ad("file:///etc/passwd", "https://one.test/") + "," +
                                    Ad("http://backend.test/a2.jpg", "javascript:alert(1)") + "," +
                                    R"({"large_image": null, "url": null}, {}]})"});
    Http().Script("http://backend.test/a2.jpg", {.picture = Pixel(20)});
    Open();
    Run(5.1);
    for (const std::string& url : TestPlatform::Http().Requests()) EXPECT_EQ(url.rfind("file:", 0), std::string::npos) << url;
    EXPECT_EQ(Shown(), 20);
    _banner->OpenAd();
    // The banner shows the picture, yet its link is not a web address, so the tap opens nothing.
    EXPECT_TRUE(_browser->Opened().empty());
    // Entries are counted whether or not they have a usable picture.
    EXPECT_EQ(_manager->TotalAdsCount(), 4);
}

TEST_F(SponsorAdsTest, AHugeListDownloadsABoundedNumberOfPictures) {
    std::string list;
    // The list must stay longer than MAX_ADS, or the limit would not be reached.
    for (int i = 0; i < 500; ++i) list += (i ? "," : "") + Ad("http://backend.test/ad" + std::to_string(i) + ".jpg", "https://x.test/");
    Http().Script(ADS_URL, {.body = R"({"timeout": 8, "Ad Network": [)" + list + "]}"});
    Open();
    Run(0.2);
    int pictures = 0;
    // The slash keeps the document's own address out of the count, as that contains "_ads" but not
    // "/ad".
    for (const std::string& url : TestPlatform::Http().Requests()) pictures += url.find("/ad") != std::string::npos;
    EXPECT_EQ(pictures, SponsoredAdsManager::MAX_ADS);
    EXPECT_EQ(_manager->TotalAdsCount(), SponsoredAdsManager::MAX_ADS);
}

TEST_F(SponsorAdsTest, SwitchedOffTheManagerFetchesNothingAndTheLayoutStays) {
    Http().Script(ADS_URL, {.body = R"({"timeout": 8, "Ad Network": [)" + Ad("http://backend.test/a1.jpg", "https://one.test/") + "]}"});
    Open(false);
    // Long enough for both the request and the first change, had the manager been switched on.
    Run(6);
    EXPECT_EQ(RequestsOf(ADS_URL), 0);
    EXPECT_FALSE(_banner->GetNode()->ActiveSelf());
    EXPECT_NEAR(TopFraction(_canvas->Find("Pages/PageA")), 0.9f * 0.92f, 1e-3);  // as the layout has it
}

}  // namespace
}  // namespace velto::testing
