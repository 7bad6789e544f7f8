// The events page on its shipped layout against scripted documents: groups of ten and "more", details with
// open and share, late answers, failures, and odd events.

#include "PromoFixture.h"
#include "app/engagement/EventsAndPromos.h"
#include "app/engagement/EventsItem.h"
#include "app/engagement/EventsListView.h"
#include "app/ui/ScreenSize.h"
#include "engine/platform/TestShareSheet.h"

namespace velto::testing {
namespace {

const std::string EVENTS_URL = "http://backend.test/scripts/post_events.php";

std::string EventsDocument(int n, const std::string& url = "https://league.test/e") {
    std::string events;
    for (int i = 1; i <= n; ++i)
        events += (i > 1 ? "," : "") + std::string(R"({"title": "Event )") + std::to_string(i) +
                  R"(", "image": "http://backend.test/images/events/)" + std::to_string(i) +
                  R"(.jpg", "date_posted": "May )" + std::to_string(i) + R"(, 2026", "content": "Details )" +
                  std::to_string(i) + R"(", "url": ")" + url + std::to_string(i) + R"("})";
    return R"({"Events": [)" + events + "]}";
}

class EventsPageTest : public PromoFixture {
protected:
    // The row, button and picture files are copied along with the page because the list builds its
    // rows from layouts of their own. The address setting comes before any page is opened.
    void SetUp() override {
        PromoFixture::SetUp();
        for (const char* file : {"prefabs/pages/EventsAndPromos.json", "prefabs/engagement/EventsItem.json",
                                 "prefabs/engagement/MoreEventsButton.json", "pictures/league_mark.png"})
            CopyShipped(file);
        AppSettings::Set("EventsUrl", "${BackendBaseUrl}scripts/post_events.php");
    }

    // Builds a new page on every call, so a loop can open one per case. The overrides are a JSON
    // object applied to the page's EventsAndPromos component, such as {"countLimitPerGroup": 0}.
    // Answers can be scripted up to the call of Show, which makes the page active and gives it
    // time to fetch.
    void Open(const std::string& overrides = "") {
        _node = LoadPage(R"({"prefab": "pages/EventsAndPromos")" +
                         (overrides.empty() ? std::string() : R"(, "overrides": {":EventsAndPromos": )" + overrides + "}") +
                         "}");
        ASSERT_NE(_node, nullptr);
        _page = _node->GetComponent<EventsAndPromos>();
        ASSERT_NE(_page, nullptr);
    }
    void Show() {
        _node->SetActive(true);
        Run(0.5);
    }
    EventsListView* List() const { return _page->List(); }
    // Rows are found by node name among those that have a view at the moment. An event scrolled
    // far away gives null although it is in the list, which is why the tests assert the row before
    // using it.
    EventsItem* Row(int number) const {
        for (EventsItem* row : List()->ShownRows())
            if (row->GetNode()->Name() == "Event" + std::to_string(number)) return row;
        return nullptr;
    }
    Node* Find(const std::string& path) const { return _node->Find(path); }

    Node* _node = nullptr;
    EventsAndPromos* _page = nullptr;
};

TEST_F(EventsPageTest, GroupsOfTenGrowWithMoreAndNeverIntoAnEmptyGroup) {
    // The group count is the events divided by ten, rounded up, and at least 1: 0 gives 1, 20
    // gives 2, 25 gives 3. At 20 the button must be gone after one press, because a third group
    // would be empty. The last entry of the longer rows is a press too many, which must change
    // nothing.
    const struct {
        int events;
        int groups;
        std::vector<int> shownAfterEachPress;  // the first entry before any press
        std::vector<bool> moreAfterEachPress;
    } cases[] = {
        {0, 1, {0}, {false}},
        {10, 1, {10, 10}, {false, false}},
        {15, 2, {10, 15, 15}, {true, false, false}},
        {20, 2, {10, 20, 20}, {true, false, false}},
        {25, 3, {10, 20, 25, 25}, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.events) + " events");
        Http().Script(EVENTS_URL, {.body = EventsDocument(c.events)});
        Open();
        Show();
        EXPECT_EQ(_page->GroupCount(), c.groups);
        // Round 0 checks the page as it first appears; each later round presses once and then
        // checks. Both vectors of a case therefore need the same length.
        for (size_t press = 0; press < c.shownAfterEachPress.size(); ++press) {
            if (press > 0) _page->AddMoreEvents();
            EXPECT_EQ(List()->ShownEvents(), c.shownAfterEachPress[press]) << "after " << press << " presses";
            EXPECT_EQ(List()->HasMoreButton(), c.moreAfterEachPress[press]) << "after " << press << " presses";
        }
        // The index starts at 0, so the last group is GroupCount() - 1. The press too many must
        // not have moved it past that.
        EXPECT_LE(_page->ParentIdx(), _page->GroupCount() - 1);
    }
}

