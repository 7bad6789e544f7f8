#pragma once
// What every league-page test needs: an engine with the test platform, the toolkit and a scene loader over a
// scratch asset folder, the app's component types, invariant number formats, and the log captured.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/league/NumberFormat.h"
#include "app/shell/AppSettings.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto::testing {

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
