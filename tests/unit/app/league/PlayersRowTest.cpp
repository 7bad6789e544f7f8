// The player row shared by every player list, and the tab buttons.

#include "PlayersFixture.h"

#include "app/league/DropdownAdapter.h"
#include "app/league/DropdownItem.h"
#include "app/league/StandingsTabButton.h"
#include "engine/ui/ScrollRect.h"

namespace velto::testing {
namespace {

// Binds records to a live player row, dropdown and tab and checks what they show, request and
// cancel. SetUp writes one scene as JSON, loads it and keeps the row for the tests. A test then
// scripts HTTP replies, calls SetInfo, advances simulated time with Run, and reads back texts,
// colours, pictures and the request log. Replies must be scripted before the frames that ask for
// them, and results that depend on a download are read only after Run.
class PlayersRowTest : public LeagueFixture {
protected:
    void SetUp() override {
        LeagueFixture::SetUp();
        // The dropdown test depends on the figures here: anchors 0.2 to 0.7, entry list 300 high,
        // four entries. ButtonsParent starts inactive, which is why the menu counts as closed at
        // first.
        WriteFile("scenes/Rows.json", R"({"roots": [
          {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Row", "prefab": "league/PlayerItem"},
            {"name": "Dropdown", "rect": {"anchorMin": [0.2, 0.5], "anchorMax": [0.7, 0.6]},
             "components": [{"type": "DropdownAdapter", "buttonsParent": "@./ButtonsParent"}],
             "children": [{"name": "ButtonsParent", "active": false, "rect": {"sizeDelta": [10, 300]},
               "children": [{"name": "A", "components": [{"type": "DropdownItem", "id": 3, "teamName": "Aces"}]},
                            {"name": "B"}, {"name": "C"}, {"name": "D"}]}]},
            {"name": "Tab", "components": [{"type": "Image"}, {"type": "StandingsTabButton", "images": ["@.:Image"],
               "activeColor": "#E00024FF", "notActiveColor": "#FFFFFF80"}],
             "children": [{"name": "Label", "components": [{"type": "Text", "text": "FINALS"}]}]}]}]})");
        // A fatal failure here leaves SetUp before the row lookup, and gtest then skips the test
        // body, so the first loader error is reported instead of a null dereference.
        ASSERT_TRUE(_engine->Scenes().LoadScene("Rows")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        Run(0.1);
        _rowNode = Canvas()->Find("Row");
        _row = _rowNode->GetComponent<PlayerItem>();
    }

    // Looks the root up in the active scene on every call, so after a test loads a second scene it
    // finds the new canvas. _rowNode and _row are not refreshed that way and still refer to the
    // scene from SetUp.
    Node* Canvas() const {
        Scene& scene = _engine->ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i)->Name() == "Canvas") return scene.Root(i);
        return nullptr;
    }

    // Records differ only in rank and photo address unless a test edits them. The team code stays
    // AAA, so binding one also involves the AAA logo, and the default empty photo address asks for
    // no photo.
    static PlayerItemInfo Info(int rank, const std::string& photo = "") {
        PlayerItemInfo info;
        info._id = 23;
        info._familyName = "Ödegaard";
        info._firstName = "Ana";
        info._playerShirtNumber = "10";
        info._playerPosition = "PG";
        info._teamCode = "AAA";
        info._playerImageURL = photo;
        info._playerRank = rank;
        info._statToUse = "31.5";
        return info;
    }

    // Borrowed from the loaded scene; neither may be used after the row node is destroyed.
    Node* _rowNode = nullptr;
    PlayerItem* _row = nullptr;
};

TEST_F(PlayersRowTest, ShowsTheNameOnTwoLinesAndTheNumberWithThePosition) {
    _row->SetInfo(Info(0));
    // Family name comes first, and both lines end in a newline, the last one included.
    EXPECT_EQ(TextOf(_rowNode, "PlayerName"), "ÖDEGAARD\nANA\n");
    EXPECT_EQ(TextOf(_rowNode, "PlayerPositionAndNumber"), "#10 PG");
    // Passing true appends the team code after a slash; the row's own text above goes without it.
    EXPECT_EQ(PlayerItem::PositionAndNumberText(Info(0), true), "#10 PG / AAA");
    EXPECT_EQ(_row->PlayerInfo()._id, 23);
}

