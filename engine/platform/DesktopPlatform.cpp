/*
 * Fills the global Platform registry with one set of services, either for a desktop host or for
 * tests, and makes sure the engine has a PlatformSystem. Both Install functions hand the engine's
 * Post to the services that deliver results later, then return a scope whose destruction shuts the
 * platform down. The test accessors fetch a service back from the registry and cast it to its test
 * type, so they depend on the test installation being in place.
 */
#include "engine/platform/DesktopPlatform.h"

#include "engine/platform/PictureCache.h"

#include "engine/core/Engine.h"
#include "engine/platform/DesktopBundleCache.h"
#include "engine/platform/DesktopFiles.h"
#include "engine/platform/PictureCache.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/platform/SdlImages.h"
#include "engine/platform/SqlitePrefs.h"

namespace velto {

namespace {

// Installing twice on the same engine, as successive scopes may do, must not add a second system.
void AddSystemOnce(Engine& engine) {
    if (!engine.GetSystem<PlatformSystem>()) engine.AddSystem<PlatformSystem>();
}

}  // namespace

PlatformScope::~PlatformScope() {
    // A moved-from scope is inactive, so handing the scope on shuts the platform down once, when
    // the last holder goes.
    if (_active) Platform::Shutdown();
}

PlatformScope DesktopPlatform::Install(Engine& engine, DesktopPlatformOptions options) {
    // The lambda holds the engine by reference and is copied into several services, so the engine
    // must outlive them.
    const auto post = [&engine](std::function<void()> work) { engine.Post(std::move(work)); };
    const std::string data = options.dataFolder.empty() ? DesktopFiles::DefaultDataFolder() : options.dataFolder;
    Platform::SetKind(PlatformKind::Desktop);
    // Files goes in first: its constructor creates the data folder in which the preferences
    // database is placed.
    Platform::Provide<Files>(std::make_unique<DesktopFiles>(data, options.streamingAssetsFolder));
    Platform::Provide<Images>(std::make_unique<SdlImages>());
    Platform::Provide<BackgroundWork>(std::make_unique<BackgroundWork>(post));
    Platform::Provide<Prefs>(std::make_unique<SqlitePrefs>(data + "/prefs.sqlite"));
    // The HTTP client gets an SdlImages of its own, shared by pointer, separate from the one
    // registered as Images.
    Platform::Provide<Http>(std::make_unique<CurlHttp>(std::make_shared<SdlImages>(), options.http, post));
    Platform::Provide<BundleCache>(std::make_unique<DesktopBundleCache>(post));
    Platform::Provide<PictureCache>(std::make_unique<PictureCache>());
    AddSystemOnce(engine);
    // The new scope is active from the start; a caller that discards it shuts the platform down at
    // the end of that statement.
    return PlatformScope();
}

PlatformScope TestPlatform::Install(Engine& engine, const std::string& dataFolder) {
    const auto post = [&engine](std::function<void()> work) { engine.Post(std::move(work)); };
    Platform::SetKind(PlatformKind::Desktop);
    Platform::Provide<Files>(std::make_unique<DesktopFiles>(dataFolder, dataFolder + "/assets"));
    Platform::Provide<Images>(std::make_unique<SdlImages>());
    // The velto:: prefix is needed from here on where TestPlatform has an accessor of the same
    // name, since inside its members plain `Prefs` or `Http` means the function and not the
    // service type.
    Platform::Provide<velto::Prefs>(std::make_unique<MemoryPrefs>());
    Platform::Provide<velto::Http>(std::make_unique<ScriptedHttp>(std::make_shared<SdlImages>()));
    Platform::Provide<velto::Audio>(std::make_unique<TestAudio>(dataFolder + "/assets/sounds"));
    // The real cache on the scripted client and the test's folder, its disk work done at once so answers
    // come in the same frames every run.
    Platform::Provide<BundleCache>(std::make_unique<DesktopBundleCache>(post, DesktopBundleCache::DiskWork::Inline));
    Platform::Provide<PictureCache>(std::make_unique<PictureCache>());
    Platform::Provide<velto::ShareSheet>(std::make_unique<TestShareSheet>());
    Platform::Provide<velto::Toast>(std::make_unique<TestToast>());
    Platform::Provide<velto::Packages>(std::make_unique<TestPackages>());
    Platform::Provide<velto::Permissions>(std::make_unique<TestPermissions>(post));
    Platform::Provide<velto::Facebook>(std::make_unique<TestFacebook>(post));
    Platform::Provide<velto::AppleSignIn>(std::make_unique<TestAppleSignIn>());
    Platform::Provide<velto::Push>(std::make_unique<TestPush>(post));
    Platform::Provide<velto::WebViews>(std::make_unique<TestWebViews>());
    AddSystemOnce(engine);
    return PlatformScope();
}

// The cast is to a reference, so it throws std::bad_cast if a different Http is registered; the
// accessors below behave the same way.
ScriptedHttp& TestPlatform::Http() { return dynamic_cast<ScriptedHttp&>(Platform::Http()); }

MemoryPrefs& TestPlatform::Prefs() { return dynamic_cast<MemoryPrefs&>(Platform::Prefs()); }

TestAudio& TestPlatform::Audio() { return dynamic_cast<TestAudio&>(Platform::Audio()); }
TestShareSheet& TestPlatform::ShareSheet() { return dynamic_cast<TestShareSheet&>(Platform::ShareSheet()); }

TestToast& TestPlatform::Toast() { return dynamic_cast<TestToast&>(Platform::Toast()); }

TestPackages& TestPlatform::Packages() { return dynamic_cast<TestPackages&>(Platform::Packages()); }

TestPermissions& TestPlatform::Permissions() { return dynamic_cast<TestPermissions&>(Platform::Permissions()); }
TestFacebook& TestPlatform::Facebook() { return dynamic_cast<TestFacebook&>(Platform::Facebook()); }

TestAppleSignIn& TestPlatform::AppleSignIn() { return dynamic_cast<TestAppleSignIn&>(Platform::AppleSignIn()); }
TestPush& TestPlatform::Push() { return dynamic_cast<TestPush&>(Platform::Push()); }
TestWebViews& TestPlatform::WebViews() { return dynamic_cast<TestWebViews&>(Platform::WebViews()); }

}  // namespace velto
