// The Photos tab of the shipped gallery page against scripted documents: albums in pages of five with their ad
// slots and paging, loaders cut short or overtaken, photos fetched on screen with a back-off after a failure,
// and the viewer's paging, double tap, pinch and Back.

#include "tests/unit/app/gallery/GalleryFixture.h"

#include "app/ui/Drag.h"
#include "engine/platform/PictureCache.h"
#include "engine/ui/UiTransform.h"

namespace velto::testing {
namespace {

// The helpers build on one another in order: Open scripts the documents, loads the page and sets
// _node and _gallery, ShowPhotos presses the tab, and OpenAlbum presses a tile on a page of
// albums. Each ends with Run, because tiles, photos and fades take time to appear, so the length
// of that wait decides whether a test sees a finished load or one cut in the middle.
class GalleryPhotosTest : public GalleryFixture {
protected:
    // Both answers are scripted before the page is activated. The albums are asked for when the
    // Photos tab shows, so a test may still replace their answer between Open and ShowPhotos.
    // Calling Open again loads a new page and points _node and _gallery at it.
    void Open(int albums = 12) {
        Http().Script(VIDEOS_URL, {.body = VideosDocument(3)});
        Http().Script(ALBUMS_URL, {.body = AlbumsDocument(albums)});
        _node = LoadShippedPage("pages/Gallery");
        ASSERT_NE(_node, nullptr);
        _gallery = _node->GetComponent<Gallery>();
        _node->SetActive(true);
        Run(0.1);
    }
    // The default of 2 s covers the usual 12 albums: the tiles come about one every 0.1 s, so 12
    // need roughly 1.2 s and the rest is slack. A shorter settle stops the load partway on
    // purpose.
    void ShowPhotos(double settle = 2) {
        Press(_node->Find("Tabs/PhotosTabButton"));
        Run(settle);
    }
    Node* Paging(const std::string& name) const {
        return _node->Find("PhotosMainPanel/AlbumPaginator/AlbumsPaginator/" + name);
    }
    std::string PageLabel() const { return Paging("PageTextIdx")->GetComponent<Text>()->GetText(); }
    // The index counts the page's children of whatever kind, so it is a tile's index just as long
    // as no other child comes before the tiles.
    Album* AlbumOnPage(int page, int index) const {
        Node* container = _gallery->AlbumPages().PageAt(page);
        return container->Child(static_cast<size_t>(index))->GetComponent<Album>();
    }
    // Photos are placed over time as well, so the settle grows with the album: the tests below
    // allow 3.5 s for 30 photos and 7 s for 60, and 0.25 s to catch a loader at work.
    void OpenAlbum(Album* album, double settle) {
        Press(album->GetNode());
        Run(settle);
    }
    // This one node carries both the SnappingPager that knows the current page and the ScrollRect
    // that Swiping reads.
    Node* Viewer() const { return _node->Find("PhotoPreviewPanel/PhotoPreviewScrollRect"); }
    Vector2 ViewerCentre() const { return UiTransform::ScreenBounds(*Viewer()).Center(); }
    // The scale is read from the picture's node, not from the photo's own, and x stands for both
    // axes.
    static float Zoom(Photo* photo) { return photo->Picture()->GetNode()->Transform().LocalScale().x; }
    // Dragging and Swiping are expected to be opposites for the photo on show: zoomed in, a finger
    // moves the picture and the pager's scrolling is off; at 1x it is the other way round.
    static bool Dragging(Photo* photo) { return photo->GetComponent<Drag>()->Enabled(); }
    bool Swiping() const { return Viewer()->GetComponent<ScrollRect>()->Enabled(); }

