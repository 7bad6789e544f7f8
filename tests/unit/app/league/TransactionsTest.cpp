// The transactions page against scripted documents: rows and logos, failures and their line, the inner scroll
// rule and the rows' lifetime.

#include "ScheduleFixture.h"
#include "app/league/TransactionItem.h"
#include "app/league/TransactionItemInfo.h"
#include "app/league/Transactions.h"
#include "engine/ui/ScrollRect.h"

namespace velto::testing {
namespace {

const std::string URL = "http://backend.test/scripts/post_transactions.php";

class TransactionsPageTest : public SeasonPageFixture {
protected:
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

    void Open() {
        _node = LoadPage(R"({"name": "Transactions", "active": false, "rect": {"stretch": true}, "components": [
            {"type": "Transactions", "url": "${BackendBaseUrl}scripts/post_transactions.php",
             "gObjectParent": "@./GObjectParent", "transactionItemTemplate": "prefab:league/TransactionItem",
             "failureLine": "@./FailureLine:FailureLine"}],
          "children": [{"name": "GObjectParent", "rect": {"stretch": true}, "components": [{"type": "VerticalLayoutGroup",
             "childControlHeight": true, "childControlWidth": true, "childForceExpandHeight": false}]},
            )" + FailureLineObject("FailureLine", "@Canvas/Transactions:Transactions", "LoadTransactions") + "]}");
        ASSERT_NE(_node, nullptr);
        _page = _node->GetComponent<Transactions>();
    }

    void Show() {
        _node->SetActive(true);
        Run(0.3);
    }

    Node* Row(size_t i) const { return _page->Items()[i]->GetNode(); }
    FailureLine* Line() const { return LineAt(_node, "FailureLine"); }

    Node* _node = nullptr;
    Transactions* _page = nullptr;
};

TEST(TransactionsDocument, ATeamOfZeroOrNoneMeansTheDefaultLogo) {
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
    EXPECT_EQ(list[3]._teamLogo, "");  // a team without a logo address
    EXPECT_TRUE(TransactionItemInfo::ListFromDocument(Json::Parse("ERROR: timed out")).empty());
    EXPECT_TRUE(TransactionItemInfo::ListFromDocument(Json::Parse(R"({"Transactions": {"a": {"content": "x"}}})")).empty());
}

TEST_F(TransactionsPageTest, RowsShowDateTextAndTheTeamOrDefaultLogo) {
    Http().Script(URL, {.body = R"({"Transactions": [
        {"date_posted": "May 1, 2026", "content": "MNL signs a guard", "teamId": 1, "logo": "http://backend.test/images/logo/MNL.png"},
        {"date_posted": "May 2, 2026", "content": "League fines", "teamId": 0, "logo": "http://backend.test/images/logo/CEB.png"},
        {"date_posted": "May 3, 2026", "content": "CEB waives", "teamId": 5, "logo": "http://backend.test/gone.png"}]})"});
    Http().Script("http://backend.test/images/logo/MNL.png", {.picture = Pixel(90)});
    Http().Script("http://backend.test/gone.png", {.error = "could not connect"});
    Open();
    Show();

    ASSERT_EQ(_page->Items().size(), 3u);
    EXPECT_EQ(TextOf(Row(0), "Date"), "May 1, 2026");
    EXPECT_EQ(TextOf(Row(0), "DescriptionScrollView/Description"), "MNL signs a guard");
    ASSERT_NE(PictureOf(Row(0), "TeamLogo"), nullptr);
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
        Open();
        Show();
        EXPECT_TRUE(_page->Items().empty());
        EXPECT_EQ(_node->Find("GObjectParent")->ChildCount(), 0u);
        ASSERT_TRUE(Line()->IsShown());
        EXPECT_EQ(Line()->Message(), "Couldn't load the transactions. Tap to try again.");

        const int asked = RequestsOf(URL);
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
    for (int i = 0; i < 80; ++i) words += "transaction ";
    Http().Script(URL, {.body = R"({"Transactions": [{"content": "One line"}, {"content": ")" + words + R"("}]})"});
    Open();
    Show();
    ASSERT_EQ(_page->Items().size(), 2u);
    EXPECT_FALSE(_page->Items()[0]->DescriptionScrolls());
    EXPECT_TRUE(_page->Items()[1]->DescriptionScrolls());
    auto scrollOf = [&](size_t i) { return Row(i)->Find("DescriptionScrollView")->GetComponent<ScrollRect>(); };
    EXPECT_FALSE(scrollOf(0)->Enabled());  // a drag on the short row moves the whole list
    EXPECT_TRUE(scrollOf(1)->Enabled());
    EXPECT_TRUE(LogHas("set scrollRectHidden"));
}

TEST_F(TransactionsPageTest, HidingReleasesTheRowsAndDropsAReplyStillOnItsWay) {
    Http().Script(URL, {.body = R"({"Transactions": [{"content": "A"}]})"});
    Open();
    Show();
    ASSERT_EQ(_page->Items().size(), 1u);
    _node->SetActive(false);
    EXPECT_TRUE(_page->Items().empty());

    Http().Script(URL, {.body = R"({"Transactions": [{"content": "B"}]})", .delaySeconds = 1});
    _node->SetActive(true);
    Run(0.2);
    _node->SetActive(false);
    Run(1.5);
    EXPECT_EQ(_node->Find("GObjectParent")->ChildCount(), 0u);
    _node->SetActive(true);  // each showing fetches once
    Run(1.5);
    EXPECT_EQ(_page->Items().size(), 1u);
    EXPECT_EQ(RequestsOf(URL), 3);
}

}  // namespace
}  // namespace velto::testing
