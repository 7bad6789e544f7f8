// The notifications page (rows from the document on the recycling list, each row as high as its laid-out
// texts, a long answer over frames, a failure line, nothing kept or added while hidden) and the in-app
// notification card (its link, its closing).

#include <gmock/gmock.h>

#include "app/engagement/InAppNotificationItem.h"
#include "app/engagement/Notifications.h"
#include "engine/platform/TestBrowser.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/unit/app/engagement/RaffleTestBase.h"

namespace velto::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the notifications page and the in-app card in small scenes against scripted HTTP answers
// and a recording browser, and checks what their nodes show. A page test scripts an answer under
// this address, shows the page, which makes it fetch, steps the engine so that the answer is read
// and rows are bound, and then reads the rows back as text. Where timing matters the answer is
// held and let go by hand, so that hiding the page or counting frames falls at a known point.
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

    // The answer has to be scripted before this call, since activating the page starts the fetch.
    // A held or very long answer can still be pending after the 0.2 seconds.
    void Show() {
        _page->GetNode()->SetActive(true);
        Step(0.2);
    }
    void Hide() {
        _page->GetNode()->SetActive(false);
        Step(0.1);
    }

    // Reads the texts from the row nodes, not from the page's data, so a wrongly bound row is
    // noticed. Entries without a view are missing here, so a long list yields just the part near
    // the screen.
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
        return _page->GetNode()->Find("GObjectParent/FailureLine")->GetComponent<FailureLine>()->IsShown();
    }

    // The height the bound row's own layout asks for next to the height the list gave it.
    struct RowFit {
        float laidOut = 0, listed = 0;
    };
    std::vector<RowFit> RowFits() const {
        std::vector<RowFit> fits;
        NotificationsListView* view = _page->ListView();
        for (ViewsHolder* holder : view->ShownHolders())
            fits.push_back({LayoutUtility::GetPreferredSize(*holder->root, 1), view->Sizes().Size(holder->itemIndex)});
        return fits;
    }

    // Notices count from 1, so the default brokenAt of -1 matches none. Notice 1 gets 60 letters x
    // after "Body " (1 % 4 * 60) and the date May 2; notice 4 gets no x, and notice 28 wraps round
    // to May 1.
    static std::string Document(int count, int brokenAt = -1) {
        std::string text = R"({"Notifications": [)";
        for (int i = 1; i <= count; ++i) {
            if (i > 1) text += ",";
            if (i == brokenAt) {
                // A key with no value is invalid JSON. The entries before it are well formed, so a
                // reader going through the text in order meets the fault only here.
                text += R"({"title": })";
                continue;
            }
            // Texts of one to four lines, so the rows differ in height.
            text += R"({"title": "Notice )" + std::to_string(i) + R"(", "content": ")" +
                    std::string(static_cast<size_t>(i % 4) * 60, 'x').insert(0, "Body ") +
                    R"(", "date_created": "May )" + std::to_string(i % 28 + 1) + R"(, 2026"})";
        }
        return text + "]}";
    }

    // Frames until the answer is read (slices of time per frame: how many frames depends on the machine).
    void StepUntilRead() {
        // The cap ends the loop even if the page never finishes, so the caller's checks fail
        // instead of the run hanging. The time stepped afterwards lets the list lay out what was
        // read last.
        for (int frame = 0; frame < 20000 && _page->IsApplying(); ++frame) _engine->Step(1.0 / 60);
        Step(2.0 / 60);
    }

    Notifications* _page = nullptr;
};

TEST_F(InboxNotificationsTest, EveryAnnouncementIsARowInOrderWhateverFieldsItLacks) {
    // In the third entry null counts as missing and the number 42 is shown as text. The empty
    // object still takes a row of its own, with just the date label in it.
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
        _page->GetNode()->Find("GObjectParent/FailureLine")->GetComponent<FailureLine>()->Retry();
        Step(0.2);
        EXPECT_THAT(Rows(), ElementsAre("Back / up / Date: "));
        EXPECT_FALSE(FailureShown());
        // The fetch comes with the page being shown, so it has to be hidden again before the next
        // case calls Show.
        Hide();
    }
    // A document that holds nothing is an empty page, no failure.
    TestPlatform::Http().Script(kUrl, {.body = R"({"Notifications": []})"});
    Show();
    EXPECT_THAT(Rows(), IsEmpty());
    EXPECT_FALSE(FailureShown());
}