TEST_F(EventsPageTest, TheMoreButtonIsTheListsLastRowAndAPressShowsTheNextGroup) {
    Http().Script(EVENTS_URL, {.body = EventsDocument(15)});
    Open();
    Show();
    // Ten events take positions 0 to 9, so the button is at position 10. It has to be scrolled to
    // first, because a row far from the screen has no node to press.
    List()->ScrollTo(10);
    Run(0.1);
    Node* more = List()->MoreButton();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->Name(), "MoreEventsButton");
    // Pressing the Button itself, and not calling AddMoreEvents, also tests that the button's
    // layout is connected to the page.
    more->GetComponent<Button>()->Press();
    Run(0.1);
    EXPECT_EQ(List()->ShownEvents(), 15);
    EXPECT_EQ(List()->MoreButton(), nullptr);
    // Only rows on and near the screen have views.
    EXPECT_LT(List()->ShownRows().size(), 15u);
}

TEST_F(EventsPageTest, ALimitOfZeroOrLessIsOneGroupWithEverything) {
    // Used as a group size, 0 would divide by zero and -4 would give a negative count. Both must
    // mean "no limit" instead: all 12 events in one group and no button.
    for (const char* limit : {"0", "-4"}) {
        SCOPED_TRACE(limit);
        Http().Script(EVENTS_URL, {.body = EventsDocument(12)});
        Open(std::string(R"({"countLimitPerGroup": )") + limit + "}");
        Show();
        EXPECT_EQ(_page->GroupCount(), 1);
        EXPECT_EQ(List()->ShownEvents(), 12);
        EXPECT_FALSE(List()->HasMoreButton());
        _page->AddMoreEvents();
        EXPECT_EQ(List()->ShownEvents(), 12);
    }
}