    Node* _node = nullptr;
    Gallery* _gallery = nullptr;
};

TEST_F(GalleryPhotosTest, AlbumsComeFiveToAPageWithAnAdAfterEachFullPage) {
    // Zero albums still make one page with no tiles, so PageAt(0) below is valid in each case. Ten
    // albums fill two pages exactly and must not open a third.
    const struct { int albums; std::vector<int> tiles; } cases[] = {
        {12, {5, 5, 2}}, {10, {5, 5}}, {5, {5}}, {3, {3}}, {0, {0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.albums);
        Open(c.albums);
        // The wait follows the number of tiles: 12 x 0.1 + 0.5 = 1.7 s for the longest case, and
        // 0.5 s for the empty one.
        ShowPhotos(c.albums * 0.1 + 0.5);
        ASSERT_TRUE(_gallery->IsAlbumLoaded());
        const GalleryPages& pages = _gallery->AlbumPages();
        ASSERT_EQ(pages.Count(), static_cast<int>(c.tiles.size()));
        for (int p = 0; p < pages.Count(); ++p) {
            EXPECT_EQ(CountOn<Album>(pages.PageAt(p)), c.tiles[static_cast<size_t>(p)]) << "page " << p;
            // The ad depends on the page being full, not on another page following: 5 albums give
            // one page with an ad, while the last 2 of 12 get none.
            EXPECT_EQ(AdsOn(pages.PageAt(p)), c.tiles[static_cast<size_t>(p)] == 5 ? 1 : 0) << "page " << p;
        }
        EXPECT_EQ(PageLabel(), "Page 1");
        EXPECT_FALSE(Paging("PreviousButton")->ActiveSelf());
        EXPECT_EQ(Paging("NextButton")->ActiveSelf(), pages.Count() > 1);
        EXPECT_TRUE(pages.PageAt(0)->ActiveSelf());
    }
}

TEST_F(GalleryPhotosTest, PagingStopsAtBothEndsAndTogglesItsButtons) {
    Open(12);
    ShowPhotos();
    const GalleryPages& pages = _gallery->AlbumPages();
    // The calls go to the gallery directly, since the button is hidden at this end and could not
    // be pressed. The index has to stay put, neither wrapping to the last page nor going below
    // zero.
    _gallery->PreviousAlbums();  // nothing before the first page
    EXPECT_EQ(pages.CurrentIndex(), 0);

    _gallery->NextAlbums();
    EXPECT_EQ(PageLabel(), "Page 2");
    EXPECT_TRUE(Paging("PreviousButton")->ActiveSelf());
    EXPECT_TRUE(Paging("NextButton")->ActiveSelf());
    EXPECT_FALSE(pages.PageAt(0)->ActiveSelf());
    EXPECT_TRUE(pages.PageAt(1)->ActiveSelf());
    // The pages share one scroll list, so its content must change with the page; otherwise a drag
    // would move the page that has just been hidden.
    EXPECT_EQ(_node->Find("PhotosMainPanel/AlbumPaginator/AlbumList")->GetComponent<ScrollRect>()->Content(),
              pages.PageAt(1));

    _gallery->NextAlbums();
    EXPECT_EQ(PageLabel(), "Page 3");
    EXPECT_FALSE(Paging("NextButton")->ActiveSelf());
    _gallery->NextAlbums();  // nothing after the last page
    EXPECT_EQ(pages.CurrentIndex(), 2);
    EXPECT_EQ(PageLabel(), "Page 3");

    _gallery->PreviousAlbums();
    _gallery->PreviousAlbums();
    EXPECT_EQ(PageLabel(), "Page 1");
    EXPECT_FALSE(Paging("PreviousButton")->ActiveSelf());
    EXPECT_TRUE(Paging("NextButton")->ActiveSelf());
}

TEST_F(GalleryPhotosTest, AnAlbumLoadCutShortByHidingThePageIsRebuiltNotDoubled) {
    Open(12);
    ShowPhotos(0.35);  // three tiles placed, then the page goes
    EXPECT_FALSE(_gallery->IsAlbumLoaded());
    _node->SetActive(false);
    // Time passes while the page is hidden, so a loader that outlived the hiding would have the
    // chance to add more tiles before the page returns.
    Run(0.3);
    _node->SetActive(true);
    Run(0.1);
    // The tab has to be pressed again, because a page shown again opens on its videos.
    ShowPhotos(2);
    ASSERT_TRUE(_gallery->IsAlbumLoaded());
    Node* parent = _node->Find("PhotosMainPanel/AlbumPaginator/AlbumList/AlbumsParent");
    // Twelve albums make pages of 5, 5 and 2. Passing true counts the tiles on hidden pages too;
    // keeping the three from the first attempt would give 15 instead of 12.
    EXPECT_EQ(parent->ChildCount(), 3u);
    EXPECT_EQ(parent->GetComponentsInChildren<Album>(true).size(), 12u);
    // One request belongs to the load that was cut short and one to the load that finished. A
    // finished list is kept, so the next showing adds no third.
    EXPECT_EQ(RequestsOf(ALBUMS_URL), 2);
    ShowPhotos(0.5);  // loaded once per run
    EXPECT_EQ(RequestsOf(ALBUMS_URL), 2);
}

TEST_F(GalleryPhotosTest, CoversAreFetchedForTheShownPageOnly) {
    // This is the one cover with a picture. The others fail, yet their requests are still counted,
    // which is what the checks on 505 and 506 rely on.
    Http().Script("http://backend.test/images/albums/501/cover.jpg", {.picture = Pixel(50)});
    Open(12);
    ShowPhotos();
    EXPECT_TRUE(AlbumOnPage(0, 0)->HasCover());
    // With five to a page, 505 is the last album of the first page and 506 the first of the
    // second, so the two counts mark the exact border of what is fetched.
    EXPECT_EQ(RequestsOf("http://backend.test/images/albums/505/cover.jpg"), 1);
    EXPECT_EQ(RequestsOf("http://backend.test/images/albums/506/cover.jpg"), 0);
    _gallery->NextAlbums();
    Run(0.1);
    EXPECT_EQ(RequestsOf("http://backend.test/images/albums/506/cover.jpg"), 1);
    EXPECT_FALSE(AlbumOnPage(1, 0)->HasCover());  // a failed cover leaves the placeholder
}

TEST_F(GalleryPhotosTest, AFailedAlbumsDocumentShowsTheLineAndATapTriesAgain) {
    Open(0);
    for (const auto& [name, answer] : FailedAnswers(AlbumsDocument(4))) {
        SCOPED_TRACE(name);
        Open(0);
        // This replaces the empty list that Open scripted, in time because the Photos tab has not
        // been shown yet.
        Http().Script(ALBUMS_URL, answer);
        ShowPhotos(0.5);
        EXPECT_FALSE(_gallery->IsAlbumLoaded());
        FailureLine* line = LineAt(_node, "PhotosMainPanel/AlbumPaginator/AlbumList/AlbumsFailureLine");
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->IsShown());
        EXPECT_FALSE(Paging("PreviousButton")->ActiveSelf());  // no pages to turn to
        EXPECT_FALSE(Paging("NextButton")->ActiveSelf());
        // The good answer must be in place before the tap, since the tap is what sends the new
        // request.
        Http().Script(ALBUMS_URL, {.body = AlbumsDocument(4)});
        TapLine(line);
        Run(1);
        EXPECT_FALSE(line->IsShown());
        EXPECT_TRUE(_gallery->IsAlbumLoaded());
        EXPECT_EQ(CountOn<Album>(_gallery->AlbumPages().PageAt(0)), 4);
    }
}

TEST_F(GalleryPhotosTest, AFailedPhotosDocumentShowsTheLineOverTheEmptyGridAndATapTriesAgain) {
    Http().Script(PHOTOS_URL + "501", {.status = 503});
    Open(1);
    ShowPhotos(0.5);
    OpenAlbum(AlbumOnPage(0, 0), 0.5);
    FailureLine* line = LineAt(_node, "PhotosMainPanel/AlbumTitlePanel/PhotoGrid/PhotosFailureLine");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsShown());
    // A failed document leaves no cells behind, so the two photos counted after the tap come from
    // the second answer alone.
    EXPECT_TRUE(_gallery->Photos().empty());
    Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 2)});
    TapLine(line);
    Run(0.5);
    EXPECT_FALSE(line->IsShown());
    EXPECT_EQ(_gallery->Photos().size(), 2u);
}