TEST_F(PlayersRowTest, LeaderRanksOneToThreeAreGoldAndTheRestRed) {
    // Ranks 3 and 4 sit on both sides of the limit, and 0 is a record without a rank, which must
    // not pass as better than 1.
    const struct {
        int rank;
        bool ranked;
        Color background;
        const char* stat;
    } cases[] = {
        {1, true, PlayerItem::RANKED_BACKGROUND, "<color=#FFB314FF>31.5</color>"},
        {2, true, PlayerItem::RANKED_BACKGROUND, "<color=#FFB314FF>31.5</color>"},
        {3, true, PlayerItem::RANKED_BACKGROUND, "<color=#FFB314FF>31.5</color>"},
        {4, false, PlayerItem::UNRANKED_BACKGROUND, "<color=#CD0001FF>31.5</color>"},
        {0, false, PlayerItem::UNRANKED_BACKGROUND, "<color=#CD0001FF>31.5</color>"},
    };
    // One row is rebound throughout, so going from rank 3 to 4 also proves that the gold colour
    // and stat markup are undone.
    for (const auto& c : cases) {
        _row->SetInfo(Info(c.rank));
        EXPECT_EQ(_row->IsRanked(), c.ranked) << c.rank;
        EXPECT_EQ(_rowNode->Find("RankBG")->GetComponent<Image>()->GetColor(), c.background) << c.rank;
        EXPECT_EQ(TextOf(_rowNode, "Stat"), c.stat) << c.rank;
        EXPECT_EQ(TextOf(_rowNode, "RankText"), std::to_string(c.rank)) << c.rank;
    }
    // The loop compares the background with the constant itself, so only this line notices a
    // change to the gold value.
    EXPECT_EQ(PlayerItem::RANKED_BACKGROUND, Color(1.0f, 0.7f, 0.067f, 1));
}

TEST_F(PlayersRowTest, ThePhotoAndLogoOfAnEarlierRecordNeverLandOnTheRow) {
    const TexturePtr first = Pixel(1), second = Pixel(2), logo = Pixel(3);
    // The older photo answers at 1 s and the newer at 0.2 s, so a late reply for the first record
    // would arrive last and overwrite the right picture.
    Http().Script("http://backend.test/p/1.jpg", {.delaySeconds = 1, .picture = first});
    Http().Script("http://backend.test/p/2.jpg", {.delaySeconds = 0.2, .picture = second});
    Http().Script(LOGO_BASE + std::string("AAA.png"), {.delaySeconds = 1, .picture = logo});
    _row->SetInfo(Info(0, "http://backend.test/p/1.jpg"));
    PlayerItemInfo other = Info(0, "http://backend.test/p/2.jpg");
    other._teamCode = "BBB";  // its logo does not answer: the default stays
    _row->SetInfo(other);
    // Long enough for both photo delays and the old AAA logo to have run out.
    Run(1.5);
    ASSERT_NE(_row->PlayerImage(), nullptr);
    EXPECT_EQ(_row->PlayerImage()->texture, second);
    EXPECT_EQ(_row->TeamLogo(), nullptr);
    // Shows that the null logo above comes from an unanswered request, not from a logo that was
    // never asked for.
    EXPECT_EQ(RequestsOf(LOGO_BASE + std::string("BBB.png")), 1);
}

TEST_F(PlayersRowTest, NoPhotoAddressMeansNoRequestAndAFailedPhotoKeepsTheDefault) {
    _row->SetInfo(Info(0));
    Http().Script("http://backend.test/p/9.jpg", {.status = 404});
    _row->SetInfo(Info(0, "http://backend.test/p/9.jpg"));
    Run(0.5);
    int photoRequests = 0;
    // Logo requests land in the same log, so only addresses containing /p/ are counted. Two binds
    // with one address between them must give exactly 1.
    for (const std::string& url : Http().Requests()) photoRequests += url.find("/p/") != std::string::npos;
    EXPECT_EQ(photoRequests, 1);
    EXPECT_EQ(_row->PlayerImage(), nullptr);
}

