// The transactions page against scripted documents: rows and logos, failures and their line, the inner scroll
// rule, the rows' lifetime, and a long list where only the rows near the screen exist and ask for logos.

#include <algorithm>

#include "ScheduleFixture.h"
#include "app/league/TransactionItem.h"
#include "app/league/TransactionItemInfo.h"
#include "app/league/Transactions.h"
#include "engine/ui/ScrollRect.h"

namespace velto::testing {
namespace {

// Runs the transactions page from small prefab and page documents written here, with scripted
// replies for the list and for each logo. SetUp writes the row template, Open loads the page
// inactive, and Show activates it, which starts the fetch; a test therefore scripts its answers
// before Show. Checks read the live rows through Items and the full data through Records, which
// differ once the list is longer than the screen. The one test without the fixture covers how a
// document is turned into records.
const std::string URL = "http://backend.test/scripts/post_transactions.php";

class TransactionsPageTest : public SeasonPageFixture {
protected:
    // The base setup comes first, and the template has to be written before Open loads a page that
    // refers to it. The template's own image is the checker and the default logo is the circle, so
    // a row without a downloaded picture reveals which case it is in. The description box is 60
    // high inside a row of at least 120.
    void SetUp() override {
        SeasonPageFixture::SetUp();
        WriteFile("prefabs/league/TransactionItem.json", R"({"name": "TransactionItem", "components": [
            {"type": "TransactionItem", "date": "@./Date:Text", "description": "@./DescriptionScrollView/Description:Text",
             "descriptionScrollView": "@./DescriptionScrollView", "teamLogo": "@./TeamLogo:Image",
             "defaultLogo": "builtin:circle"}, {"type": "LayoutElement", "minHeight": 120}],
          "children": [{"name": "Date", "components": [{"type": "Text"}]},
            {"name": "TeamLogo", "components": [{"type": "Image", "sprite": "builtin:checker"}]},
            {"name": "DescriptionScrollView", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
               "sizeDelta": [0, 60]}, "components": [{"type": "ScrollRect", "content": "@./Description", "horizontal": false}],
               "children": [
              {"name": "Description", "rect": {"stretch": true}, "components": [{"type": "Text", "fontSize": 20, "wrap": true}]}]}]})");
    }

    // The page is loaded inactive, so nothing is fetched before Show. Tapping the failure line
    // calls LoadTransactions on the page. Each call sets both pointers anew, which lets a test
    // open a fresh page per loop round.
    void Open() {
        _node = LoadPage(R"({"name": "Transactions", "active": false, "rect": {"stretch": true}, "components": [
            {"type": "Transactions", "url": "${BackendBaseUrl}scripts/post_transactions.php",
             "list": "@./List", "transactionItemTemplate": "prefab:league/TransactionItem",
             "failureLine": "@./FailureLine:FailureLine"}],
          "children": [{"name": "List", "rect": {"stretch": true}, "components": [
              {"type": "ScrollRect", "content": "@./GObjectParent", "horizontal": false, "vertical": true},
              {"type": "TransactionsListView", "spacing": 10, "margin": 100}],
            "children": [{"name": "GObjectParent", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]}}]},
            )" + FailureLineObject("FailureLine", "@Canvas/Transactions:Transactions", "LoadTransactions") + "]}");
        ASSERT_NE(_node, nullptr);
        _page = _node->GetComponent<Transactions>();
    }

    // Activating the node triggers the fetch; 0.3 seconds lets undelayed replies, and the logos
    // asked for after them, arrive.
    void Show() {
        _node->SetActive(true);
        Run(0.3);
    }

    // The index counts live rows, not records. The two agree only while the list is at its top.
    Node* Row(size_t i) const { return _page->Items()[i]->GetNode(); }
    FailureLine* Line() const { return LineAt(_node, "FailureLine"); }

    Node* _node = nullptr;
    Transactions* _page = nullptr;
};

