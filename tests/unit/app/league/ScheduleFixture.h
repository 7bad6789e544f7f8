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

// A one-pixel picture of a colour, to tell pictures apart.
inline TexturePtr Pixel(uint8_t red) {
    auto texture = std::make_shared<Texture>(1, 1);
    texture->pixels = {red, 0, 0, 255};
    return texture;
}

class SeasonPageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  ("velto-season-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        _engine = std::make_unique<Engine>();
        _scope = std::make_unique<PlatformScope>(TestPlatform::Install(*_engine, (_folder / "data").string()));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        UiTypes::Register();
        ShellTypes::Register();
        LeagueTypes::Register();
        SeasonPageTypes::Register();
        UiSystem::Install(*_engine).SetScreenSize(540, 960);
        _loader = SceneFileLoader::Install(*_engine, (_folder / "assets").string());
        AppSettings::Clear();
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, SEASON_BASE);
        NumberFormat::SetCulture(NumberCulture::Invariant());
        _previousSink = Log::SetSink([this](LogLevel, std::string_view line) { _log.emplace_back(line); });
    }

    void TearDown() override {
        Log::SetSink(_previousSink);
        _loader.reset();
        _scope.reset();
        _engine.reset();
        AppSettings::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    void WriteFile(const std::string& relative, const std::string& text) {
        const auto path = _folder / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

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

    bool LogHas(const std::string& part) const {
        for (const auto& line : _log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    ScriptedHttp& Http() { return TestPlatform::Http(); }

    std::filesystem::path _folder;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PlatformScope> _scope;
    std::shared_ptr<SceneFileLoader> _loader;
    std::vector<std::string> _log;
    Log::Sink _previousSink;
};

}  // namespace velto::testing
