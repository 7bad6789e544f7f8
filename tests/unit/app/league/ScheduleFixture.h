#pragma once
// A headless app core for the schedule, profile, stat leaders and transactions pages: the test platform with
// scripted HTTP, the interface system at 540 × 960, layout text written to a temporary asset folder, and a
// scene of the web request service plus one page (hidden until the test shows it).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/league/LeagueTypes.h"
#include "app/league/NumberFormat.h"
#include "app/league/SeasonPageTypes.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ShellTypes.h"
#include "engine/core/Core.h"
#include "tests/unit/app/league/LeagueTestBase.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace velto::testing {

inline constexpr const char* SEASON_BASE = "http://backend.test/";

class SeasonPageFixture : public LeagueTestBase {
protected:
    SeasonPageFixture() : LeagueTestBase("velto-season-", SEASON_BASE) {}

    // Loads the web request service and the page object (JSON of one object) under a canvas; returns the page.
    Node* LoadPage(const std::string& pageObject, const std::string& extraRoots = "") {
        WriteFile("scenes/Main.json", R"({"roots": [
          {"name": "Services", "components": [{"type": "VeltoWebRequest"}]},)" +
                                         extraRoots + R"(
          {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Canvas"}], "children": [)" +
                                         pageObject + "]}]}");
        if (!_engine->Scenes().LoadScene("Main")) {
            ADD_FAILURE() << (_loader->Errors().empty() ? "scene did not load" : _loader->Errors()[0]);
            return nullptr;
        }
        Run(0.05);
        Node* canvas = nullptr;
        Scene& scene = _engine->ActiveScene();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            if (scene.Root(i)->Name() == "Canvas") canvas = scene.Root(i);
        return canvas && canvas->ChildCount() ? canvas->Child(canvas->ChildCount() - 1) : nullptr;
    }

    void Run(double seconds) {
        const double frame = 1.0 / 60;
        while (seconds > 1e-9) {
            const double step = seconds < frame ? seconds : frame;
            _engine->Step(step);
            seconds -= step;
        }
    }

    int RequestsOf(const std::string& url) const {
        int count = 0;
        for (const std::string& u : TestPlatform::Http().Requests()) count += u == url;
        return count;
    }

    static std::string TextOf(const Node* node, const std::string& path) {
        const Node* n = path.empty() ? node : node->Find(path);
        const Text* text = n ? n->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : std::string("<no text at ") + path + ">";
    }

    static const Texture* PictureOf(const Node* node, const std::string& path) {
        const Node* n = node->Find(path);
        const Image* image = n ? n->GetComponent<Image>() : nullptr;
        return image && image->GetSprite() ? image->GetSprite()->texture.get() : nullptr;
    }

    ScriptedHttp& Http() { return TestPlatform::Http(); }

};

}  // namespace velto::testing
