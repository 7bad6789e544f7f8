/*
 * Gallery tests run the real layouts against scripted answers. SetUp builds on the base fixture,
 * points the backend address at the test host and copies the assets; LoadShippedPage then writes a
 * scene around one prefab and loads it. Tests drive the page through taps, pinches or direct
 * button presses, each pointer step followed by a frame so that the engine can react. The document
 * builders produce JSON for Http, with addresses under the same host.
 */
#pragma once
// The shipped gallery layouts (copied into a scratch asset folder) under a canvas at 540 x 960, with the web
// request service, scripted documents and pictures, the test web views and an event system for taps and pinches.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/gallery/Gallery.h"
#include "app/gallery/GalleryVideos.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/TestWebViews.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/unit/app/league/LeagueTestBase.h"

namespace velto::testing {

// Ends in a slash because paths are appended without one.
inline constexpr const char* GALLERY_BASE = "http://backend.test/";
inline const std::string ALBUMS_URL = std::string(GALLERY_BASE) + "scripts/post_albums.php";
// An album id must be appended to get a full address, for example 501.
inline const std::string PHOTOS_URL = std::string(GALLERY_BASE) + "scripts/post_album_photos.php?id=";
inline const std::string VIDEOS_URL = std::string(GALLERY_BASE) + "scripts/post_videos.php";

class GalleryFixture : public LeagueTestBase {
protected:
    GalleryFixture() : LeagueTestBase("velto-gallery-", GALLERY_BASE) {}

