#include "engine/platform/DesktopPlatform.h"

#include "engine/core/Engine.h"
#include "engine/platform/DesktopFiles.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/SdlImages.h"
#include "engine/platform/SqlitePrefs.h"

namespace velto {

namespace {

void AddSystemOnce(Engine& engine) {
    if (!engine.GetSystem<PlatformSystem>()) engine.AddSystem<PlatformSystem>();
}

}  // namespace

PlatformScope::~PlatformScope() {
    if (_active) Platform::Shutdown();
}

PlatformScope DesktopPlatform::Install(Engine& engine, DesktopPlatformOptions options) {
    const std::string data = options.dataFolder.empty() ? DesktopFiles::DefaultDataFolder() : options.dataFolder;
    Platform::SetKind(PlatformKind::Desktop);
    Platform::Provide<Files>(std::make_unique<DesktopFiles>(data, options.streamingAssetsFolder));
    Platform::Provide<Images>(std::make_unique<SdlImages>());
    Platform::Provide<Prefs>(std::make_unique<SqlitePrefs>(data + "/prefs.sqlite"));
    Platform::Provide<Http>(std::make_unique<CurlHttp>(std::make_shared<SdlImages>(), options.http,
                                                       [&engine](std::function<void()> work) { engine.Post(std::move(work)); }));
    AddSystemOnce(engine);
    return PlatformScope();
}

PlatformScope TestPlatform::Install(Engine& engine, const std::string& dataFolder) {
    Platform::SetKind(PlatformKind::Desktop);
    Platform::Provide<Files>(std::make_unique<DesktopFiles>(dataFolder, dataFolder + "/assets"));
    Platform::Provide<Images>(std::make_unique<SdlImages>());
    Platform::Provide<velto::Prefs>(std::make_unique<MemoryPrefs>());
    Platform::Provide<velto::Http>(std::make_unique<ScriptedHttp>(std::make_shared<SdlImages>()));
    Platform::Provide<velto::WebViews>(std::make_unique<TestWebViews>());
    AddSystemOnce(engine);
    return PlatformScope();
}

ScriptedHttp& TestPlatform::Http() { return dynamic_cast<ScriptedHttp&>(Platform::Http()); }

MemoryPrefs& TestPlatform::Prefs() { return dynamic_cast<MemoryPrefs&>(Platform::Prefs()); }

TestWebViews& TestPlatform::WebViews() { return dynamic_cast<TestWebViews&>(Platform::WebViews()); }

}  // namespace velto
