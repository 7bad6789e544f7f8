// The notifications page (rows from the document, a failure line, nothing kept or added while hidden) and the
// in-app notification card (its link, its closing).

#include <gmock/gmock.h>

#include "app/engagement/InAppNotificationItem.h"
#include "app/engagement/Notifications.h"
#include "engine/platform/TestBrowser.h"
#include "engine/ui/Image.h"
#include "tests/unit/app/engagement/RaffleTestBase.h"

namespace velto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kUrl = "https://league.test/scripts/post_notifications.php";

class InboxNotificationsTest : public RaffleTestBase {
protected:
    void SetUp() override {
        RaffleTestBase::SetUp();
        AppSettings::Set("NotificationsUrl", "${BackendBaseUrl}scripts/post_notifications.php");
        // The shipped page on a bare canvas: no loading screen, so it fetches as soon as it is shown.
        std::ofstream(_folder / "assets" / "scenes" / "Inbox.json") << R"({"roots": [
            {"name": "AppServices", "components": [{"type": "VeltoWebRequest"}]},
            {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Canvas"}],
             "children": [{"prefab": "pages/Notifications", "name": "Notifications"}]}]})";
        LoadScene("Inbox");
        _page = Canvas()->Find("Notifications")->GetComponent<Notifications>();
        ASSERT_NE(_page, nullptr);
    }

    void Show() {
        _page->GetNode()->SetActive(true);
        Step(0.2);
    }
    void Hide() {
        _page->GetNode()->SetActive(false);
        Step(0.1);
    }

    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (NotificationsItem* item : _page->ListView()->ShownRows()) {
            Node* row = item->GetNode();
            rows.push_back(row->Find("Title")->GetComponent<Text>()->GetText() + " / " +
                           row->Find("Content")->GetComponent<Text>()->GetText() + " / " +
                           row->Find("Date")->GetComponent<Text>()->GetText());
        }
        return rows;
    }

    bool FailureShown() const {
        return _page->GetNode()->Find("List/FailureLine")->GetComponent<FailureLine>()->IsShown();
    }

    Notifications* _page = nullptr;
};

TEST_F(InboxNotificationsTest, EveryAnnouncementIsARowInOrderWhateverFieldsItLacks) {
    TestPlatform::Http().Script(kUrl, {.body = R"({"Notifications": [
        {"title": "Finals tickets", "content": "On sale now", "date_created": "May 7, 2026"},
        {"title": "No date", "content": "Still shown"},
        {"title": null, "content": 42, "date_created": null},
        {}]})"});
    Show();
    EXPECT_THAT(Rows(), ElementsAre("Finals tickets / On sale now / Date: May 7, 2026", "No date / Still shown / Date: ",
                                    " / 42 / Date: ", " /  / Date: "));
    EXPECT_FALSE(FailureShown());
}