TEST_F(EventsPageTest, DetailsOpenAndShareTheEventsWebAddressOnly) {
    // The raw string needs the J delimiter because the address "javascript:alert(1)" contains a
    // closing bracket followed by a quote, which would end a plain raw string early.
    Http().Script(EVENTS_URL, {.body = R"J({"Events": [
        {"title": "Fan Day", "image": "http://backend.test/images/events/1.jpg", "date_posted": "May 7, 2026",
         "content": "Gates open at 3.", "url": "https://league.test/fan-day"},
        {"title": "Raffle", "image": "http://backend.test/images/events/2.jpg", "date_posted": "May 4", "content": "x", "url": "blank"},
        {"title": "Odd", "image": "http://backend.test/images/events/3.jpg", "date_posted": "", "content": "", "url": "javascript:alert(1)"},
        {"title": "Case", "url": "Blank"}]})J"});
    // The value 70 marks this picture, so the checks further down can tell whether the first
    // event's picture is still on the details page. No other picture is scripted.
    Http().Script("http://backend.test/images/events/1.jpg", {.picture = Pixel(70)});
    Open();
    Show();
    ASSERT_NE(Row(1), nullptr);

    // The first row is opened through its button, to cover the connection from the row to the
    // page. The later ones call OpenDetails directly.
    Row(1)->GetNode()->GetComponent<Button>()->Press();
    Run(0.5);
    EXPECT_TRUE(_page->InPage2());
    EXPECT_EQ(TextOf(_node, "EventsInfo/DetailScroll/EventsContent/Title"), "Fan Day");
    EXPECT_EQ(TextOf(_node, "EventsInfo/DetailScroll/EventsContent/Date"), "May 7, 2026");
    EXPECT_EQ(TextOf(_node, "EventsInfo/DetailScroll/EventsContent/Description"), "Gates open at 3.");
    ASSERT_NE(PictureOf(_node, "EventsInfo/DetailScroll/EventsContent/Image"), nullptr);
    EXPECT_EQ(PictureOf(_node, "EventsInfo/DetailScroll/EventsContent/Image")->pixels[0], 70);
    EXPECT_TRUE(Find("EventsInfo/Actions/OpenArticleButton")->ActiveSelf());
    EXPECT_TRUE(Find("EventsInfo/Actions/ShareButton")->ActiveSelf());
    Find("EventsInfo/Actions/OpenArticleButton")->GetComponent<Button>()->Press();
    Find("EventsInfo/Actions/ShareButton")->GetComponent<Button>()->Press();
    // Exactly one address was opened, by the open button. Sharing goes to the share sheet and must
    // not open the browser as well.
    ASSERT_EQ(_browser->Opened().size(), 1u);
    EXPECT_EQ(_browser->Opened()[0], "https://league.test/fan-day");
    ASSERT_EQ(TestPlatform::ShareSheet().Requests().size(), 1u);
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].subject, "Fan Day");
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].text, "https://league.test/fan-day");
    EXPECT_EQ(TestPlatform::ShareSheet().Requests()[0].chooserTitle, "Share via...");

    // The navigator's Back while the details show.
    static_cast<EventsPageHooks*>(_page)->GoToEventsList();
    Run(0.5);
    EXPECT_FALSE(_page->InPage2());
    EXPECT_FALSE(Find("EventsInfo/Actions/ShareButton")->ActiveSelf());

    // "blank", a non-web address: no buttons, nothing opened; the picture is not the previous event's.
    for (int number : {2, 3}) {
        SCOPED_TRACE(number);
        ASSERT_NE(Row(number), nullptr);
        Row(number)->OpenDetails();
        Run(0.5);
        EXPECT_FALSE(Find("EventsInfo/Actions/OpenArticleButton")->ActiveSelf());
        EXPECT_FALSE(Find("EventsInfo/Actions/ShareButton")->ActiveSelf());
        const Texture* picture = PictureOf(_node, "EventsInfo/DetailScroll/EventsContent/Image");
        // No picture, an empty one or a different one will all do here. The only wrong result is
        // the first event's pixel showing under another event.
        EXPECT_TRUE(picture == nullptr || picture->pixels.empty() || picture->pixels[0] != 70);
        // Both actions are called directly, past the hidden buttons. The counts after the loop are
        // still 1, so the page itself must refuse an address that is not a web address.
        _page->OpenArticle();
        _page->ShareEvents();
        _page->GoToEventsList();
        Run(0.5);
    }
    EXPECT_EQ(_browser->Opened().size(), 1u);
    EXPECT_EQ(TestPlatform::ShareSheet().Requests().size(), 1u);
    // "blank" is compared exactly: "Blank" is no web address either, so still no buttons.
    ASSERT_NE(Row(4), nullptr);
    Row(4)->OpenDetails();
    EXPECT_FALSE(Find("EventsInfo/Actions/OpenArticleButton")->ActiveSelf());
}

