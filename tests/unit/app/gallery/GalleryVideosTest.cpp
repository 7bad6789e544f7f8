// The videos list (the gallery's Videos tab and the Videos page) against scripted documents: pages of five
// with their ad slots, a loader cut short, failures, and the video web view: what it is given, which
// addresses it refuses, and when it goes.

#include "tests/unit/app/gallery/GalleryFixture.h"

#include "engine/platform/Device.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiTransform.h"

namespace velto::testing {
namespace {

// The same GalleryVideos component sits on two pages, so there are two ways to open it. Both set
// _node and _videos, which Item and Control depend on, and both finish with 0.3 s for the list to
// be placed and settle.
class GalleryVideosTest : public GalleryFixture {
protected:
    // The whole document is passed in, not a count, so a test can hand over edited titles or
    // links.
    void OpenVideosPage(const std::string& document) {
        Http().Script(VIDEOS_URL, {.body = document});
        _node = LoadShippedPage("pages/Videos");
        ASSERT_NE(_node, nullptr);
        // The search includes inactive nodes because the page is activated only afterwards.
        _videos = _node->GetComponentInChildren<GalleryVideos>(true);
        ASSERT_NE(_videos, nullptr);
        _node->SetActive(true);
        Run(0.3);
    }
    // The albums are scripted as well, for the tests that go on to press the Photos tab.
    void OpenGalleryPage(const std::string& document) {
        Http().Script(VIDEOS_URL, {.body = document});
        Http().Script(ALBUMS_URL, {.body = AlbumsDocument(2)});
        _node = LoadShippedPage("pages/Gallery");
        ASSERT_NE(_node, nullptr);
        _videos = _node->GetComponentInChildren<GalleryVideos>(true);
        _node->SetActive(true);
        Run(0.3);
    }
    // The index is the position among the page's children, so it reaches a video only while the
    // videos come first on the page.
    VideoItem* Item(int page, int index) const {
        return _videos->Pages().PageAt(page)->Child(static_cast<size_t>(index))->GetComponent<VideoItem>();
    }
    // The path starts at the list's own node and not at the page's, so it is the same wherever the
    // list is placed.
    Node* Control(const std::string& name) const { return _videos->GetNode()->Find("VideosPaginator/" + name); }
    static ScreenOrientation Orientation() { return Platform::Find<Device>()->Orientation(); }
    TestWebViews& Views() { return TestPlatform::WebViews(); }

