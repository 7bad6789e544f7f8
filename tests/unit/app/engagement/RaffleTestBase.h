#pragma once
// What the push, inbox, raffle and scan tests share: an engine on the test platform with the toolkit, the
// app's types and a scene loader over a scratch folder whose prefabs and pictures are the shipped ones, the
// scenes being the test's own; the log captured; helpers to step the clock and to read the prompts on show.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTypes.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppSettings.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace velto::testing {

// The services every test scene starts with: the web request service, the prompts and the loading screen.
inline const char* kAppServicesRoot = R"({"name": "AppServices", "components": [
    {"type": "VeltoWebRequest"},
    {"type": "AppSceneManager", "loadingScreenTemplate": "prefab:shell/LoadingScreen", "waitTime": 2,
     "promptTemplate": "prefab:common/Prompt", "rafflePromptTemplate": "prefab:common/RafflePrompt",
     "win": "raffle_win", "lose": "raffle_lose"}]})";

class RaffleTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  ("velto-engagement-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "assets" / "scenes");
        const std::filesystem::path shipped = std::filesystem::absolute("assets");
        ASSERT_TRUE(std::filesystem::exists(shipped / "prefabs")) << "run from the source tree";
        std::filesystem::create_directory_symlink(shipped / "prefabs", _folder / "assets" / "prefabs");
        std::filesystem::create_directory_symlink(shipped / "pictures", _folder / "assets" / "pictures");

        _engine = std::make_unique<Engine>();
        _scope = std::make_unique<PlatformScope>(TestPlatform::Install(*_engine, (_folder / "data").string()));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        AppTypes::Register();
        UiSystem::Install(*_engine).SetScreenSize(540, 960);
        _loader = SceneFileLoader::Install(*_engine, (_folder / "assets").string());
        AppSettings::Clear();
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "https://league.test/");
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

    // Writes scenes/NAME.json with the app services, the given roots and a canvas holding `canvasChildren`.
    void WriteScene(const std::string& name, const std::string& roots, const std::string& canvasChildren = "") {
        std::ofstream(_folder / "assets" / "scenes" / (name + ".json"))
            << R"({"roots": [)" << kAppServicesRoot << (roots.empty() ? "" : ",") << roots
            << R"(, {"name": "Canvas", "rect": {"stretch": true}, "components": [{"type": "Canvas"}], "children": [)"
            << canvasChildren << "]}]}";
    }

    void LoadScene(const std::string& name) {
        ASSERT_TRUE(_engine->Scenes().LoadScene(name)) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        Step(1.0 / 60);
    }

    void Step(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) _engine->Step(1.0 / 60);
    }

    Node* Canvas() const {
        auto* canvas = _engine->Scenes().FindRootWith<velto::Canvas>();
        return canvas ? canvas->GetNode() : nullptr;
    }

    // The prompts on show, oldest first: each one's texts joined by " | ".
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        Node* canvas = Canvas();
        if (!canvas) return prompts;
        for (size_t i = 0; i < canvas->ChildCount(); ++i) {
            Node* child = canvas->Child(i);
            if (!child->CompareTag(AppSceneManager::PROMPT_TAG) || !child->ActiveSelf()) continue;
            std::string joined;
            for (Text* text : child->GetComponentsInChildren<Text>(false)) {
                if (text->GetText().empty()) continue;
                if (!joined.empty()) joined += " | ";
                joined += text->GetText();
            }
            prompts.push_back(joined);
        }
        return prompts;
    }

    bool LogHas(const std::string& part) const {
        for (const auto& line : _log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path _folder;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PlatformScope> _scope;
    std::shared_ptr<SceneFileLoader> _loader;
    std::vector<std::string> _log;
    Log::Sink _previousSink;
};

}  // namespace velto::testing