TEST_F(GalleryPhotosTest, AnAlbumOpenedWhileAnotherLoadsShowsOnlyItsOwnPhotos) {
    Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 8)});
    Http().Script(PHOTOS_URL + "502", {.body = PhotosDocument(502, 3)});
    Open(5);
    ShowPhotos();
    // After 0.25 s the album of 8 is still being filled, but the level and the album ID already
    // name it: both change on opening, not when the load ends.
    OpenAlbum(AlbumOnPage(0, 0), 0.25);
    EXPECT_EQ(_gallery->CurrentLevel(), Gallery::PHOTO_GRID);
    EXPECT_EQ(_gallery->CurrentAlbumID(), 501);
    _gallery->BackToAlbumsList();
    // The 1.5 s are more than three photos need, so a first loader still running would have time
    // to slip its own photos in among them.
    OpenAlbum(AlbumOnPage(0, 1), 1.5);
    const std::vector<Photo*> photos = _gallery->Photos();
    // Photos left over from album 501 would raise the count above 3. The IDs start again from 0 in
    // each album, so the addresses are what tell the two albums apart.
    ASSERT_EQ(photos.size(), 3u);
    for (size_t i = 0; i < photos.size(); ++i) {
        EXPECT_EQ(photos[i]->PhotoID(), static_cast<int>(i));
        EXPECT_EQ(photos[i]->PhotoURL(), "http://backend.test/images/albums/502/" + std::to_string(i) + ".jpg");
    }
    EXPECT_EQ(TextOf(_node, "PhotosMainPanel/AlbumTitlePanel/TitleBar/AlbumTitle"), "Album 502");
}

