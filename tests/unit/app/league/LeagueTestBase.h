#pragma once
// What every league-page test needs: an engine with the test platform, the toolkit and a scene loader over a
// scratch asset folder, the app's component types, invariant number formats, and the log captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTypes.h"
#include "app/league/NumberFormat.h"
#include "app/shell/AppSettings.h"
#include "app/ui/FailureLine.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto::testing {

// A one-pixel picture of a colour, to tell pictures apart.
inline TexturePtr Pixel(uint8_t red) {
    auto texture = std::make_shared<Texture>(1, 1);
    texture->pixels = {red, 0, 0, 255};
    return texture;
}


class LeagueTestBase : public ::testing::Test {
protected:
    explicit LeagueTestBase(std::string folderPrefix, std::string baseUrl)
        : _folderPrefix(std::move(folderPrefix)), _baseUrl(std::move(baseUrl)) {}

    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  (_folderPrefix + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        _engine = std::make_unique<Engine>();
        _scope = std::make_unique<PlatformScope>(TestPlatform::Install(*_engine, (_folder / "data").string()));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        AppTypes::Register();
        UiSystem::Install(*_engine).SetScreenSize(540, 960);
        _loader = SceneFileLoader::Install(*_engine, (_folder / "assets").string());
        AppSettings::Clear();
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, _baseUrl);
        NumberFormat::SetCulture(NumberCulture::Invariant());
        _previousSink = Log::SetSink([this](LogLevel, std::string_view line) { _log.emplace_back(line); });
        // Test layouts embed the shipped failure line, so its tap runs through the real button and binding.
        std::ifstream shipped("assets/prefabs/common/FailureLine.json");
        ASSERT_TRUE(shipped) << "run from the source tree";
        WriteFile("prefabs/common/FailureLine.json",
                  std::string(std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()));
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

    bool LogHas(const std::string& part) const {
        for (const auto& line : _log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    void WriteFile(const std::string& relative, const std::string& text) {
        const auto path = _folder / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // A failure line for a test layout, its tap calling `method` of the component `target` ("@Canvas/...:Type").
    static std::string FailureLineObject(const std::string& name, const std::string& target,
                                         const std::string& method) {
        return R"({"prefab": "common/FailureLine", "name": ")" + name +
               R"(", "overrides": {":FailureLine": {"onRetry": {"target": ")" + target + R"(", "method": ")" + method +
               R"("}}}})";
    }

    // Answers that bring no document, each a failure to show: an HTTP error, a transport error (a cut-off
    // transfer reads the same), an answer over the client's document budget, an HTML error page, and
    // `document` itself cut off half-way.
    static std::vector<std::pair<std::string, ScriptedHttp::Answer>> FailedAnswers(const std::string& document) {
        return {
            {"HTTP 503", {.status = 503}},
            {"transport", {.error = "Transferred a partial file"}},
            {"over the budget", {.error = "response too large (over 32 MB)"}},
            {"HTML error page", {.body = "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head>"
                                         "<body><h1>502 Bad Gateway</h1></body></html>"}},
            {"cut-off JSON", {.body = document.substr(0, document.size() / 2)}},
        };
    }

    static FailureLine* LineAt(const Node* root, const std::string& path) {
        const Node* node = root->Find(path);
        return node ? node->GetComponent<FailureLine>() : nullptr;
    }

    // What a person's tap on the line does.
    static void TapLine(FailureLine* line) {
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->IsShown());
        line->GetNode()->GetComponent<Button>()->Press();
    }

    std::filesystem::path _folder;
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PlatformScope> _scope;
    std::shared_ptr<SceneFileLoader> _loader;
    std::vector<std::string> _log;
    Log::Sink _previousSink;

private:
    std::string _folderPrefix;
    std::string _baseUrl;
};

}  // namespace velto::testing
