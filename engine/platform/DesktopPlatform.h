#pragma once
// Installs the platform services a host needs, desktop or test, in one call. The returned scope drops them
// again; keep it inside the engine's lifetime so background work never outlives the engine it delivers to.

#include <memory>
#include <string>

#include "engine/platform/CurlHttp.h"
#include "engine/platform/MemoryPrefs.h"
#include "engine/platform/ScriptedHttp.h"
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
    // folder and desktop files.
    static PlatformScope Install(Engine& engine, DesktopPlatformOptions options = {});
};

// For tests: scripted HTTP, in-memory preferences, real pictures, files in `dataFolder` and recording web views.
class TestPlatform {
public:
    static PlatformScope Install(Engine& engine, const std::string& dataFolder);
    static ScriptedHttp& Http();
    static MemoryPrefs& Prefs();
    static TestWebViews& WebViews();
};

}  // namespace velto