TEST_F(GalleryPhotosTest, PhotosLoadOnScreenAndABrokenOneWaitsBeforeTryingAgain) {
    Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 30)});
    Http().Script("http://backend.test/images/albums/501/1.jpg", {.picture = Pixel(80)});
    const std::string broken = "http://backend.test/images/albums/501/0.jpg";  // unscripted: 404
    Open(1);
    ShowPhotos(0.5);
    OpenAlbum(AlbumOnPage(0, 0), 3.5);
    ASSERT_EQ(_gallery->Photos().size(), 30u);
    EXPECT_TRUE(_gallery->Photos()[1]->IsPhotoLoaded());
    // The first pixel identifies the scripted picture, so a placeholder in the same cell would not
    // pass.
    EXPECT_EQ(_gallery->Photos()[1]->Picture()->GetSprite()->texture->pixels[0], 80);
    EXPECT_EQ(RequestsOf("http://backend.test/images/albums/501/29.jpg"), 0);  // below the screen
    EXPECT_EQ(RequestsOf(broken), 1);
    // Opening the album took 3.5 s, so by the end of this wait 8.5 s have passed with a single
    // request. The retry is then expected within the next 3 s, that is by 11.5 s.
    Run(5);  // on screen all along: not asked for again every frame
    EXPECT_EQ(RequestsOf(broken), 1);
    Run(3);
    EXPECT_EQ(RequestsOf(broken), 2);
}

