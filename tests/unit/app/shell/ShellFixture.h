/*
 * Gives each test its own engine, scratch folder and fake platform services, and takes them down
 * again afterwards. A test writes JSON into the folder's assets, loads a scene by name, advances
 * time with Run, then examines nodes found by path, the captured log lines or the fakes. Settings,
 * the log sink and the platform services are reached through static calls, so SetUp puts them in a
 * known state and TearDown restores the sink and clears the settings. A derived fixture that
 * overrides SetUp must call this one first.
 */
#pragma once
// A headless engine with the test platform, the interface system and a scene loader reading layout text,
// for tests of the shell's components on small trees.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppTypes.h"
#include "app/shell/AppSettings.h"
#include "app/shell/ShellTypes.h"
#include "engine/core/Core.h"
#include "engine/platform/Browser.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Memory.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/TestBrowser.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace velto::testing {

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files, and
        // the test name separates the tests within one process.
        _folder = std::filesystem::temp_directory_path() /
                  ("velto-shell-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an interrupted run under the same name would otherwise be read as this
        // test's assets or saved data.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "assets" / "prefabs");
        std::filesystem::create_directories(_folder / "assets" / "scenes");
        _engine = std::make_unique<Engine>();
        _scope = std::make_unique<PlatformScope>(TestPlatform::Install(*_engine, (_folder / "data").string()));
        Platform::SetKind(PlatformKind::Android);
        // Ownership moves to the platform in Provide, so the raw pointer is taken before the move.
        // The same pattern follows for the browser, memory and screenshots, and lets a test steer
        // or inspect the fake behind each interface.
        auto device = std::make_unique<FixedDevice>();
        _device = device.get();
        Platform::Provide<Device>(std::move(device));
        auto browser = std::make_unique<TestBrowser>();
        _browser = browser.get();
        Platform::Provide<Browser>(std::move(browser));
        auto memory = std::make_unique<CallbackMemory>();
        _memory = memory.get();
        Platform::Provide<Memory>(std::move(memory));
        auto shots = std::make_unique<TestScreenshots>();
        _screenshots = shots.get();
        Platform::Provide<Screenshots>(std::move(shots));
        // Scene text names components by type, so the types are registered before a test can load
        // a scene.
        UiTypes::Register();
        ShellTypes::Register();
        // The shipped "Main" names every subsystem's page kinds; a static library links only what is used.
        AppTypes::Register();
        UiSystem::Install(*_engine).SetScreenSize(540, 960);
        _loader = SceneFileLoader::Install(*_engine, (_folder / "assets").string());
        AppSettings::Clear();
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, "http://backend.test/");
        // A fixed seed makes random choices repeat from run to run.
        Random::Seed(7);
        // The sink captures this fixture, so it must not stay installed after the test; the
        // previous one is kept for TearDown.
        _previousSink = Log::SetSink([this](LogLevel, std::string_view line) { _log.emplace_back(line); });
    }

    void TearDown() override {
        // Put back first, so lines logged while the engine goes down no longer reach _log.
        Log::SetSink(_previousSink);
        // The loader and the platform scope were both set up on the engine, so they are let go
        // before it.
        _loader.reset();
        _scope.reset();
        _engine.reset();
        AppSettings::Clear();
        // With an error code the removal does not throw, so a file that cannot be deleted does not
        // fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    void WriteFile(const std::string& relative, const std::string& text) {
        const auto path = _folder / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void WritePrefab(const std::string& name, const std::string& json) { WriteFile("prefabs/" + name + ".json", json); }
    void WriteScene(const std::string& name, const std::string& json) { WriteFile("scenes/" + name + ".json", json); }

    // Loads a scene file written with WriteScene as the active scene; fails the test when it does not load.
    void LoadScene(const std::string& name) {
        // A failed ASSERT returns only from this helper. The calling test is marked as failed but
        // carries on with its next line.
        ASSERT_TRUE(_engine->Scenes().LoadScene(name)) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
    }

    // Steps the virtual clock in frames of at most 1/60 s.
    void Run(double seconds) {
        const double frame = 1.0 / 60;
        // Repeated subtraction leaves a rounding remainder, and the small tolerance stops that
        // from becoming an extra, almost empty frame. Run(0.04) takes two frames of 1/60 s and a
        // last one of about 0.0067 s.
        while (seconds > 1e-9) {
            const double step = seconds < frame ? seconds : frame;
            _engine->Step(step);
            seconds -= step;
        }
    }

    // Looks up "Root/Child/..." by matching the first part against root names and passing the rest
    // to Node::Find. The active scene is searched before the kept scene, and the first root with
    // the right name decides: if the child is not under it, later roots of that name are not
    // tried. Gives null when no root matches.
    Node* Find(const std::string& path) const {
        Scene& scene = _engine->ActiveScene();
        const auto slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (size_t i = 0; i < scene.RootCount(); ++i) {
            Node* r = scene.Root(i);
            if (r->Name() != root) continue;
            return slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
        }
        Scene& kept = _engine->Scenes().KeptScene();
        for (size_t i = 0; i < kept.RootCount(); ++i) {
            Node* r = kept.Root(i);
            if (r->Name() != root) continue;
            return slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
        }
        return nullptr;
    }

    bool LogHas(const std::string& part) const {
        for (const auto& line : _log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    ScriptedHttp& Http() { return TestPlatform::Http(); }
    std::string DataFolder() const { return (_folder / "data").string(); }

    std::filesystem::path _folder;
    // Members are destroyed in reverse order of declaration, so this order also releases the
    // loader, then the scope, then the engine if TearDown has not done so.
    std::unique_ptr<Engine> _engine;
    std::unique_ptr<PlatformScope> _scope;
    std::shared_ptr<SceneFileLoader> _loader;
    FixedDevice* _device = nullptr;
    TestBrowser* _browser = nullptr;
    CallbackMemory* _memory = nullptr;
    TestScreenshots* _screenshots = nullptr;
    std::vector<std::string> _log;
    Log::Sink _previousSink;
};

}  // namespace velto::testing