TEST_F(InboxNotificationsTest, AnAnswerThatComesAfterThePageWasHiddenIsDroppedAndTheNextVisitShowsOneCopy) {
    // Holding the answer back until Release makes sure that it arrives after Hide and not during
    // Show.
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
    // No new answer is scripted, so the same one serves this visit as well. A single row shows
    // that visits do not add up.
    Show();
    EXPECT_THAT(Rows(), ElementsAre("Only once /  / Date: "));
}

TEST_F(InboxNotificationsTest, EveryRowIsAsHighAsItsTextsLaidOutAtTheListsWidth) {
    // Words long enough to wrap, a word wider than the row, several lines, rich text, nothing at all, and a
    // text past the longest a row shows (its height is that of the cut text).
    const std::string words = "The league's Finals week brings watch parties, autograph sessions and a fan fest";
    // The doubled backslash puts a JSON escape into the document, which the parser turns into a
    // line break; a raw line break inside a JSON string would be invalid.
    const std::string lines = "First line\\nSecond line\\nThird line\\nFourth line";
    const std::string huge(9000, 'w');
    // The order matters, as the checks below use indices: 0 is the short row, 1 the wrapped one, 3
    // the one with four lines and 6 the cut one.
    TestPlatform::Http().Script(kUrl, {.body = R"({"Notifications": [
        {"title": "Short", "content": "One line", "date_created": "May 7, 2026"},
        {"title": ")" + words + R"(", "content": ")" + words + " " + words + R"(", "date_created": "today"},
        {"title": "Wide", "content": ")" + std::string(120, 'M') + R"("},
        {"title": "Lines", "content": ")" + lines + R"("},
        {"title": "<b>Bold</b> and <size=30>big</size>", "content": "<color=red>red</color>"},
        {},
        {"title": "Huge", "content": ")" + huge + R"("}]})"});
    Show();
    // The first pass runs at the size the scene starts with; the call at its end narrows the
    // window for the second. After the second pass the same size is simply set again.
    for (int screen : {0, 1}) {
        SCOPED_TRACE(screen ? "at 360 x 640" : "at 540 x 960");
        std::vector<float> heights;
        for (int item = 0; item < 7; ++item) {
            // Rows have views only on and near the screen, so each item is scrolled in and given
            // two frames before its height is read. The fit check covers its neighbours on show as
            // well.
            _page->ListView()->ScrollTo(item);
            Step(2.0 / 60);
            for (const RowFit& fit : RowFits()) EXPECT_NEAR(fit.laidOut, fit.listed, 0.5f);
            heights.push_back(_page->ListView()->Sizes().Size(item));
        }
        EXPECT_GT(heights[1], heights[0]) << "wrapped texts take more lines";
        EXPECT_GT(heights[3], heights[0]);
        EXPECT_GT(heights[6], heights[1]);
        // A narrower window wraps the texts anew.
        UiSystem::Install(*_engine).SetScreenSize(360, 640);
        Step(2.0 / 60);
    }
}

TEST_F(InboxNotificationsTest, FiveThousandAnnouncementsShowAtOnceOnAFewRowsAndScrollToTheLast) {
    TestPlatform::Http().Script(kUrl, {.body = Document(5000), .hold = true});
    Show();
    ASSERT_EQ(TestPlatform::Http().Release(kUrl), 1);
    // The first frame delivers the answer to the request's routine, the next one hands it to the page.
    _engine->Step(1.0 / 60);
    _engine->Step(1.0 / 60);
    ASSERT_FALSE(Rows().empty()) << "the first rows come within a frame of the answer";
    EXPECT_TRUE(_page->IsApplying()) << "the rest is read over the next frames";
    // Notice 1 has 1 % 4 * 60 = 60 letters x, written here as 3 + 57, and the day 1 % 28 + 1 = 2.
    EXPECT_EQ(Rows().front(), "Notice 1 / Body xxx" + std::string(57, 'x') + " / Date: May 2, 2026");

    StepUntilRead();
    EXPECT_FALSE(_page->IsApplying());
    ASSERT_EQ(_page->ListView()->ItemsCount(), 5000);
    _page->ListView()->ScrollTo(4999);
    Step(2.0 / 60);
    ASSERT_FALSE(Rows().empty());
    EXPECT_THAT(Rows().back(), ::testing::StartsWith("Notice 5000 / "));
    ScrollRect* scroll = _page->ListView()->Scroll();
    // The scrolled content is as high as all rows together plus 22 units that belong to no row.
    EXPECT_NEAR(scroll->Content()->Transform().GetRect().height,
                _page->ListView()->Sizes().TotalSize() + 6 + 16, 0.5f);
    for (const RowFit& fit : RowFits()) EXPECT_NEAR(fit.laidOut, fit.listed, 0.5f);
    EXPECT_LT(_page->ListView()->CreatedCount(), 40u) << "only rows on and near the screen have views";
    EXPECT_LT(_page->ListView()->ShownHolderCount() + _page->ListView()->PooledHolderCount(), 40u);
}