// Full-size photos are 3 MB each: an album of hundreds scrolled through must not keep every one of them.
TEST_F(GalleryPhotosTest, APhotoScrolledOffLetsItsPictureGoAndComesBackFromTheSharedCache) {
    // The first budget, 64 << 20 = 67108864, has ample room for this album; the second is zero and
    // keeps no picture. The same scroll is checked with both.
    for (const size_t budget : {size_t{64} << 20, size_t{0}}) {
        SCOPED_TRACE(budget);
        // The cache is provided before the page is opened, so that the photos are loaded through
        // it.
        Platform::Provide<PictureCache>(std::make_unique<PictureCache>(budget));
        Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 60)});
        const std::string first = "http://backend.test/images/albums/501/0.jpg";
        auto picture = std::make_shared<Texture>(64, 64);
        picture->pixels[0] = 90;
        Http().Script(first, {.picture = picture});
        // A weak pointer watches the texture without counting as a holder. With the test's own
        // share dropped on the next line, use_count covers the other holders alone.
        std::weak_ptr<Texture> held = picture;
        picture.reset();
        Open(1);
        ShowPhotos(0.5);
        OpenAlbum(AlbumOnPage(0, 0), 7);
        ASSERT_EQ(_gallery->Photos().size(), 60u);
        Photo* photo = _gallery->Photos()[0];
        ASSERT_TRUE(photo->IsPhotoLoaded());
        const long holdersWhileShown = held.use_count();  // the script's answer, and the cell's
        ScrollRect* grid = _node->Find("PhotosMainPanel/AlbumTitlePanel/PhotoGrid")->GetComponent<ScrollRect>();
        grid->SetVerticalNormalizedPosition(0);  // the end of the album
        Run(0.2);
        EXPECT_NE(photo->Picture()->GetSprite()->texture.get(), held.lock().get());
        // The count is compared for the zero budget only. With the larger one the cache may hold a
        // share of its own, so the cell letting go need not lower the number.
        if (budget == 0) {
            EXPECT_LT(held.use_count(), holdersWhileShown) << "a photo off screen still holds its picture";
        }
        grid->SetVerticalNormalizedPosition(1);
        Run(0.2);
        ASSERT_TRUE(photo->Picture()->GetSprite());
        EXPECT_EQ(photo->Picture()->GetSprite()->texture->pixels[0], 90);
        EXPECT_EQ(RequestsOf(first), budget == 0 ? 2 : 1);  // a kept picture is shown without a download
        // The fixture is renewed after each budget so that requests are counted from zero again;
        // otherwise the first pass would add its download to the 2 expected here. SetUp comes last
        // because the test framework runs TearDown once more after the body.
        TearDown();
        SetUp();
    }
}

// On a narrow phone the grid has fewer columns: no photo sits beyond the grid's right edge, where it could
// not be seen or tapped.
TEST_F(GalleryPhotosTest, EveryPhotoOfTheGridFitsItsWidthOnSmallScreens) {
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{360, 640}}) {
        SCOPED_TRACE(width);
        // The size is set before the page is loaded, so the grid is laid out for this width from
        // the start.
        UiSystem::Install(*_engine).SetScreenSize(width, height);
        Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 6)});
        Open(1);
        ShowPhotos(0.5);
        OpenAlbum(AlbumOnPage(0, 0), 1);
        ASSERT_EQ(_gallery->Photos().size(), 6u);
        const Rect grid = UiTransform::ScreenBounds(*_node->Find("PhotosMainPanel/AlbumTitlePanel/PhotoGrid"));
        for (Photo* photo : _gallery->Photos()) {
            const Rect cell = UiTransform::ScreenBounds(*photo->GetNode());
            EXPECT_GE(cell.x, grid.x) << photo->PhotoID();
            // Half a pixel is allowed for rounding in the layout. Just the left and right edges
            // are checked, as rows may well run on below the grid and be scrolled to.
            EXPECT_LE(cell.XMax(), grid.XMax() + 0.5f) << photo->PhotoID();
        }
        TearDown();
        SetUp();
    }
}

