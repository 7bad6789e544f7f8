/*
 * Runs the demo backend inside the test process and plays the real scene against it: SetUp starts
 * the server, installs the platform and a headless renderer, points the settings at the server,
 * loads the scene and waits for the start-up data. Tests then move the engine by hand with
 * RunUntil or Run, reach a page by its index and press its buttons directly. Engine time is
 * virtual while answers take real time, so both stepping methods sleep between frames. TearDown
 * takes things apart in a fixed order.
 */
#pragma once
// The real "Main" scene with the shipped layouts, against the demo backend on loopback, rendered off screen:
// what the league layout tests play their pages in. Set VELTO_LEAGUE_SHOTS to a folder to keep screenshots.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/AppTypes.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "devserver/DevServer.h"
#include "engine/core/Core.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TestBrowser.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/UiSystem.h"

namespace velto::testing {

class LiveMainFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() / ("velto-live-main-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        devserver::DevServerOptions server;
        server.live = devserver::LiveMode::Off;  // the same app at any hour; live tests switch it on
        server.logSink = [](const std::string&) {};
        server.passwordHashIterations = 1000;
        // A fatal assertion returns from SetUp at once, yet gtest still runs TearDown, so TearDown
        // has to cope with the members below being empty.
        ASSERT_GT(_server.Start(server), 0) << _server.LastError();

        _engine = std::make_unique<Engine>();
        DesktopPlatformOptions platform;
        platform.dataFolder = (_folder / "data").string();
        _scope.emplace(DesktopPlatform::Install(*_engine, platform));
        Platform::Provide<Device>(std::make_unique<FixedDevice>());
        Platform::Provide<Browser>(std::make_unique<TestBrowser>());
        _renderer = Renderer::CreateHeadless(540, 960);
        UiSystem::Install(*_engine, _renderer.get()).SetScreenSize(540, 960);
        AppTypes::Register();
        AppSettings::Clear();
        ASSERT_TRUE(AppSettings::LoadFile("assets/settings.json"));
        // Set after LoadFile, so that the address of the server started above is in force when the
        // scene loads.
        AppSettings::Set(AppSettings::BACKEND_BASE_URL, _server.BaseUrl());
        _loader = SceneFileLoader::Install(*_engine, "assets");
        ASSERT_TRUE(_engine->Scenes().LoadScene("Main")) << (_loader->Errors().empty() ? "" : _loader->Errors()[0]);
        _pages = PageManager::Instance();
        ASSERT_NE(_pages, nullptr);
        // Start-up: league name and team logos.
        ASSERT_TRUE(RunUntil([&] { return _pages->TeamLogos().size() == 12 && !_pages->CurrentLeague().empty(); }, 10));
    }

    void TearDown() override {
        // Destroys the HTTP client first, while engine, platform scope and server still exist. The
        // check covers a SetUp that stopped before the platform was installed.
        if (_scope) Platform::Take<Http>().reset();
        _loader.reset();
        // The UI system was given the renderer as a raw pointer, so the renderer is destroyed
        // after the engine.
        _engine.reset();
        _scope.reset();
        _renderer.reset();
        _server.Stop();
        AppSettings::Clear();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // Frames of 1/60 s of virtual time while real answers come in over loopback.
    bool RunUntil(const std::function<bool()>& done, double realSeconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            _engine->Step(1.0 / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asks once more after the deadline; with zero seconds no frame runs and this is the whole
        // answer.
        return done();
    }
    // Run(1) steps about 60 frames but sleeps only some 18 ms in total, so to wait for an answer
    // from the server use RunUntil.
    void Run(double virtualSeconds) {
        for (double t = 0; t < virtualSeconds; t += 1.0 / 60) {
            _engine->Step(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    // Renders even when no folder is set; the variable merely decides whether a picture is
    // written.
    void Shot(const std::string& name) {
        _engine->GetSystem<UiSystem>()->RenderNow();
        if (const char* dir = std::getenv("VELTO_LEAGUE_SHOTS")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(_renderer->SaveScreenshot((std::filesystem::path(dir) / (name + ".png")).string()));
        }
    }

    template <class T>
    T* PageAt(int index) const {
        return _pages->Pages()[static_cast<size_t>(index)]->GetNode()->GetComponent<T>();
    }

    static void Tap(Node* node) {
        ASSERT_NE(node, nullptr);
        Button* button = node->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << node->Name();
        button->Press();
    }

    std::filesystem::path _folder;
    devserver::DevServer _server;
    std::unique_ptr<Engine> _engine;
    std::optional<PlatformScope> _scope;
    std::unique_ptr<Renderer> _renderer;
    std::shared_ptr<SceneFileLoader> _loader;
    PageManager* _pages = nullptr;
};

}  // namespace velto::testing
