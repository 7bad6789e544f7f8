// What the news rows make of document values: shortened headlines, the thumbnail file names, the in-line ad
// record and the ad card's turns.

#include <gtest/gtest.h>

#include "app/news/InLineAdInfo.h"
#include "app/news/NewsItemViewsModel.h"
#include "app/news/NewsText.h"
#include "app/news/NewsThumbnailCache.h"

namespace velto::testing {
namespace {

TEST(NewsTitle, CutsAtThirtyFiveUtf16UnitsWithoutSplittingACharacter) {
    const std::string a35(35, 'a');
    const struct {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"short", "Heat win", "Heat win"},
        {"exactly 35", a35, a35},
        {"36 loses its last", a35 + "b", a35},
        {"two-byte letters count one each", std::string(34, 'a') + "ñé", std::string(34, 'a') + "ñ"},
        // A letter outside the basic plane is two UTF-16 units: at unit 35 it would be cut in half, so it goes.
        {"emoji straddling the limit", std::string(34, 'a') + "\xF0\x9F\x8F\x80" + "z", std::string(34, 'a')},
        {"emoji that fits", std::string(33, 'a') + "\xF0\x9F\x8F\x80" + "z", std::string(33, 'a') + "\xF0\x9F\x8F\x80"},
        {"a cut-off byte counts as one", std::string(34, 'a') + "\xE2\x82" + "x", std::string(34, 'a') + "\xE2"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(NewsText::ShortTitle(c.in), c.out) << c.name;
    EXPECT_EQ(NewsText::RowTitle("Heat win"), "Heat win...<color=#0000FF>read more</color>");
    EXPECT_EQ(NewsText::RowTitle(""), "...<color=#0000FF>read more</color>");
    // Tags of the headline show as written; only "read more" is coloured.
    EXPECT_EQ(NewsText::RowTitle("<size=300>Big</size>"),
              "<\xE2\x80\x8Bsize=300>Big<\xE2\x80\x8B/size>...<color=#0000FF>read more</color>");
}

TEST(NewsModel, TakesThePlainTextsAndReadsNullOrMissingAsEmpty) {
    const JsonNode doc = Json::Parse(R"({"News": [
        {"title": "Coach: \"We stayed\"\nTogether", "date_posted": "May 7", "image": "http://x/1.jpg",
         "content": "Line one\nSaid \"yes\" \\ tab\there", "link": "http://x/1.html"},
        {"title": null, "date_posted": 7, "content": {"nested": "object"}}]})");
    const NewsItemViewsModel full = NewsItemViewsModel::FromEntry(doc["News"][0]);
    EXPECT_EQ(full.title, "Coach: \"We stayed\"\nTogether");
    EXPECT_EQ(full.content, "Line one\nSaid \"yes\" \\ tab\there");
    EXPECT_EQ(full.thumbUrl, "http://x/1.jpg");
    EXPECT_EQ(full.mainUrl, "http://x/1.html");
    const NewsItemViewsModel sparse = NewsItemViewsModel::FromEntry(doc["News"][1]);
    EXPECT_EQ(sparse.title, "");
    EXPECT_EQ(sparse.date, "7");
    EXPECT_EQ(sparse.content, "");
    EXPECT_EQ(sparse.thumbUrl, "");
}

TEST(NewsThumbnailFiles, AreNamedByAHashOfTheWholeAddress) {
    const std::string a = NewsThumbnailCache::FileNameFor("http://cms.test/2026/05/a/thumb.jpg");
    const std::string b = NewsThumbnailCache::FileNameFor("http://cms.test/2026/05/b/thumb.jpg");
    EXPECT_NE(a, b);  // the same last segment no longer shares a file
    EXPECT_EQ(a, NewsThumbnailCache::FileNameFor("http://cms.test/2026/05/a/thumb.jpg"));
    EXPECT_NE(NewsThumbnailCache::FileNameFor("http://x/t.jpg?w=1"), NewsThumbnailCache::FileNameFor("http://x/t.jpg?w=2"));
    // Whatever the address holds, the name is 64 hex digits and ".png": no folder, drive or parent step.
    for (const char* hostile : {"http://x/..", "http://x/", "http://x/a\\..\\..\\evil", "http://x/c:evil?x=/../y", ""}) {
        const std::string name = NewsThumbnailCache::FileNameFor(hostile);
        ASSERT_EQ(name.size(), 68u) << hostile;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), 64u) << hostile;
        EXPECT_EQ(name.substr(64), ".png") << hostile;
    }
}

TEST(NewsThumbnailRetry, WaitsTenSecondsAfterAFailure) {
    NewsThumbnailCache cache;
    EXPECT_TRUE(cache.MayRequest("http://x/1.jpg", 100));
    cache.NoteFailure("http://x/1.jpg", 100);
    EXPECT_FALSE(cache.MayRequest("http://x/1.jpg", 100.1));
    EXPECT_FALSE(cache.MayRequest("http://x/1.jpg", 109.9));
    EXPECT_TRUE(cache.MayRequest("http://x/2.jpg", 100.1));  // only that picture waits
    EXPECT_TRUE(cache.MayRequest("http://x/1.jpg", 110));
    cache.NoteFailure("http://x/1.jpg", 110);
    cache.NoteSuccess("http://x/1.jpg");
    EXPECT_TRUE(cache.MayRequest("http://x/1.jpg", 110.5));
}

TEST(InLineAdRecord, TakesTheFirstAdAndOnlyBlocksWithATitle) {
    InLineAdInfo info;
    info.Read(Json::Parse(R"({"Placing": 1, "Baseline Ads": [
        {"image": "http://x/ad.jpg", "button_name": "SHOP", "url": "http://x/shop", "text1_line1": "",
         "text1_line2": "lost", "text2_line1": "Jerseys", "text2_line2": "Finals 2026", "text3_line1": null},
        {"image": "http://x/other.jpg", "text1_line1": "Second ad"}]})"));
    EXPECT_EQ(info._imageURL, "http://x/ad.jpg");
    EXPECT_EQ(info._buttonText, "SHOP");
    EXPECT_EQ(info._urlToLoad, "http://x/shop");
    ASSERT_EQ(info._textContents.size(), 1u);
    EXPECT_EQ(info._textContents[0]._title, "Jerseys");
    EXPECT_EQ(info._textContents[0]._description, "Finals 2026");
    EXPECT_TRUE(info._title.empty());
    EXPECT_TRUE(info._description.empty());

    // No ad in a later document: the record keeps what it had; a new ad replaces the blocks whole.
    info.Read(Json::Parse(R"({"Placing": 2, "Baseline Ads": []})"));
    EXPECT_EQ(info._textContents.size(), 1u);
    info.Read(Json::Parse(R"({"Baseline Ads": [{"text1_line1": "A", "text3_line1": "C"}]})"));
    ASSERT_EQ(info._textContents.size(), 2u);
    EXPECT_EQ(info._textContents[1]._title, "C");

    EXPECT_EQ(InLineAdInfo::Placing(Json::Parse(R"({"Placing": 2})")), 2);
    EXPECT_EQ(InLineAdInfo::Placing(Json::Parse(R"({"Baseline Ads": []})")), 0);  // missing: random placing
}

}  // namespace
}  // namespace velto::testing