TEST_F(InboxNotificationsTest, AnAnswerBrokenFarDownListsNothingAndShowsTheFailureLine) {
    TestPlatform::Http().Script(kUrl, {.body = Document(3000, 2500)});
    Show();
    StepUntilRead();
    EXPECT_FALSE(_page->IsApplying());
    // Rows of a long answer can be on show before it is read to the end, so an empty list here
    // means that such rows are taken back when the fault is met.
    EXPECT_THAT(Rows(), IsEmpty());
    EXPECT_EQ(_page->ListView()->ItemsCount(), 0);
    EXPECT_TRUE(FailureShown());
}

TEST_F(InboxNotificationsTest, HidingThePageWhileALongAnswerIsReadDropsIt) {
    TestPlatform::Http().Script(kUrl, {.body = Document(5000), .hold = true});
    Show();
    TestPlatform::Http().Release(kUrl);
    _engine->Step(1.0 / 60);
    _engine->Step(1.0 / 60);
    // Without this the test could pass on an answer that was already read in full, with nothing
    // left for hiding to interrupt.
    ASSERT_TRUE(_page->IsApplying()) << "a long answer takes more than a frame";
    Hide();
    EXPECT_FALSE(_page->IsApplying());
    EXPECT_EQ(_page->ListView()->ItemsCount(), 0);
    EXPECT_TRUE(_page->Infos().empty());

    TestPlatform::Http().Script(kUrl, {.body = Document(3)});
    Show();
    EXPECT_THAT(Rows(), ElementsAre(::testing::StartsWith("Notice 1 /"), ::testing::StartsWith("Notice 2 /"),
                                    ::testing::StartsWith("Notice 3 /")));
}

// Puts the card under a node named Holder, because closing a card with id 1 removes the node
// around it. The platform owns the recording browser; the fixture keeps a borrowed pointer to ask
// what was opened.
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
    // Kept before SetInfo asks for the picture, to compare with afterwards. No answer is scripted
    // for the picture's address, so the download fails.
    const SpritePtr placeholder = _card->GetNode()->Find("Image")->GetComponent<Image>()->GetSprite();
    _card->SetInfo({._itemId = 4, ._title = "Finals watch party", ._content = "Doors open at 6 PM",
                    ._imageURL = "https://league.test/missing.jpg"});
    Step(0.3);
    EXPECT_EQ(_card->GetNode()->Find("Title")->GetComponent<Text>()->GetText(), "Finals watch party");
    EXPECT_EQ(_card->GetNode()->Find("Content")->GetComponent<Text>()->GetText(), "Doors open at 6 PM");
    EXPECT_EQ(_card->GetNode()->Find("Image")->GetComponent<Image>()->GetSprite(), placeholder);
    // Shows that the download was tried; otherwise an unchanged sprite could also mean that
    // nothing was requested.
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
        // The browser's list grows over the cases, so each one compares with the count just before
        // it.
        const size_t before = _browser->Opened().size();
        _card->SetInfo({._itemId = 3, ._itemURL = c.url, ._title = "Promo"});
        _card->OpenItem();
        EXPECT_EQ(_browser->Opened().size(), before + (c.opens ? 1 : 0)) << c.url;
    }
}

TEST_F(InboxCardTest, ClosingTheFirstCardTakesItsHolderAnyOtherStays) {
    // With id 2 the card shrinks to scale 0 but its nodes stay, so the same card can be filled
    // again below. The 0.7 seconds leave room for the closing to run out.
    _card->SetInfo({._itemId = 2});
    _card->CloseItem();
    Step(0.7);
    EXPECT_NE(Canvas()->Find("Holder"), nullptr);
    EXPECT_EQ(Canvas()->Find("Holder/Card")->Transform().LocalScale().x, 0);

    _card->SetInfo({._itemId = 1});
    _card->CloseItem();
    Step(0.7);
    // The card went with its holder, so _card must not be used from here on.
    EXPECT_EQ(Canvas()->Find("Holder"), nullptr);
}

}  // namespace
}  // namespace velto::testing