TEST_F(PlayersRowTest, RowsInAScrollViewFetchTheirPhotoOnlyNearTheViewportAndLetItGoFarAway) {
    // A viewport 200 high over ten rows of 60: the first rows are on screen, the last ones far below.
    std::string rows;
    for (int i = 0; i < 10; ++i) rows += (i ? "," : "") + std::string(R"({"prefab": "league/PlayerItem", "name": "R)") +
                                         std::to_string(i) + R"("})";
    // Content is anchored and pivoted at its top edge, so position 0 shows the first row and a
    // larger y moves the rows up.
    WriteFile("scenes/Scroll.json", R"({"roots": [
      {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "List", "rect": {"sizeDelta": [300, 200]}, "components": [{"type": "Image"}, {"type": "Mask"},
           {"type": "ScrollRect", "content": "@./Content", "horizontal": false, "vertical": true}],
         "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1]},
           "components": [{"type": "VerticalLayoutGroup", "childForceExpandHeight": false},
                          {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}],
           "children": [)" + rows + R"(]}]}]}]})");
    ASSERT_TRUE(_engine->Scenes().LoadScene("Scroll")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
    Run(0.1);
    Node* list = Canvas()->Find("List");
    auto url = [](int i) { return "http://backend.test/p/" + std::to_string(i) + ".jpg"; };
    std::vector<PlayerItem*> items;
    for (int i = 0; i < 10; ++i) {
        // Pixel value i + 1 tells the photos apart: row 0 shows 1 and row 9 shows 10.
        Http().Script(url(i), {.picture = Pixel(static_cast<uint8_t>(i + 1))});
        items.push_back(list->Find("Content/R" + std::to_string(i))->GetComponent<PlayerItem>());
        items.back()->SetInfo(Info(0, url(i)));
    }
    // The view covers 0 to 200 and the margin reaches 300. Row 4 spans 240 to 300 and is fetched;
    // row 5 starts at 300 and is not.
    Run(0.2);
    // On screen and within half a viewport below it: rows 0 to 4; nothing further down asks.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(RequestsOf(url(i)), i <= 4 ? 1 : 0) << i;
    ASSERT_NE(items[0]->PlayerImage(), nullptr);
    EXPECT_EQ(items[0]->PlayerImage()->texture->pixels[0], 1);

    // Scrolled to the end: the last rows show their photos, the first ones are far enough to let theirs go.
    list->GetComponent<ScrollRect>()->SetContentPosition({0, 400});
    // Ten rows of 60 make 600, less the 200 viewport gives 400, so the view now covers 400 to 600.
    // Row 0 ends 340 above it, row 4 only 100.
    Run(0.2);
    ASSERT_NE(items[9]->PlayerImage(), nullptr);
    EXPECT_EQ(items[9]->PlayerImage()->texture->pixels[0], 10);
    EXPECT_EQ(items[0]->PlayerImage(), nullptr);
    EXPECT_FALSE(items[0]->WantsPhoto());
    EXPECT_TRUE(items[4]->WantsPhoto());  // still near: kept, not fetched again

    // Back at the top the first row shows its photo again from the shared picture cache, with no new download;
    // a hidden row lets its photo go at once.
    list->GetComponent<ScrollRect>()->SetContentPosition({0, 0});
    Run(0.2);
    EXPECT_EQ(RequestsOf(url(0)), 1);
    // Row 4 stayed near throughout, so neither scroll may have started a second download.
    EXPECT_EQ(RequestsOf(url(4)), 1);
    ASSERT_NE(items[0]->PlayerImage(), nullptr);
    EXPECT_EQ(items[0]->PlayerImage()->texture->pixels[0], 1);
    items[1]->GetNode()->SetActive(false);
    // Checked without a Run in between: the photo must go during SetActive itself, not on a later
    // frame.
    EXPECT_EQ(items[1]->PlayerImage(), nullptr);
    EXPECT_FALSE(items[1]->WantsPhoto());
}