TEST(TransactionsDocument, ATeamOfZeroOrNoneMeansTheDefaultLogo) {
    // One record per case: a team with a logo, team 0 with a logo address that must be ignored, no
    // team at all, and a team id given as text.
    const auto list = TransactionItemInfo::ListFromDocument(Json::Parse(R"({"Transactions": [
        {"date_posted": "May 1", "content": "Signed", "teamId": 3, "logo": "http://x/3.png"},
        {"date_posted": "May 2", "content": "League note", "teamId": 0, "logo": "http://x/0.png"},
        {"content": "No team", "logo": "http://x/9.png"},
        {"teamId": "7"}]})"));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]._teamLogo, "http://x/3.png");
    EXPECT_EQ(list[1]._teamLogo, "default");
    EXPECT_EQ(list[2]._teamLogo, "default");
    EXPECT_EQ(list[2]._date, "");
    // The id "7" counts as a team although it is a string, so the logo stays empty instead of
    // becoming "default".
    EXPECT_EQ(list[3]._teamLogo, "");  // a team without a logo address
    // Text that is not JSON must give an empty list here rather than an exception.
    EXPECT_TRUE(TransactionItemInfo::ListFromDocument(Json::Parse("ERROR: timed out")).empty());
    // The entry inside looks like a valid record, but "Transactions" has to be an array; an object
    // yields nothing.
    EXPECT_TRUE(TransactionItemInfo::ListFromDocument(Json::Parse(R"({"Transactions": {"a": {"content": "x"}}})")).empty());
}

TEST_F(TransactionsPageTest, RowsShowDateTextAndTheTeamOrDefaultLogo) {
    Http().Script(URL, {.body = R"({"Transactions": [
        {"date_posted": "May 1, 2026", "content": "MNL signs a guard", "teamId": 1, "logo": "http://backend.test/images/logo/MNL.png"},
        {"date_posted": "May 2, 2026", "content": "League fines", "teamId": 0, "logo": "http://backend.test/images/logo/CEB.png"},
        {"date_posted": "May 3, 2026", "content": "CEB waives", "teamId": 5, "logo": "http://backend.test/gone.png"}]})"});
    Http().Script("http://backend.test/images/logo/MNL.png", {.picture = Pixel(90)});
    // The third row's download fails, which must leave that row with the picture it had from the
    // template, not with the league's default.
    Http().Script("http://backend.test/gone.png", {.error = "could not connect"});
    Open();
    Show();

    ASSERT_EQ(_page->Items().size(), 3u);
    EXPECT_EQ(TextOf(Row(0), "Date"), "May 1, 2026");
    EXPECT_EQ(TextOf(Row(0), "DescriptionScrollView/Description"), "MNL signs a guard");
    ASSERT_NE(PictureOf(Row(0), "TeamLogo"), nullptr);
    // The scripted picture is recognised by its pixel value 90, so this proves that the download
    // reached the row and not just that some image is set.
    EXPECT_EQ(PictureOf(Row(0), "TeamLogo")->pixels[0], 90);
    EXPECT_EQ(PictureOf(Row(1), "TeamLogo"), _loader->Picture("builtin:circle").get());
    EXPECT_EQ(RequestsOf("http://backend.test/images/logo/CEB.png"), 0);  // no team, no download
    EXPECT_EQ(PictureOf(Row(2), "TeamLogo"), _loader->Picture("builtin:checker").get());  // the template's image
}

TEST_F(TransactionsPageTest, FailuresShowTheLineAndATapFetchesTheListAgain) {
    const std::string document = R"({"Transactions": [{"content": "A"}, {"content": "B"}]})";
    for (const auto& [name, answer] : FailedAnswers(document)) {
        SCOPED_TRACE(name);
        Http().Script(URL, answer);
        // A fresh page for each kind of failure, so neither rows nor a failure line from the round
        // before can influence the checks.
        Open();
        Show();
        EXPECT_TRUE(_page->Items().empty());
        EXPECT_EQ(_node->Find("List/GObjectParent")->ChildCount(), 0u);
        ASSERT_TRUE(Line()->IsShown());
        EXPECT_EQ(Line()->Message(), "Couldn't load the transactions. Tap to try again.");

        // The counter runs on across the loop, so only the difference shows that one tap sends
        // exactly one request.
        const int asked = RequestsOf(URL);
        // With a delay of 0.5 seconds the check at 0.2 sees the line already hidden while the
        // reply is pending, and the check at 0.7 sees the rows.
        Http().Script(URL, {.body = document, .delaySeconds = 0.5});
        TapLine(Line());
        Run(0.2);
        EXPECT_FALSE(Line()->IsShown());
        Run(0.5);
        EXPECT_EQ(RequestsOf(URL), asked + 1);
        EXPECT_EQ(_page->Items().size(), 2u);
        EXPECT_FALSE(Line()->IsShown());
    }
}

