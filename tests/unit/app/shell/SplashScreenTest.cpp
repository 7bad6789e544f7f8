/*
 * Takes the splash screen through one or more starts and checks what it shows, what it stores for
 * the next start and how it chooses among several pictures. Scripted HTTP answers play the
 * backend's document and the pictures, and the virtual clock replaces waiting. The picture file in
 * the data folder is the state carried between starts, so loading the scene a second time within a
 * test acts as the next start.
 */
#include "app/shell/SplashScreen.h"

#include "ShellFixture.h"
#include "app/platform/PathHelper.h"
#include "engine/platform/Files.h"
#include "engine/platform/Images.h"
#include "engine/ui/Image.h"

namespace velto::testing {

namespace {

constexpr const char* kDocument = "http://backend.test/scripts/post_splash_screen.php";

// Makes an opaque 8 by 8 picture. Pixels are four bytes each, so the loop writes red at offset 0
// and alpha at offset 3 of every pixel and leaves the other two channels as the texture was
// created.
TexturePtr RedPicture(uint8_t red) {
    auto texture = std::make_shared<Texture>(8, 8);
    for (size_t i = 0; i < texture->pixels.size(); i += 4) {
        texture->pixels[i] = red;
        texture->pixels[i + 3] = 255;
    }
    return texture;
}

class SplashScreenTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Window starts inactive so that a test can see the component turn it on. The SplashScreen
        // node is a sibling of Window rather than its child; as a child of the inactive window it
        // would not run.
        WriteScene("Splash", R"({"roots": [
            {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Window", "active": false, "children": [{"name": "MainSplashScreen", "components": [{"type": "Image"}]}]},
              {"name": "SplashScreen", "components": [{"type": "SplashScreen", "window": "@Canvas/Window",
                "mainSplashScreen": "@Canvas/Window/MainSplashScreen:Image", "defaultSplashScreen": "builtin:gradient",
                "delay": 2}]}]}]})");
    }

    SpritePtr Shown() const { return Find("Canvas/Window/MainSplashScreen")->GetComponent<Image>()->GetSprite(); }
    bool WindowShown() const { return Find("Canvas/Window")->ActiveSelf(); }
    bool Cached() const { return Platform::Files().FileExists(SplashScreen::CachedPicturePath()); }
};

TEST_F(SplashScreenTest, FirstStartShowsTheDefaultAndCachesTheNextPictureAsJpeg) {
    Http().Script(kDocument, {R"({"Splash_Screens": [{"image": "http://pics.test/s1.jpg"}]})"});
    Http().Script("http://pics.test/s1.jpg", {.picture = RedPicture(200)});
    LoadScene("Splash");
    // Half a second is enough for the document and then the picture to arrive, and still well
    // inside the delay of 2.
    Run(0.5);
    EXPECT_TRUE(WindowShown());
    ASSERT_TRUE(Shown());
    // The freshly fetched picture goes only to the cache; this start stays on the built-in one.
    EXPECT_EQ(Shown()->texture, _loader->Picture("builtin:gradient"));
    ASSERT_TRUE(Cached());
    const auto bytes = Platform::Files().ReadAll(SplashScreen::CachedPicturePath());
    ASSERT_TRUE(bytes && bytes->size() > 3);
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[0]), 0xFF);  // JPEG start of image
    EXPECT_EQ(static_cast<unsigned char>((*bytes)[1]), 0xD8);
    // 0.5 + 1.6 = 2.1 s, just past the delay, so the window must be gone.
    Run(1.6);
    EXPECT_FALSE(WindowShown());

    // The next start shows the cached picture (the test transport serves the file's bytes).
    Http().Script("file://" + SplashScreen::CachedPicturePath(), {.body = *bytes});
    LoadScene("Splash");
    Run(0.2);
    ASSERT_TRUE(Shown());
    EXPECT_NE(Shown()->texture, _loader->Picture("builtin:gradient"));
    EXPECT_EQ(Shown()->texture->width, 8);
    // JPEG is lossy, so the red of 200 is checked to be above 150 instead of equal.
    EXPECT_GT(Shown()->texture->pixels[0], 150);
}

TEST_F(SplashScreenTest, BadDocumentsAndPicturesSaveNothing) {
    const struct {
        const char* document;
        // Null where the document should lead to no picture request, so there is no answer to
        // script.
        const char* picture;
    } cases[] = {
        {R"({"Splash_Screens": []})", nullptr},
        {"<html>gateway timeout</html>", nullptr},
        {R"({"Splash_Screens": [{"image": "file:///etc/passwd"}]})", nullptr},
        {R"({"Splash_Screens": [{"image": "http://pics.test/broken.jpg"}]})", "not a picture"},
    };
    // The cases share one data folder, so a picture saved by one of them would also show up in the
    // checks of those after it.
    for (const auto& c : cases) {
        Http().Script(kDocument, {c.document});
        if (c.picture) Http().Script("http://pics.test/broken.jpg", {.body = c.picture});
        LoadScene("Splash");
        Run(0.5);
        EXPECT_FALSE(Cached()) << c.document;
        EXPECT_EQ(Shown()->texture, _loader->Picture("builtin:gradient")) << c.document;
    }
}

TEST_F(SplashScreenTest, ThreeEntriesAreDrawnAboutEquallyOften) {
    Http().Script(kDocument, {R"({"Splash_Screens": [{"image": "http://pics.test/0.jpg"}, {"image": "http://pics.test/1.jpg"},
                                                     {"image": "http://pics.test/2.jpg"}]})"});
    LoadScene("Splash");
    Run(0.1);
    auto* splash = Find("Canvas/SplashScreen")->GetComponent<SplashScreen>();
    // Loading the scene made the first draw; 299 direct calls bring the total to 300.
    for (int i = 0; i < 299; ++i)
        splash->OnSplashTextDownloaded(R"({"Splash_Screens": [{"image": "http://pics.test/0.jpg"},
                                           {"image": "http://pics.test/1.jpg"}, {"image": "http://pics.test/2.jpg"}]})");
    int counts[3] = {0, 0, 0};
    // The request list also holds the document's own address, which matches none of the three
    // pictures and is not counted.
    for (const auto& url : Http().Requests())
        for (int k = 0; k < 3; ++k)
            if (url == "http://pics.test/" + std::to_string(k) + ".jpg") ++counts[k];
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 300);
    // An even draw gives 100 each with a standard deviation of about 8, so 30 leaves wide room
    // while still catching an entry that is skipped or favoured.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(counts[k], 100, 30) << k;
}

}  // namespace

}  // namespace velto::testing