TEST_F(PlayersRowTest, APhotoOrLogoStillOnItsWayIsCancelledWhenTheRowLetsItGoOrGoes) {
    // Held replies keep the requests open, so there is something to cancel.
    Http().Script("http://backend.test/p/1.jpg", {.picture = Pixel(1), .hold = true});
    Http().Script(LOGO_BASE + std::string("AAA.png"), {.picture = Pixel(3), .hold = true});
    _row->SetInfo(Info(0, "http://backend.test/p/1.jpg"));
    Run(0.1);
    ASSERT_EQ(RequestsOf("http://backend.test/p/1.jpg"), 1);
    EXPECT_TRUE(Http().CancelledRequests().empty());

    _rowNode->SetActive(false);  // recycled or hidden: the photo goes, the logo stays wanted
    Run(0.1);
    // Comparing the whole list also proves that the logo request was left running.
    EXPECT_EQ(Http().CancelledRequests(), (std::vector<std::string>{"http://backend.test/p/1.jpg"}));
    EXPECT_EQ(_row->PlayerImage(), nullptr);

    // Bound to another record while its photo is on its way: that download goes too.
    _rowNode->SetActive(true);
    Run(0.1);
    // The first download never finished, so showing the row again has to ask afresh.
    ASSERT_EQ(RequestsOf("http://backend.test/p/1.jpg"), 2);
    Http().Script("http://backend.test/p/2.jpg", {.picture = Pixel(2), .hold = true});
    _row->SetInfo(Info(0, "http://backend.test/p/2.jpg"));
    Run(0.1);
    // Both records share team AAA; a third entry would mean that rebinding dropped a logo that is
    // still wanted.
    EXPECT_EQ(Http().CancelledRequests().size(), 2u);
    EXPECT_EQ(Http().CancelledRequests().back(), "http://backend.test/p/1.jpg");

    Destroy(_rowNode);  // the logo and the second photo go with the row
    Run(0.1);
    const auto& cancelled = Http().CancelledRequests();
    // Counted rather than compared in order, since the two cancellations may come in either
    // sequence.
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), LOGO_BASE + std::string("AAA.png")), 1);
    EXPECT_EQ(std::count(cancelled.begin(), cancelled.end(), "http://backend.test/p/2.jpg"), 1);
    EXPECT_EQ(Http().Pending(), 0);
}

TEST_F(PlayersRowTest, TabsFadeToTheirColourInHalfASecondWhateverTheTimeScale) {
    Node* tab = Canvas()->Find("Tab");
    auto* button = tab->GetComponent<StandingsTabButton>();
    const Image* image = tab->GetComponent<Image>();
    const Text* label = tab->Find("Label")->GetComponent<Text>();
    const Color red = Color::FromRGBA8(0xE0, 0x00, 0x24);
    Time::SetTimeScale(0);  // a paused game still fades its tabs
    button->SetState(true);
    Run(0.25);
    EXPECT_NE(image->GetColor(), red);
    // Brings the total to 0.55 s, just past the half second; the exact comparison then requires
    // the fade to end on the target colour.
    Run(0.3);
    EXPECT_EQ(image->GetColor(), red);
    EXPECT_EQ(label->GetColor(), red);
    // The time scale is global and would carry over into later tests. The checks before it are
    // EXPECTs, so a failed one still reaches this reset.
    Time::SetTimeScale(1);

    // A hidden tab takes its state at once when shown.
    tab->SetActive(false);
    button->SetState(false);
    tab->SetActive(true);
    // No frame runs after the tab is shown, so a fade would still be at its start. Hex 80 in the
    // scene's colour is alpha 128.
    EXPECT_EQ(image->GetColor(), Color::FromRGBA8(255, 255, 255, 128));
    EXPECT_EQ(label->GetColor(), Color::FromRGBA8(255, 255, 255, 128));
}

TEST_F(PlayersRowTest, AnOpenDropdownSpansItsAnchorsAndItsEntriesShareHalfTheScreenHeight) {
    Node* dropdown = Canvas()->Find("Dropdown");
    auto* adapter = dropdown->GetComponent<DropdownAdapter>();
    Node* entries = dropdown->Find("ButtonsParent");
    EXPECT_FALSE(adapter->IsMenuOpen());
    adapter->OpenOrHideDropdownMenu(true);
    EXPECT_TRUE(adapter->IsMenuOpen());
    // Anchors span 0.7 - 0.2 = 0.5 of the width, less 0.005, so 0.495 * 540 = 267.3 replaces the
    // 10 in the scene.
    EXPECT_FLOAT_EQ(entries->Transform().SizeDelta().x, (0.5f - 0.005f) * 540);
    EXPECT_FLOAT_EQ(entries->Transform().SizeDelta().y, 300);
    // Half of 960 is 480, shared by four entries: 120 apiece. The scene gives the entries no
    // LayoutElement, so one must have been added by the time the menu is open.
    for (size_t i = 0; i < entries->ChildCount(); ++i)
        EXPECT_FLOAT_EQ(entries->Child(i)->GetComponent<LayoutElement>()->MinHeight(), 960 * 0.5f / 4) << i;
    EXPECT_EQ(entries->Find("A")->GetComponent<DropdownItem>()->TeamName(), "Aces");
    adapter->OpenOrHideDropdownMenu(false);
    EXPECT_FALSE(adapter->IsMenuOpen());
}

}  // namespace
}  // namespace velto::testing
