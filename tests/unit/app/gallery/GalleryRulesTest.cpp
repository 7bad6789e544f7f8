// The gallery's small rules on their own: page counts, the photo count wording, the pinch clamp, and reading
// the three documents forgivingly.

#include <gtest/gtest.h>

#include "app/gallery/Album.h"
#include "app/gallery/AlbumInfo.h"
#include "app/gallery/GalleryPages.h"
#include "app/gallery/GalleryPictures.h"
#include "app/gallery/Photo.h"
#include "app/gallery/PhotoInfo.h"
#include "app/gallery/VideoItemInfo.h"

namespace velto::testing {
namespace {

TEST(GalleryPaging, PagesOfFiveNeverEndOnAnEmptyPage) {
    // The count rounds up and is at least one: 11 items need 3 pages (5, 5 and 1), 10 fill 2
    // exactly, and both 0 and -3 give the single page that shows an empty list.
    const struct { int items, pages; } cases[] = {{0, 1}, {1, 1}, {5, 1}, {6, 2}, {7, 2}, {10, 2}, {11, 3}, {12, 3}, {-3, 1}};
    for (const auto& c : cases) EXPECT_EQ(GalleryPages::PageCountFor(c.items), c.pages) << c.items;
}

// A negative counter from the document is no count of photos: it shows as none.
TEST(GalleryAlbumTile, OneOrNoPhotoTakesTheSingular) {
    const struct { int count; const char* shown; } cases[] = {
        {0, "0 photo"}, {1, "1 photo"}, {2, "2 photos"}, {40, "40 photos"}, {-3, "0 photo"}};
    for (const auto& c : cases) EXPECT_EQ(Album::CountText(c.count), c.shown) << c.count;
}

TEST(GalleryPinch, ScaleFollowsTheFingersWithinOneToFive) {
    // The scale changes by 0.025 for each unit the fingers move apart, added and not multiplied: 1
    // + 0.025 x 40 = 2. The last two clamps come from 1 - 2.5 = -1.5, held at 1, and 4 + 5 = 9,
    // held at 5.
    const struct { Vector3 scale; float previous, current; Vector3 expected; } cases[] = {
        {{1, 1, 1}, 100, 140, {2, 2, 1}},        // 0.025 x 40 more
        {{2, 2, 7}, 140, 100, {1, 1, 7}},        // z untouched
        {{1, 1, 1}, 200, 100, {1, 1, 1}},        // never below 1x
        {{4, 4, 1}, 100, 300, {5, 5, 1}},        // never above 5x
        {{1.5f, 3, 1}, 100, 100, {1.5f, 3, 1}},  // still fingers change nothing
    };
    for (const auto& c : cases) {
        const Vector3 s = Photo::PinchedScale(c.scale, 0.025f, c.previous, c.current);
        EXPECT_FLOAT_EQ(s.x, c.expected.x) << c.previous << " -> " << c.current;
        EXPECT_FLOAT_EQ(s.y, c.expected.y);
        EXPECT_FLOAT_EQ(s.z, c.expected.z);
    }
}

TEST(GalleryPictureSize, CoversAreKeptAtTwiceTheirFrameAtMost) {
    // The smaller of the two ratios wins, so the shape is kept: for a 160 x 104 frame the limits
    // are 320 and 208, 208 / 768 is below 320 / 1024, and 1024 x 208 / 768 = 277.3 becomes 277. In
    // the last case 10 x 320 / 4000 = 0.8 is raised to 1.
    const struct { int w, h; Vector2 frame; int fw, fh; } cases[] = {
        {1024, 768, {160, 104}, 277, 208},  // the height binds: 2 x 104
        {1024, 768, {160, 90}, 240, 180},
        {200, 100, {160, 104}, 200, 100},   // fits: unchanged
        {1024, 768, {0, 0}, 1024, 768},     // no frame yet: unchanged
        {4000, 10, {160, 90}, 320, 1},      // never below one pixel
    };
    for (const auto& c : cases) {
        // Both start at zero, so a size the function failed to write would not match any case.
        int w = 0, h = 0;
        GalleryPictures::FittedSize(c.w, c.h, c.frame, w, h);
        EXPECT_EQ(w, c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.fh) << c.w << "x" << c.h;
    }
}

TEST(GalleryDocuments, MissingNullAndWrongValuesReadAsEmptyOrZero) {
    const auto albums = AlbumInfo::ListFromDocument(Json::Parse(R"({"Albums": [
        {"id": 501, "title": "Finals", "date_created": "May 6", "image": "http://x/c.jpg", "counter": 6},
        {"id": "seven", "title": null, "counter": 2.5},
        {}]})"));
    // Damaged records keep their place in the list with default values; they are not dropped.
    ASSERT_EQ(albums.size(), 3u);
    EXPECT_EQ(albums[0]._albumID, 501);
    EXPECT_EQ(albums[0]._albumName, "Finals");
    EXPECT_EQ(albums[0]._albumPhotosCount, 6);
    EXPECT_EQ(albums[1]._albumID, 0);  // not an integer
    EXPECT_EQ(albums[1]._albumName, "");
    EXPECT_EQ(albums[1]._albumPhotosCount, 0);
    EXPECT_EQ(albums[2]._imageURL, "");

    const auto photos = PhotoInfo::ListFromDocument(Json::Parse(R"({"Images": [{"image": "http://x/0.jpg"}, {"image": null}, 5]})"));
    ASSERT_EQ(photos.size(), 3u);
    EXPECT_EQ(photos[0]._photoURL, "http://x/0.jpg");
    // A photo's ID is its position in the list, as the document gives none. That is why the null
    // image and the bare 5 must still take up a place.
    EXPECT_EQ(photos[1]._photoID, 1);
    EXPECT_EQ(photos[1]._photoURL, "");
    EXPECT_EQ(photos[2]._photoURL, "");

    const auto videos = VideoItemInfo::ListFromDocument(Json::Parse(R"({"Videos": [{"title": "T", "link": "http://x/v.html",
        "thumbnail": "http://x/t.jpg", "date_posted": "May 1"}, {"title": ["not", "text"]}]})"));
    ASSERT_EQ(videos.size(), 2u);
    EXPECT_EQ(videos[0]._link, "http://x/v.html");
    EXPECT_EQ(videos[0]._date, "May 1");
    EXPECT_EQ(videos[1]._title, "");

    // Text that is no JSON, an object where the list should be, and an array at the top must each
    // give an empty list from all three readers, without an exception.
    for (const char* text : {"ERROR: timed out", R"({"Albums": {"a": 1}})", "[]", ""}) {
        EXPECT_TRUE(AlbumInfo::ListFromDocument(Json::Parse(text)).empty()) << text;
        EXPECT_TRUE(PhotoInfo::ListFromDocument(Json::Parse(text)).empty()) << text;
        EXPECT_TRUE(VideoItemInfo::ListFromDocument(Json::Parse(text)).empty()) << text;
    }
}

}  // namespace
}  // namespace velto::testing