    Node* _node = nullptr;
    GalleryVideos* _videos = nullptr;
};

TEST_F(GalleryVideosTest, VideosComeFiveToAPageAndNoPageIsLeftEmpty) {
    // Ten videos end on a full page with its ad and no empty page after it, while no videos at all
    // still give one page to show.
    const struct { int videos; std::vector<int> items; } cases[] = {{7, {5, 2}}, {5, {5}}, {10, {5, 5}}, {0, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.videos);
        OpenVideosPage(VideosDocument(c.videos));
        ASSERT_TRUE(_videos->IsVideosLoaded());
        const GalleryPages& pages = _videos->Pages();
        ASSERT_EQ(pages.Count(), static_cast<int>(c.items.size()));
        for (int p = 0; p < pages.Count(); ++p) {
            EXPECT_EQ(CountOn<VideoItem>(pages.PageAt(p)), c.items[static_cast<size_t>(p)]) << "page " << p;
            EXPECT_EQ(AdsOn(pages.PageAt(p)), c.items[static_cast<size_t>(p)] == 5 ? 1 : 0) << "page " << p;
        }
        EXPECT_FALSE(Control("VideosPreviousButton")->ActiveSelf());
        EXPECT_EQ(Control("VideosNextButton")->ActiveSelf(), pages.Count() > 1);
        // No case has more than two pages, so two calls reach the end each time, and at least one
        // of them has nowhere to go.
        _videos->NextVideoPage();
        _videos->NextVideoPage();  // nothing past the last page
        EXPECT_EQ(pages.CurrentIndex(), pages.Count() - 1);
        EXPECT_EQ(TextOf(_videos->GetNode(), "VideosPaginator/VideoPageTextIdx"), "Page " + std::to_string(pages.Count()));
        EXPECT_FALSE(Control("VideosNextButton")->ActiveSelf());
    }
}

TEST_F(GalleryVideosTest, ALongListIsPlacedABatchAFrameWithTheFirstPageAtOnce) {
    // Holding the answer back lets the page start up first. After Release a single frame of 1/60 s
    // runs, so the counts below show what one batch places.
    Http().Script(VIDEOS_URL, {.body = VideosDocument(200), .hold = true});
    _node = LoadShippedPage("pages/Videos");
    _videos = _node->GetComponentInChildren<GalleryVideos>(true);
    _node->SetActive(true);
    Run(0.1);
    Http().Release(VIDEOS_URL);
    Run(1.0 / 60);
    // Items on hidden pages are counted too, so the limit applies to the whole batch and not just
    // to the page on show.
    const size_t placed = _videos->GetNode()->GetComponentsInChildren<VideoItem>(true).size();
    EXPECT_EQ(CountOn<VideoItem>(_videos->Pages().PageAt(0)), 5);
    EXPECT_LE(placed, static_cast<size_t>(GalleryVideos::ITEMS_PER_FRAME));
    // Pages come with their items: a long list makes no page containers ahead of them.
    const Node* container = _videos->Pages().PageAt(0)->Parent();
    // One batch fills ITEMS_PER_FRAME / PAGE_SIZE pages, and the extra one allows for a page that
    // is begun but not full.
    EXPECT_LE(container->ChildCount(), static_cast<size_t>(GalleryVideos::ITEMS_PER_FRAME / GalleryPages::PAGE_SIZE) + 1);
    EXPECT_FALSE(_videos->IsVideosLoaded());
    Run(1.0);
    EXPECT_TRUE(_videos->IsVideosLoaded());
    // 200 videos at five to a page make exactly 40 pages, so the last, index 39, is full as well.
    EXPECT_EQ(_videos->Pages().Count(), 40);
    EXPECT_EQ(_videos->GetNode()->GetComponentsInChildren<VideoItem>(true).size(), 200u);
    EXPECT_EQ(CountOn<VideoItem>(_videos->Pages().PageAt(39)), 5);
}

// The node under `row` whose text is `text`.
const Node* NodeWithText(const Node* row, const std::string& text) {
    // The row itself is tried first, then its children in order and in depth, so the first match
    // wins. Null means that no node shows the text.
    if (const Text* t = row->GetComponent<Text>(); t && t->GetText() == text) return row;
    for (size_t i = 0; i < row->ChildCount(); ++i)
        if (const Node* found = NodeWithText(row->Child(i), text)) return found;
    return nullptr;
}

// A title of any length stays in its own place in the row: clipped above the count and date, never over the
// rows below.
TEST_F(GalleryVideosTest, ALongTitleIsClippedToItsPlaceInTheRow) {
    std::string title;
    // Sixty repeats of 16 characters make a title of 960. The tags are part of what is searched
    // for, so the row must keep the text exactly as the document gives it.
    for (int i = 0; i < 60; ++i) title += "<b>overtime</b> ";
    std::string videos = VideosDocument(2), albums = AlbumsDocument(2);
    // The lengths 7 and 9 are those of "Video 1" and "Album 501", so just the first title in each
    // document is replaced and the JSON around it stays whole.
    videos.replace(videos.find("Video 1"), 7, title);
    albums.replace(albums.find("Album 501"), 9, title);
    OpenGalleryPage(videos);
    Http().Script(ALBUMS_URL, {.body = albums});  // the albums are asked for when the Photos tab first shows
    Press(_node->Find("Tabs/PhotosTabButton"));
    Run(1);
    const Node* videoRow = Item(0, 0)->GetNode();
    const Node* albumRow = _node->GetComponentInChildren<Album>()->GetNode();
    for (const Node* row : {videoRow, albumRow}) {
        SCOPED_TRACE(row->Name());
        const Node* shown = NodeWithText(row, title);
        ASSERT_NE(shown, nullptr);
        const Node* clip = nullptr;
        // The walk goes from the title's parent up to the row and stops at the nearest Mask. One
        // on the title or on the row itself does not count: the title needs a clip of its own
        // inside the row.
        for (const Node* n = shown; n && n != row && !clip; n = n->Parent())
            if (n != shown && n->GetComponent<Mask>()) clip = n;
        ASSERT_NE(clip, nullptr) << "nothing clips the title inside its row";
        const Rect place = UiTransform::ScreenBounds(*clip), whole = UiTransform::ScreenBounds(*row);
        EXPECT_GE(place.y, whole.y);
        EXPECT_LE(place.YMax(), whole.YMax());
        // The clip's area is compared, not the title's, because the text may be larger than the
        // part of it that can be seen.
        EXPECT_FALSE(place.Overlaps(UiTransform::ScreenBounds(*NodeWithText(row, "May 1"))));
    }
}

TEST_F(GalleryVideosTest, ItemsShowTheirRecordAndThumbnailsComeWhenTheirPageShows) {
    // Video 1 is the only one with a picture, so its neighbour shows what a failed thumbnail
    // leaves.
    Http().Script("http://backend.test/images/videos/1.jpg", {.picture = Pixel(70)});
    OpenVideosPage(VideosDocument(7));
    VideoItem* first = Item(0, 0);
    EXPECT_EQ(TextOf(first->GetNode(), "TitleClip/Title"), "Video 1");
    EXPECT_EQ(TextOf(first->GetNode(), "Date"), "May 1");
    EXPECT_TRUE(first->HasThumbnail());
    EXPECT_FALSE(Item(0, 1)->HasThumbnail());  // failed: the placeholder stays
    // Of seven videos the sixth is the first on page two, so it is not asked for until that page
    // is turned to.
    EXPECT_EQ(RequestsOf("http://backend.test/images/videos/6.jpg"), 0);
    _videos->NextVideoPage();
    Run(0.1);
    EXPECT_EQ(RequestsOf("http://backend.test/images/videos/6.jpg"), 1);
}

TEST_F(GalleryVideosTest, AListCutShortIsRebuiltOnTheNextShowingAndAFailureShowsTheLine) {
    OpenVideosPage(VideosDocument(7));
    EXPECT_EQ(RequestsOf(VIDEOS_URL), 1);
    _node->SetActive(false);
    _node->SetActive(true);  // loaded once per run
    Run(0.3);
    EXPECT_EQ(RequestsOf(VIDEOS_URL), 1);

    // Hidden during the settling wait: the pages were made but the list never counted as loaded.
    Http().Script(VIDEOS_URL, {.body = VideosDocument(7)});
    _node = LoadShippedPage("pages/Videos");
    _videos = _node->GetComponentInChildren<GalleryVideos>(true);
    _node->SetActive(true);
    // Two single frames are enough to make the pages but not to get through the wait after them,
    // which leaves the list in between when the page is hidden.
    Run(1.0 / 60);
    Run(1.0 / 60);
    _node->SetActive(false);
    EXPECT_FALSE(_videos->IsVideosLoaded());
    _node->SetActive(true);
    Run(0.3);
    ASSERT_TRUE(_videos->IsVideosLoaded());
    // Seven videos make two pages. Pages kept from the interrupted attempt would show up here as
    // extra children, and their videos in the count of seven.
    EXPECT_EQ(_videos->GetNode()->Find("VideoList/VideoItemsParent")->ChildCount(), 2u);
    EXPECT_EQ(_videos->GetNode()->GetComponentsInChildren<VideoItem>(true).size(), 7u);

    for (const auto& [name, answer] : FailedAnswers(VideosDocument(3))) {
        SCOPED_TRACE(name);
        Http().Script(VIDEOS_URL, answer);
        _node = LoadShippedPage("pages/Videos");
        _videos = _node->GetComponentInChildren<GalleryVideos>(true);
        _node->SetActive(true);
        Run(0.3);
        FailureLine* line = LineAt(_videos->GetNode(), "VideoList/FailureLine");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->IsShown());
        EXPECT_FALSE(_videos->IsVideosLoaded());
        EXPECT_FALSE(Control("VideosPreviousButton")->ActiveSelf());  // no pages to turn to
        EXPECT_FALSE(Control("VideosNextButton")->ActiveSelf());
        // The answer is replaced before the tap, because the tap starts the new request.
        Http().Script(VIDEOS_URL, {.body = VideosDocument(3)});
        TapLine(line);
        Run(0.3);
        EXPECT_TRUE(_videos->IsVideosLoaded());
        EXPECT_EQ(CountOn<VideoItem>(_videos->Pages().PageAt(0)), 3);
    }
}

TEST_F(GalleryVideosTest, ATapPlaysTheVideoInAZoomableWebViewFreeToRotate) {
    OpenVideosPage(VideosDocument(2));
    Press(Item(0, 1)->GetNode());
    Run(0.1);
    ASSERT_TRUE(_videos->IsVideoWebViewOpen());
    TestWebView* view = Views().Last();
    ASSERT_NE(view, nullptr);
    // Index 1 is the second video, hence 2.html. Comparing the whole list also proves that the
    // address was loaded just once.
    EXPECT_EQ(view->Loads(), (std::vector<std::string>{"http://backend.test/pages/videos/2.html"}));
    EXPECT_TRUE(view->ZoomEnabled());
    EXPECT_EQ(view->CacheCleans(), 1);
    EXPECT_TRUE(view->SpinnerShown());
    EXPECT_EQ(view->SpinnerText(), "Loading...");
    EXPECT_TRUE(view->Shown());
    EXPECT_TRUE(view->Called("show fade Right 0.5"));
    EXPECT_EQ(Orientation(), ScreenOrientation::AutoRotation);
    EXPECT_TRUE(_videos->GetNode()->Find("BG")->ActiveSelf());

    // A second video replaces the first view.
    Press(Item(0, 0)->GetNode());
    Run(0.1);
    // The first view is asked through the pointer saved earlier, as Last now gives the second one.
    EXPECT_TRUE(view->Destroyed());
    EXPECT_EQ(Views().Last()->Loads(), (std::vector<std::string>{"http://backend.test/pages/videos/1.html"}));

    // Back closes it and the screen turns back to portrait.
    EXPECT_TRUE(_videos->HandleBack());
    Run(0.1);
    EXPECT_TRUE(Views().Last()->Destroyed());
    EXPECT_FALSE(_videos->IsVideoWebViewOpen());
    EXPECT_FALSE(_videos->GetNode()->Find("BG")->ActiveSelf());
    EXPECT_EQ(Orientation(), ScreenOrientation::Portrait);
    // With the view closed the list has nothing left to undo, so Back is passed on.
    EXPECT_FALSE(_videos->HandleBack());
}

TEST_F(GalleryVideosTest, OnlyWebAddressesFromTheDocumentAreOpened) {
    for (const char* link : {"javascript:alert(1)//", "file:///etc/passwd#", "intent://scan/#", "", "ftp://backend.test/"}) {
        SCOPED_TRACE(link);
        OpenVideosPage(VideosDocument(1, link));
        // The views are counted before the press and compared after it, so a view that was created
        // and closed again at once would be noticed too.
        const size_t before = Views().Views().size();
        Press(Item(0, 0)->GetNode());
        Run(0.1);
        EXPECT_FALSE(_videos->IsVideoWebViewOpen());
        EXPECT_EQ(Views().Views().size(), before);
        EXPECT_EQ(Orientation(), ScreenOrientation::Portrait);
    }
    // The https address shows that a press on this same row does open a view, so the refusals
    // above come from the address and not from a press that missed.
    OpenVideosPage(VideosDocument(1, "https://videos.example/watch?v="));
    Press(Item(0, 0)->GetNode());
    Run(0.1);
    EXPECT_TRUE(_videos->IsVideoWebViewOpen());
}

TEST_F(GalleryVideosTest, TheWebViewGoesWithThePhotosTabAndWithThePage) {
    OpenGalleryPage(VideosDocument(3));
    Press(Item(0, 0)->GetNode());
    Run(0.1);
    ASSERT_TRUE(_videos->IsVideoWebViewOpen());
    // The view has to go in two ways, by changing the tab here and by hiding the page further
    // down. Both must also turn the screen back to portrait, since the rest of the page is not
    // meant to rotate.
    Press(_node->Find("Tabs/PhotosTabButton"));
    Run(0.1);
    EXPECT_TRUE(Views().Last()->Destroyed());
    EXPECT_EQ(Orientation(), ScreenOrientation::Portrait);

    Press(_node->Find("Tabs/VideosTabButton"));
    // The list is shown again without a new load, so its second video can be pressed straight
    // away.
    Run(0.3);
    Press(Item(0, 1)->GetNode());
    Run(0.1);
    ASSERT_TRUE(_videos->IsVideoWebViewOpen());
    _node->SetActive(false);  // the navigator shows another page
    Run(0.1);
    EXPECT_TRUE(Views().Last()->Destroyed());
    EXPECT_FALSE(_videos->IsVideoWebViewOpen());
    EXPECT_EQ(Orientation(), ScreenOrientation::Portrait);

    // Shown again, the gallery opens on its videos with the list as it was.
    _node->SetActive(true);
    Run(0.1);
    EXPECT_TRUE(_node->Find("VideosMainPanel")->ActiveSelf());
    EXPECT_FALSE(_node->Find("PhotosMainPanel")->ActiveSelf());
    // One request covers the whole test: neither the change of tabs nor hiding the page throws the
    // loaded list away.
    EXPECT_EQ(RequestsOf(VIDEOS_URL), 1);
}

}  // namespace
}  // namespace velto::testing