TEST_F(TransactionsPageTest, EmptyDocumentsLeaveTheListEmptyWithoutTheLine) {
    // All three bodies are valid JSON without usable entries: an empty array, a missing key and a
    // value of the wrong type. These mean no transactions, unlike a body that cannot be parsed,
    // which is a failure.
    for (const char* body : {R"({"Transactions": []})", "{}", R"({"Transactions": "none"})"}) {
        Http().Script(URL, {.body = body});
        Open();
        Show();
        EXPECT_TRUE(_page->Items().empty()) << body;
        EXPECT_FALSE(Line()->IsShown()) << body;
    }
}

TEST_F(TransactionsPageTest, OnlyADescriptionTallerThanItsBoxKeepsItsOwnScrolling) {
    std::string words;
    // 80 words of 12 characters give 960 characters, which wrap to far more lines of size 20 than
    // a box 60 high can hold.
    for (int i = 0; i < 80; ++i) words += "transaction ";
    Http().Script(URL, {.body = R"({"Transactions": [{"content": "One line"}, {"content": ")" + words + R"("}]})"});
    Open();
    Show();
    ASSERT_EQ(_page->Items().size(), 2u);
    EXPECT_FALSE(_page->Items()[0]->DescriptionScrolls());
    EXPECT_TRUE(_page->Items()[1]->DescriptionScrolls());
    auto scrollOf = [&](size_t i) { return Row(i)->Find("DescriptionScrollView")->GetComponent<ScrollRect>(); };
    EXPECT_FALSE(scrollOf(0)->Enabled());  // a drag on the short row moves the whole list
    // The long text needs its own scrolling, since the part below the box could not be read
    // otherwise.
    EXPECT_TRUE(scrollOf(1)->Enabled());
    EXPECT_TRUE(LogHas("set scrollRectHidden"));
}

TEST_F(TransactionsPageTest, HidingReleasesTheRowsAndDropsAReplyStillOnItsWay) {
    Http().Script(URL, {.body = R"({"Transactions": [{"content": "A"}]})"});
    Open();
    Show();
    ASSERT_EQ(_page->Items().size(), 1u);
    _node->SetActive(false);
    // Checked with no Run in between, so the rows must be released during deactivation itself.
    EXPECT_TRUE(_page->Items().empty());

    Http().Script(URL, {.body = R"({"Transactions": [{"content": "B"}]})", .delaySeconds = 1});
    _node->SetActive(true);
    Run(0.2);
    // Hidden at 0.2 seconds with the reply due at 1. The run that follows passes that moment, so
    // an empty parent shows that the reply was dropped.
    _node->SetActive(false);
    Run(1.5);
    EXPECT_EQ(_node->Find("List/GObjectParent")->ChildCount(), 0u);
    _node->SetActive(true);  // each showing fetches once
    // The delayed answer is still the scripted one, so this showing too needs more than a second
    // before its row exists.
    Run(1.5);
    EXPECT_EQ(_page->Items().size(), 1u);
    // Three showings, three requests: the one whose reply was dropped counts too, and the last
    // showing did not reuse it.
    EXPECT_EQ(RequestsOf(URL), 3);
}

