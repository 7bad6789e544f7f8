#pragma once
// Installs the platform services a host needs, desktop or test, in one call. The returned scope drops them
// again; keep it inside the engine's lifetime so background work never outlives the engine it delivers to.

#include <memory>
#include <string>

#include "engine/platform/CurlHttp.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/ScriptedHttp.h"
#include "engine/platform/TestAudio.h"
#include "engine/platform/TestPackages.h"
#include "engine/platform/TestPermissions.h"
#include "engine/platform/TestShareSheet.h"
#include "engine/platform/TestToast.h"
#include "engine/platform/TestAppleSignIn.h"
#include "engine/platform/TestFacebook.h"
#include "engine/platform/TestPush.h"
#include "engine/platform/TestWebViews.h"

namespace velto {

class Engine;

class PlatformScope {
public:
    PlatformScope() = default;
    ~PlatformScope();
    PlatformScope(PlatformScope&& other) noexcept : _active(other._active) { other._active = false; }
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;
    PlatformScope& operator=(PlatformScope&&) = delete;

private:
    friend class DesktopPlatform;
    friend class TestPlatform;
    bool _active = true;
};

struct DesktopPlatformOptions {
    std::string dataFolder;             // empty: the desktop's per-user data folder for the app
    std::string streamingAssetsFolder = "assets";
    CurlHttpOptions http;
};

class DesktopPlatform {
public:
    // Real HTTP (answers through the engine's main-thread queue), SDL pictures, the SQLite store in the data
    // folder, desktop files and the content-package cache there.
    static PlatformScope Install(Engine& engine, DesktopPlatformOptions options = {});
};

// For tests: scripted HTTP, in-memory preferences, real pictures, files in `dataFolder`, audio on the virtual
// clock (clips named by the test, or WAV files of `dataFolder`/assets/sounds), the real content-package cache on
// them (its disk work done on the main thread), a recording share sheet and toast, scripted installed apps,
// permission answers, scripted Facebook and Sign in with Apple kits, the test push client and recording web views.
class TestPlatform {
public:
    static PlatformScope Install(Engine& engine, const std::string& dataFolder);
    static ScriptedHttp& Http();
    static MemoryPrefs& Prefs();
    static TestAudio& Audio();
    static TestShareSheet& ShareSheet();
    static TestToast& Toast();
    static TestPackages& Packages();
    static TestPermissions& Permissions();
    static TestFacebook& Facebook();
    static TestAppleSignIn& AppleSignIn();
    static TestPush& Push();
    static TestWebViews& WebViews();
};

}  // namespace velto