TEST_F(InboxNotificationsTest, AFailedOrBrokenAnswerShowsTheFailureLineAndATapFetchesAgain) {
    const struct {
        const char* why;
        ScriptedHttp::Answer answer;
    } cases[] = {
        {"transport failure", {.error = "Could not connect to server"}},
        {"server error", {.body = "oops", .status = 500}},
        {"cut-off document", {.body = R"({"Notifications": [{"title": "Fin)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        TestPlatform::Http().Script(kUrl, c.answer);
        Show();
        EXPECT_THAT(Rows(), IsEmpty());
        EXPECT_TRUE(FailureShown());
        TestPlatform::Http().Script(kUrl, {.body = R"({"Notifications": [{"title": "Back", "content": "up"}]})"});
        _page->GetNode()->Find("List/FailureLine")->GetComponent<FailureLine>()->Retry();
        Step(0.2);
        EXPECT_THAT(Rows(), ElementsAre("Back / up / Date: "));
        EXPECT_FALSE(FailureShown());
        Hide();
    }
    // A document that holds nothing is an empty page, no failure.
    TestPlatform::Http().Script(kUrl, {.body = R"({"Notifications": []})"});
    Show();
    EXPECT_THAT(Rows(), IsEmpty());
    EXPECT_FALSE(FailureShown());
}

TEST_F(InboxNotificationsTest, AnAnswerThatComesAfterThePageWasHiddenIsDroppedAndTheNextVisitShowsOneCopy) {
    TestPlatform::Http().Script(kUrl, {.body = R"({"Notifications": [{"title": "Only once"}]})", .hold = true});
    Show();
    Hide();
    TestPlatform::Http().Release(kUrl);
    Step(0.2);
    EXPECT_THAT(Rows(), IsEmpty()) << "nothing fills the hidden page";

    TestPlatform::Http().Script(kUrl, {.body = R"({"Notifications": [{"title": "Only once"}]})"});
    Show();
    EXPECT_THAT(Rows(), ElementsAre("Only once /  / Date: "));
    Hide();
    EXPECT_THAT(Rows(), IsEmpty()) << "hiding releases the rows";
    Show();
    EXPECT_THAT(Rows(), ElementsAre("Only once /  / Date: "));
}

class InboxCardTest : public RaffleTestBase {
protected:
    void SetUp() override {
        RaffleTestBase::SetUp();
        auto browser = std::make_unique<TestBrowser>();
        _browser = browser.get();
        Platform::Provide<Browser>(std::move(browser));
        WriteScene("Card", "", R"({"name": "Holder", "children": [
            {"prefab": "engagement/InAppNotificationItem", "name": "Card"}]})");
        LoadScene("Card");
        _card = Canvas()->Find("Holder/Card")->GetComponent<InAppNotificationItem>();
        ASSERT_NE(_card, nullptr);
    }
    TestBrowser* _browser = nullptr;
    InAppNotificationItem* _card = nullptr;
};

TEST_F(InboxCardTest, TheCardOpensFilledAndItsPictureStaysWhenTheDownloadFails) {
    Step(0.3);
    EXPECT_FLOAT_EQ(_card->GetNode()->Transform().LocalScale().x, 1);
    const SpritePtr placeholder = _card->GetNode()->Find("Image")->GetComponent<Image>()->GetSprite();
    _card->SetInfo({._itemId = 4, ._title = "Finals watch party", ._content = "Doors open at 6 PM",
                    ._imageURL = "https://league.test/missing.jpg"});
    Step(0.3);
    EXPECT_EQ(_card->GetNode()->Find("Title")->GetComponent<Text>()->GetText(), "Finals watch party");
    EXPECT_EQ(_card->GetNode()->Find("Content")->GetComponent<Text>()->GetText(), "Doors open at 6 PM");
    EXPECT_EQ(_card->GetNode()->Find("Image")->GetComponent<Image>()->GetSprite(), placeholder);
    EXPECT_EQ(TestPlatform::Http().Requests().back(), "https://league.test/missing.jpg");
}

TEST_F(InboxCardTest, OnlyAWebLinkOpens) {
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://league.test/promo", true}, {"http://league.test/promo", true}, {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},       {"intent://scan#Intent;end", false}, {"", false},
    };
    for (const auto& c : cases) {
        const size_t before = _browser->Opened().size();
        _card->SetInfo({._itemId = 3, ._itemURL = c.url, ._title = "Promo"});
        _card->OpenItem();
        EXPECT_EQ(_browser->Opened().size(), before + (c.opens ? 1 : 0)) << c.url;
    }
}

TEST_F(InboxCardTest, ClosingTheFirstCardTakesItsHolderAnyOtherStays) {
    _card->SetInfo({._itemId = 2});
    _card->CloseItem();
    Step(0.7);
    EXPECT_NE(Canvas()->Find("Holder"), nullptr);
    EXPECT_EQ(Canvas()->Find("Holder/Card")->Transform().LocalScale().x, 0);

    _card->SetInfo({._itemId = 1});
    _card->CloseItem();
    Step(0.7);
    EXPECT_EQ(Canvas()->Find("Holder"), nullptr);
}

}  // namespace
}  // namespace velto::testing