// 200 moves: even ones name a team (a logo to fetch), odd ones are league-wide; the last one is long.
TEST_F(TransactionsPageTest, ALongListKeepsOnlyTheRowsNearTheScreenAndRebindsThemCleanly) {
    auto logoOf = [](int i) { return "http://backend.test/logo/" + std::to_string(i) + ".png"; };
    std::string words;
    for (int i = 0; i < 80; ++i) words += "transaction ";
    std::string document = R"({"Transactions": [)";
    // Record 0 has team 3, record 1 has team 0, and so on in turn. Record 199 is odd, so the long
    // text belongs to a row with the league's logo.
    for (int i = 0; i < 200; ++i)
        document += (i ? "," : "") + std::string(R"({"date_posted": "May 1", "content": ")") +
                    (i == 199 ? words : "Move " + std::to_string(i)) + R"(", "teamId": )" + (i % 2 ? "0" : "3") +
                    R"(, "logo": ")" + logoOf(i) + "\"}";
    Http().Script(URL, {.body = document + "]}"});
    Http().Script(logoOf(0), {.picture = Pixel(90)});
    // Held requests stay open, which is what allows a recycled row to cancel one, and it keeps
    // waiting rows on the template's picture for the comparison below.
    Http().HoldUnscripted(true);  // every other logo stays on its way
    Open();
    Show();

    // Looks a row up by the text it is bound to now, because row objects are reused and an index
    // or a kept pointer may show another record after scrolling. Null means that no live row shows
    // that record.
    auto rowOf = [&](const std::string& description) -> TransactionItem* {
        for (TransactionItem* item : _page->Items())
            if (item->Info()._description == description) return item;
        return nullptr;
    };
    ASSERT_EQ(_page->Records().size(), 200u);
    const size_t alive = _node->Find("List/GObjectParent")->ChildCount();
    EXPECT_GT(alive, 5u);
    // The upper bound is what proves the reuse: one row per record would give 200 children.
    EXPECT_LT(alive, 20u);
    ASSERT_NE(rowOf("Move 0"), nullptr);
    EXPECT_EQ(rowOf("Move 0")->Info()._description, _page->Records()[0]._description);
    EXPECT_EQ(PictureOf(rowOf("Move 0")->GetNode(), "TeamLogo")->pixels[0], 90);
    EXPECT_EQ(RequestsOf(logoOf(2)), 1);    // on screen: asked for once
    EXPECT_EQ(RequestsOf(logoOf(150)), 0);  // far below: not yet
    const std::vector<TransactionItem*> first = _page->Items();
    // Starts at 1 because record 0 was checked above. Item k must show record k while the list is
    // at its top.
    for (size_t k = 1; k < first.size(); ++k)  // list order
        EXPECT_EQ(first[k]->Info()._description, "Move " + std::to_string(k));

    _page->ListView()->ScrollTo(199);
    Run(0.3);
    // An equal count after the jump shows that rows are neither added nor lost on the way from the
    // first record to the last.
    EXPECT_EQ(_node->Find("List/GObjectParent")->ChildCount(), alive);  // the same rows, rebound
    EXPECT_EQ(rowOf("Move 0"), nullptr);
    ASSERT_NE(rowOf(words), nullptr);
    EXPECT_EQ(RequestsOf(logoOf(198)), 1);
    EXPECT_EQ(RequestsOf(logoOf(100)), 0);  // scrolled past in one step: never bound
    const auto& cancelled = Http().CancelledRequests();
    // Record 2 left the screen with its logo still pending. Without the cancel, the late picture
    // could land on a row that now shows another record.
    EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), logoOf(2)), cancelled.end());  // recycled: let go
    for (TransactionItem* item : _page->Items()) {
        SCOPED_TRACE(item->Info()._description);
        // Near the end of the list no downloaded logo can be right, since only record 0 has one
        // and it has no row here. A picture with pixel 90 would be a leftover.
        const Texture* logo = PictureOf(item->GetNode(), "TeamLogo");
        // No row keeps the logo of the record it showed before: league-wide rows show the league's, waiting
        // rows the template's.
        EXPECT_EQ(logo, _loader->Picture(item->Info()._teamLogo == "default" ? "builtin:circle" : "builtin:checker").get());
    }
    // The long text on a row that held a short one keeps its own scrolling.
    EXPECT_TRUE(rowOf(words)->DescriptionScrolls());
    EXPECT_TRUE(rowOf(words)->GetNode()->Find("DescriptionScrollView")->GetComponent<ScrollRect>()->Enabled());

    _page->ListView()->ScrollTo(0);
    Run(0.3);
    ASSERT_NE(rowOf("Move 0"), nullptr);
    // Back at the top, a row is bound to record 0 once more and must get its logo again, although
    // the rows showed other records in between.
    EXPECT_EQ(PictureOf(rowOf("Move 0")->GetNode(), "TeamLogo")->pixels[0], 90);
    // Scrolling is decided anew at each binding, so a row that may have held the long text must
    // not keep its scrolling for a short one.
    EXPECT_FALSE(rowOf("Move 0")->DescriptionScrolls());
}

}  // namespace
}  // namespace velto::testing