TEST_F(GalleryPhotosTest, TheViewerOpensOnTheTappedPhotoWhichAloneZooms) {
    Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 4)});
    Open(1);
    ShowPhotos(0.5);
    OpenAlbum(AlbumOnPage(0, 0), 1);
    Press(_gallery->Photos()[2]->GetNode());
    Run(0.5);
    ASSERT_EQ(_gallery->CurrentLevel(), Gallery::PHOTO_VIEWER);
    EXPECT_EQ(Viewer()->GetComponent<SnappingPager>()->CurrentPage(), 2);
    const std::vector<Photo*> photos = _gallery->Photos();
    ASSERT_EQ(photos.size(), 4u);
    // Zooming belongs to the page on show: of the four photos index 2 alone may zoom, the same
    // index that was tapped in the grid.
    for (size_t i = 0; i < photos.size(); ++i) EXPECT_EQ(photos[i]->CanZoom(), i == 2) << i;
    Photo* shown = photos[2];

    DoubleTapAt(ViewerCentre());
    // The wait lets the zoom reach its end value of 3x before it is read.
    Run(0.6);
    EXPECT_TRUE(shown->IsZoomed());
    EXPECT_FLOAT_EQ(Zoom(shown), 3);
    EXPECT_FALSE(Swiping());
    EXPECT_TRUE(Dragging(shown));
    EXPECT_FLOAT_EQ(Zoom(photos[1]), 1);

    TapAt(ViewerCentre());  // a single tap does nothing
    // The pause also keeps this tap apart from the double tap that follows.
    Run(0.6);
    EXPECT_TRUE(shown->IsZoomed());

    DoubleTapAt(ViewerCentre());
    Run(0.6);
    EXPECT_FALSE(shown->IsZoomed());
    EXPECT_FLOAT_EQ(Zoom(shown), 1);
    EXPECT_TRUE(Swiping());
    EXPECT_FALSE(Dragging(shown));

    Pinch(ViewerCentre(), 100, 400);  // 0.025 x 300 would be 8.5x
    EXPECT_FLOAT_EQ(Zoom(shown), 5);
    EXPECT_TRUE(shown->IsZoomed());
    EXPECT_FALSE(Swiping());
    // Closing the fingers by 300 asks for 5 - 0.025 x 300 = -2.5, which is held at 1x. Reaching 1x
    // by pinching ends the zoomed state just as a second double tap does, and swiping comes back.
    Pinch(ViewerCentre(), 400, 100);
    EXPECT_FLOAT_EQ(Zoom(shown), 1);
    EXPECT_FALSE(shown->IsZoomed());
    EXPECT_TRUE(Swiping());

    // After a swipe to the next photo, that one zooms and the first no longer does.
    Viewer()->GetComponent<SnappingPager>()->GoToPage(3, false);
    // Nothing runs between the page change and these checks, so the right to zoom has to pass over
    // as part of the change itself.
    EXPECT_FALSE(shown->CanZoom());
    EXPECT_TRUE(photos[3]->CanZoom());
}

TEST_F(GalleryPhotosTest, BackClosesTheViewerThenTheGridAndLeavingTheViewerResetsEveryPhoto) {
    Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 3)});
    Open(1);
    ShowPhotos(0.5);
    OpenAlbum(AlbumOnPage(0, 0), 1);
    Press(_gallery->Photos()[0]->GetNode());
    Run(0.3);
    Photo* zoomed = _gallery->Photos()[0];
    DoubleTapAt(ViewerCentre());
    Run(0.6);
    ASSERT_TRUE(zoomed->IsZoomed());

    // One Back leaves the viewer even from a zoomed photo; there is no separate step that merely
    // zooms out.
    EXPECT_TRUE(_gallery->HandleBack());
    Run(1.5);
    EXPECT_EQ(_gallery->CurrentLevel(), Gallery::PHOTO_GRID);
    EXPECT_FALSE(_gallery->IsPhotoViewerOpen());
    EXPECT_FALSE(_node->Find("PhotoPreviewPanel")->ActiveSelf());  // faded out, then hidden
    // The grid must hold exactly its three photos once the viewer has closed, with none missing
    // and none added.
    EXPECT_EQ(_node->Find("PhotosMainPanel/AlbumTitlePanel/PhotoGrid/PhotosParent")->ChildCount(), 3u);
    for (Photo* photo : _gallery->Photos()) {
        EXPECT_FALSE(photo->CanZoom());
        EXPECT_FALSE(photo->IsZoomed());
        EXPECT_FLOAT_EQ(Zoom(photo), 1);
        EXPECT_FALSE(Dragging(photo));
    }
    // Swiping was turned off by the zoom and must be back on, or the next photo opened could not
    // be swiped away.
    EXPECT_TRUE(Swiping());

    EXPECT_TRUE(_gallery->HandleBack());
    EXPECT_EQ(_gallery->CurrentLevel(), Gallery::ALBUM_LIST);
    EXPECT_TRUE(_node->Find("PhotosMainPanel/AlbumPaginator")->ActiveSelf());
    EXPECT_FALSE(_node->Find("PhotosMainPanel/AlbumTitlePanel")->ActiveSelf());
    // The photos are counted after a short run, so clearing them may take until a later frame,
    // whereas the level and the panels change at once.
    Run(0.1);
    EXPECT_TRUE(_gallery->Photos().empty());
    EXPECT_FALSE(_gallery->HandleBack());  // the navigator's history step takes it from here
}