    void SetUp() override {
        LeagueTestBase::SetUp();
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json"));
        // Set after the settings file is loaded, so that a value from the file cannot replace the
        // test host.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, GALLERY_BASE);
        // The source path is relative, so the tests must run from the folder that holds "assets".
        // The copy creates the last folder only, which means the scratch "assets" folder must
        // already exist.
        std::filesystem::copy("assets/prefabs", _folder / "assets" / "prefabs",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy("assets/pictures", _folder / "assets" / "pictures",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        _events = &EventSystem::Install(*_engine);
    }

    // Loads the shipped page (hidden, as in the app) and returns its object.
    Node* LoadShippedPage(const std::string& prefab) {
        // The prefab is the only child of Pages, which is why Child(0) below is the page.
        WriteFile("scenes/Main.json", R"({"roots": [
          {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},
          {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Canvas"}], "children": [
            {"name": "Pages", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.92], "offsetMin": [0, 0], "offsetMax": [0, 0]}, "children": [
              {"prefab": ")" + prefab + R"("}]}]}]})");
        if (!_engine->Scenes().LoadScene("Main")) {
            // ADD_FAILURE records the failure but does not leave the function, so null is returned
            // and the caller has to check for it.
            ADD_FAILURE() << (_loader->Errors().empty() ? "scene did not load" : _loader->Errors()[0]);
            return nullptr;
        }
        Run(0.05);
        Scene& scene = _engine->ActiveScene();
        // Services is a root too, so the canvas is looked up by name and not by position.
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i)->Name() == "Canvas") return scene.Root(i)->Find("Pages")->Child(0);
        return nullptr;
    }

    void Run(double seconds) {
        const double frame = 1.0 / 60;
        // Whole frames first, then the rest as a shorter one: 0.05 s gives three frames, 0.02 s
        // one full frame and one of about 0.0033 s. The small limit stops a rounding remainder
        // from adding a frame, and zero or less runs none.
        while (seconds > 1e-9) {
            const double step = seconds < frame ? seconds : frame;
            _engine->Step(step);
            seconds -= step;
        }
    }

    ScriptedHttp& Http() { return TestPlatform::Http(); }
    static std::string TextOf(const Node* node, const std::string& path) {
        const Node* n = node->Find(path);
        const Text* text = n ? n->GetComponent<Text>() : nullptr;
        // A missing node or component gives this text instead of a crash, so a failed comparison
        // names the path. The starting node itself must not be null.
        return text ? text->GetText() : "<no text at " + path + ">";
    }
    int RequestsOf(const std::string& url) const {
        int count = 0;
        // The whole address must match, including any query.
        for (const std::string& u : TestPlatform::Http().Requests()) count += u == url;
        return count;
    }

    // A press and release one frame apart at a screen point (y up), as a finger's tap.
    void TapAt(Vector2 point) {
        // Taps use pointer 0 and pinches 1 and 2, so the two kinds of gesture keep separate
        // pointers.
        _events->PointerDown(0, point);
        Run(1.0 / 60);
        _events->PointerUp(0, point);
        Run(1.0 / 60);
    }
    void DoubleTapAt(Vector2 point) {
        // The second press comes two frames after the first, about 0.033 s.
        TapAt(point);
        TapAt(point);
    }
    // Two fingers about `at`, `from` apart, moving to `to` apart over `steps` frames, then lifted.
    void Pinch(Vector2 at, float from, float to, int steps = 10) {
        // The fingers lie one above the other, each half the distance from the centre.
        _events->PointerDown(1, at - Vector2(0, from / 2));
        _events->PointerDown(2, at + Vector2(0, from / 2));
        Run(1.0 / 60);
        // Counting from 1 makes the last move land exactly on "to": from 100 to 200 in 10 steps
        // gives 110, 120 and so on up to 200. Steps must be at least 1 for the fingers to move.
        for (int i = 1; i <= steps; ++i) {
            const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
            _events->PointerMove(1, at - Vector2(0, d / 2));
            _events->PointerMove(2, at + Vector2(0, d / 2));
            Run(1.0 / 60);
        }
        _events->PointerUp(1, at - Vector2(0, to / 2));
        _events->PointerUp(2, at + Vector2(0, to / 2));
        Run(1.0 / 60);
    }

    static void Press(Node* node) {
        ASSERT_NE(node, nullptr);
        Button* button = node->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << node->Name();
        // Presses the button directly, without the event system, so its place on the screen plays
        // no part.
        button->Press();
    }

    // Children of a page container that carry a component.
    template <class T>
    static int CountOn(const Node* page) {
        int n = 0;
        // Only direct children are looked at, and a null page counts as 0.
        for (size_t i = 0; page && i < page->ChildCount(); ++i) n += page->Child(i)->GetComponent<T>() != nullptr;
        return n;
    }
    static int AdsOn(const Node* page) {
        int n = 0;
        for (size_t i = 0; page && i < page->ChildCount(); ++i) n += page->Child(i)->Name() == "NativeAd";
        return n;
    }

    static std::string AlbumsDocument(int count, int firstId = 501) {
        std::string albums;
        for (int i = 0; i < count; ++i) {
            if (i) albums += ",";
            // Ids run upwards from firstId: a count of 2 gives 501 and 502, and 0 gives an empty
            // list.
            const std::string id = std::to_string(firstId + i);
            albums += R"({"id": )" + id + R"(, "title": "Album )" + id + R"(", "date_created": "May 1", "image": "http://backend.test/images/albums/)" +
                      id + R"(/cover.jpg", "counter": 3})";
        }
        return R"({"Albums": [)" + albums + "]}";
    }
    static std::string PhotosDocument(int albumId, int count) {
        std::string images;
        for (int i = 0; i < count; ++i) {
            if (i) images += ",";
            // Photos are numbered from 0, so album 501 with two photos has 501/0.jpg and
            // 501/1.jpg.
            images += R"({"image": "http://backend.test/images/albums/)" + std::to_string(albumId) + "/" + std::to_string(i) + R"(.jpg"})";
        }
        return R"({"Images": [)" + images + "]}";
    }
    static std::string VideosDocument(int count, const std::string& link = "http://backend.test/pages/videos/") {
        std::string videos;
        for (int i = 0; i < count; ++i) {
            if (i) videos += ",";
            // Videos are numbered from 1. The number and ".html" are added to a caller's link as
            // well, so it should be a prefix and not a full address.
            const std::string n = std::to_string(i + 1);
            videos += R"({"title": "Video )" + n + R"(", "link": ")" + link + n + R"(.html", "thumbnail": "http://backend.test/images/videos/)" +
                      n + R"(.jpg", "date_posted": "May )" + n + R"("})";
        }
        return R"({"Videos": [)" + videos + "]}";
    }

    EventSystem* _events = nullptr;
};

}  // namespace velto::testing