TEST_F(EventsPageTest, APictureWiderThanTheScreenIsKeptAtTheScreensWidth) {
    Http().Script(EVENTS_URL, {.body = R"J({"Events": [
        {"title": "Wide", "image": "http://backend.test/images/events/1.jpg", "date_posted": "", "content": "", "url": "blank"},
        {"title": "Small", "image": "http://backend.test/images/events/2.jpg", "date_posted": "", "content": "", "url": "blank"}]})J"});
    // The sizes below are derived from the screen's width, so the test does not depend on which
    // screen the fixture sets up.
    const int screen = ScreenSize::Width();
    ASSERT_GT(screen, 0);
    auto picture = [](int width, int height) {
        auto texture = std::make_shared<Texture>(width, height);
        // Four bytes per pixel, all of them filled, so the size of the buffer can be checked after
        // scaling.
        texture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 200);
        return texture;
    };
    // Three times the screen's width by 90 must shrink by a factor of three in both directions, to
    // the screen's width by 30. The second picture, half as wide as the screen, must not be
    // enlarged to fill it.
    Http().Script("http://backend.test/images/events/1.jpg", {.picture = picture(screen * 3, 90)});
    Http().Script("http://backend.test/images/events/2.jpg", {.picture = picture(screen / 2, 40)});
    Open();
    Show();
    Run(0.2);
    ASSERT_NE(Row(1), nullptr);
    ASSERT_NE(Row(2), nullptr);
    ASSERT_TRUE(Row(1)->IsPictureLoaded());
    ASSERT_TRUE(Row(2)->IsPictureLoaded());
    const Texture& wide = *Row(1)->Picture()->texture;
    EXPECT_EQ(wide.width, screen);
    EXPECT_EQ(wide.height, 30);  // in proportion
    // The buffer must shrink together with the width and height. Otherwise the texture would state
    // a size that its pixels do not have.
    EXPECT_EQ(wide.pixels.size(), static_cast<size_t>(screen) * 30 * 4);
    EXPECT_EQ(Row(2)->Picture()->texture->width, screen / 2);  // as it came
}

TEST_F(EventsPageTest, LeavingFromTheDetailsComesBackToTheListWithNoStaleRows) {
    Http().Script(EVENTS_URL, {.body = EventsDocument(15)});
    Open();
    Show();
    // The second group is added before leaving, so 15 events are in the list and a return to 10
    // shows a real reset.
    _page->AddMoreEvents();
    ASSERT_NE(Row(1), nullptr);
    Row(1)->OpenDetails();
    Run(0.1);  // mid-switch
    _node->SetActive(false);
    // These are checked without running a frame: leaving resets the page and empties the list at
    // once, even in the middle of the switch.
    EXPECT_FALSE(_page->InPage2());
    EXPECT_EQ(List()->ItemsCount(), 0);
    _node->SetActive(true);
    // The scales are also read before any frame runs. The list must be at full size and the
    // details at 0 from the start, not somewhere in the switch that was cut short.
    EXPECT_FLOAT_EQ(Find("EventsList")->Transform().LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(Find("EventsInfo")->Transform().LocalScale().x, 0.0f);
    Run(0.5);
    EXPECT_EQ(List()->ShownEvents(), 10);  // the new visit starts at the first group again
    EXPECT_EQ(_page->ParentIdx(), 0);
}

TEST_F(EventsPageTest, AnAnswerForAnEarlierVisitBuildsNothing) {
    Http().Script(EVENTS_URL, {.body = EventsDocument(15), .delaySeconds = 2});
    Open();
    Show();
    _node->SetActive(false);  // left before the answer came
    // The answer takes 2 s and the page is left after 0.5 s, so it arrives during this run, when
    // the page is no longer shown.
    Run(3);
    EXPECT_EQ(List()->ItemsCount(), 0);
    EXPECT_TRUE(List()->ShownRows().empty());

    // Back again, and away and back once more while the second answer is on its way: one copy of each row.
    _node->SetActive(true);
    // This is 1 s into the 2 s of the second visit's request, so leaving and returning now puts
    // two visits' answers in play. The 5 s run after it is enough for both to arrive.
    Run(1);
    _node->SetActive(false);
    _node->SetActive(true);
    Run(5);
    // If both answers were taken, this would be 30 and the list would hold its rows twice.
    EXPECT_EQ(_page->Events().size(), 15u);
    EXPECT_EQ(List()->ShownEvents(), 10);
    EXPECT_EQ(List()->ItemsCount(), 11);  // ten rows and the button
}

TEST_F(EventsPageTest, AFailedAnswerShowsTheLineAndATapFetchesAgain) {
    for (const auto& [name, answer] : FailedAnswers(EventsDocument(12))) {
        SCOPED_TRACE(name);
        Http().Script(EVENTS_URL, answer);
        Open();
        Show();
        FailureLine* line = LineAt(_node, "EventsList/FailureLine");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->IsShown());
        EXPECT_EQ(line->Message(), EventsAndPromos::FAILURE_TEXT);
        EXPECT_EQ(List()->ItemsCount(), 0);
        // The good answer takes the place of the failed one before the tap, so the list can only
        // fill if the tap really sends a new request.
        Http().Script(EVENTS_URL, {.body = EventsDocument(12)});
        TapLine(line);
        Run(0.5);
        EXPECT_FALSE(line->IsShown());
        EXPECT_EQ(List()->ShownEvents(), 10);
        EXPECT_TRUE(List()->HasMoreButton());
    }
}

