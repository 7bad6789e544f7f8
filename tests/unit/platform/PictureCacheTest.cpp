// The shared picture cache on the test platform's scripted HTTP client and the engine's frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/PictureCache.h"
#include "engine/platform/ScriptedHttp.h"
#include "tests/unit/platform/ServiceFixture.h"

namespace velto {
namespace {

class PictureCacheTest : public test::ServiceFixture {
protected:
    // A square picture of `side` pixels: side * side * 4 bytes.
    static TexturePtr Square(int side, uint8_t mark) {
        auto t = std::make_shared<Texture>(side, side);
        t->pixels[0] = mark;
        return t;
    }
    ScriptedHttp& Http() { return static_cast<ScriptedHttp&>(Platform::Http()); }
    PictureCache& Cache() { return *Platform::Find<PictureCache>(); }
    int RequestsOf(const std::string& url) {
        int n = 0;
        for (const std::string& u : Http().Requests()) n += u == url;
        return n;
    }
    // Asks and records what came: the first pixel of the picture, or the error.
    void Ask(const std::string& url, std::vector<std::string>& seen, HttpCancelToken cancel = nullptr) {
        Cache().Get(
            url,
            [&seen](PictureResponse r) { seen.push_back(r.Ok() ? std::to_string(r.texture->pixels[0]) : r.error); },
            std::move(cancel));
    }
};

TEST_F(PictureCacheTest, AsksShareOneDownloadAndAKeptPictureIsAnsweredAtOnce) {
    Http().Script("https://b/a.png", {.delaySeconds = 0.1, .picture = Square(8, 7)});
    std::vector<std::string> seen;
    Ask("https://b/a.png", seen);
    Ask("https://b/a.png", seen);
    StepSeconds(0.2);
    EXPECT_EQ(seen, (std::vector<std::string>{"7", "7"}));
    Ask("https://b/a.png", seen);
    EXPECT_EQ(seen.size(), 3u) << "a kept picture is answered inside the call";
    EXPECT_EQ(RequestsOf("https://b/a.png"), 1);
    EXPECT_EQ(Cache().KeptBytes(), 8u * 8 * 4);

    // A failure is not kept: the next ask downloads again.
    Http().Script("https://b/broken.png", {.status = 500});
    Ask("https://b/broken.png", seen);
    Step();
    Ask("https://b/broken.png", seen);
    Step();
    EXPECT_EQ(RequestsOf("https://b/broken.png"), 2);
    EXPECT_EQ(seen.back(), "HTTP/1.1 500");
}

TEST_F(PictureCacheTest, KeptBytesStayWithinTheBudgetTheLeastRecentlyAskedGoingFirst) {
    Cache().SetBudget(2 * 16 * 16 * 4);  // two pictures of 16 x 16
    for (const char* name : {"a", "b", "c"})
        Http().Script(std::string("https://b/") + name, {.picture = Square(16, static_cast<uint8_t>(name[0]))});
    Http().Script("https://b/huge", {.picture = Square(64, 1)});
    std::vector<std::string> seen;
    Ask("https://b/a", seen);
    Ask("https://b/b", seen);
    Step();
    Ask("https://b/a", seen);  // a is now the more recent
    Ask("https://b/c", seen);
    Step();
    EXPECT_TRUE(Cache().Keeps("https://b/a"));
    EXPECT_FALSE(Cache().Keeps("https://b/b"));
    EXPECT_TRUE(Cache().Keeps("https://b/c"));
    EXPECT_LE(Cache().KeptBytes(), Cache().Budget());

    // Larger than the whole budget: shown to its asker, never kept, and nothing kept is pushed out for it.
    Ask("https://b/huge", seen);
    Step();
    EXPECT_EQ(seen.back(), "1");
    EXPECT_FALSE(Cache().Keeps("https://b/huge"));
    EXPECT_EQ(Cache().KeptCount(), 2u);
    Cache().SetBudget(16 * 16 * 4);
    EXPECT_EQ(Cache().KeptCount(), 1u);
    EXPECT_TRUE(Cache().Keeps("https://b/c"));
}

TEST_F(PictureCacheTest, ADownloadEndsWhenEveryAskerWentAndALaterAskStartsAfresh) {
    Http().Script("https://b/p.png", {.picture = Square(4, 9), .hold = true});
    std::vector<std::string> first, second, third;
    HttpCancellation rowA, rowB;
    Ask("https://b/p.png", first, rowA.Token());
    Ask("https://b/p.png", second, rowB.Token());
    rowA.Cancel();
    Step();
    EXPECT_TRUE(Http().CancelledRequests().empty()) << "one asker still waits";
    rowB.Cancel();
    Step();
    Step();
    EXPECT_EQ(Http().CancelledRequests(), (std::vector<std::string>{"https://b/p.png"}));
    EXPECT_EQ(first, (std::vector<std::string>{HTTP_CANCELLED}));
    EXPECT_EQ(second, (std::vector<std::string>{HTTP_CANCELLED}));

    Ask("https://b/p.png", third);
    Http().Release("https://b/p.png");
    Step();
    EXPECT_EQ(third, (std::vector<std::string>{"9"}));
    EXPECT_EQ(RequestsOf("https://b/p.png"), 2);
}

}  // namespace
}  // namespace velto