TEST_F(GalleryPhotosTest, HidingThePageWithTheViewerOpenClosesItSoTheVideosShowNextTime) {
    Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 3)});
    Open(1);
    ShowPhotos(0.5);
    OpenAlbum(AlbumOnPage(0, 0), 1);
    Press(_gallery->Photos()[1]->GetNode());
    Run(0.5);
    ASSERT_TRUE(_gallery->IsPhotoViewerOpen());
    // No time passes between hiding and showing, and 0.1 s after it, against the 1.5 s allowed for
    // the fade in the Back test. The viewer therefore has to close with the hiding and not wait
    // for a fade.
    _node->SetActive(false);
    _node->SetActive(true);
    Run(0.1);
    EXPECT_FALSE(_gallery->IsPhotoViewerOpen());
    EXPECT_FALSE(_node->Find("PhotoPreviewPanel")->ActiveSelf());
    EXPECT_TRUE(_node->Find("VideosMainPanel")->ActiveSelf());
    for (Photo* photo : _gallery->Photos()) EXPECT_FALSE(photo->CanZoom());
    ShowPhotos(0.3);
    // The album behind the viewer is closed too: the Photos tab comes back at its list, which
    // leaves Back nothing to undo.
    EXPECT_EQ(_gallery->CurrentLevel(), Gallery::ALBUM_LIST);
    EXPECT_FALSE(_gallery->HandleBack());
}

// An album left open on the Photos tab is no step of Back once the Videos tab shows (chosen, or the page shown
// again): Back leaves the page instead of jumping to the Photos tab.
TEST_F(GalleryPhotosTest, BackOnTheVideosTabIsNoStepBackIntoAnAlbum) {
    for (const bool byReshowing : {false, true}) {
        SCOPED_TRACE(byReshowing);
        Http().Script(PHOTOS_URL + "501", {.body = PhotosDocument(501, 3)});
        Open(1);
        ShowPhotos(0.5);
        OpenAlbum(AlbumOnPage(0, 0), 1);
        ASSERT_EQ(_gallery->CurrentLevel(), Gallery::PHOTO_GRID);
        if (byReshowing) {
            _node->SetActive(false);
            _node->SetActive(true);
        } else {
            Press(_node->Find("Tabs/VideosTabButton"));
        }
        Run(0.1);
        // The answer must be false although an album was open a moment ago, and the panels below
        // must not have changed from the videos to the photos.
        EXPECT_FALSE(_gallery->HandleBack());
        EXPECT_TRUE(_node->Find("VideosMainPanel")->ActiveSelf());
        EXPECT_FALSE(_node->Find("PhotosMainPanel")->ActiveSelf());
        // Each way of leaving the tab starts from a new fixture, so an album opened in the first
        // pass cannot affect the second.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace velto::testing