TEST_F(EventsPageTest, EventsWithMissingNullOrHugeFieldsShowWhatTheyHave) {
    // Huge texts are cut on whole characters (each "é" is two bytes): laying out 100 KB of text takes frames.
    std::string huge;
    // 50000 characters of two bytes each make 100000 bytes.
    for (int i = 0; i < 50000; ++i) huge += "\xC3\xA9";
    Http().Script(EVENTS_URL, {.body = R"({"Events": [{"title": null, "image": null, "date_posted": 12, "content": null},
        {}, {"title": "x)" + huge + R"(", "date_posted": "x)" + huge + R"(", "content": "x)" + huge +
                                           R"(", "image": "ftp://backend.test/a.jpg", "url": 7}, "not an event", null]})"});
    Open();
    Show();
    // All five entries keep their place, even the string and the null, so the huge event is still
    // row 3.
    ASSERT_EQ(_page->Events().size(), 5u);
    ASSERT_NE(Row(1), nullptr);
    ASSERT_NE(Row(3), nullptr);
    EXPECT_EQ(TextOf(Row(1)->GetNode(), "Title"), "");
    // A number where a text is expected is shown as its digits, while null gives an empty text.
    EXPECT_EQ(TextOf(Row(1)->GetNode(), "Date"), "12");
    // "x" takes one byte and each "é" two, so a cut between whole characters leaves an odd length.
    // The text may be at most one byte short of the limit: with a limit of 100 it must be 99
    // bytes, with 101 all 101. An "é" cut in half would make the length even.
    const auto cutOf = [&](const std::string& text, size_t most) {
        EXPECT_LE(text.size(), most);
        EXPECT_GT(text.size(), most - 2);
        EXPECT_EQ(text, ("x" + huge).substr(0, text.size()));
        EXPECT_EQ(text.size() % 2, 1u);  // "x" and whole "é"s
    };
    cutOf(TextOf(Row(3)->GetNode(), "Title"), EventsItemInfo::MAX_TITLE_BYTES);
    cutOf(TextOf(Row(3)->GetNode(), "Date"), EventsItemInfo::MAX_DATE_BYTES);
    // An address that is not a web address must be dropped before any request, and not be tried
    // and then fail.
    for (const std::string& url : TestPlatform::Http().Requests()) EXPECT_EQ(url.rfind("ftp:", 0), std::string::npos);
    // This event's "url" is the number 7, which is no web address, so the open button stays
    // hidden. The content is checked only here because the rows show just the title and the date.
    Row(3)->OpenDetails();
    EXPECT_FALSE(Find("EventsInfo/Actions/OpenArticleButton")->ActiveSelf());
    cutOf(TextOf(_node, "EventsInfo/DetailScroll/EventsContent/Description"), EventsItemInfo::MAX_CONTENT_BYTES);
    cutOf(TextOf(_node, "EventsInfo/DetailScroll/EventsContent/Title"), EventsItemInfo::MAX_TITLE_BYTES);
}

}  // namespace
}  // namespace velto::testing
