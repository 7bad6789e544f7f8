#pragma once
// The whole-system settings: `BackendBaseUrl`, `StoreListingUrl`, `VideoSiteHomeUrl` and the page addresses
// built from them. They come from assets/settings.json, a flat JSON object of texts; the host may override
// any of them afterwards (--backend, --set KEY=VALUE). A value may name another setting as "${Key}", so the
// page addresses follow `BackendBaseUrl` wherever it points. Layout values use the same form and are
// expanded where they are used.

#include <map>
#include <string>
#include <string_view>

namespace velto {

class AppSettings {
public:
    static constexpr const char* BACKEND_BASE_URL = "BackendBaseUrl";
    static constexpr const char* STORE_LISTING_URL = "StoreListingUrl";
    static constexpr const char* VIDEO_SITE_HOME_URL = "VideoSiteHomeUrl";

    // Reads the file's keys over the current ones; false (and a log line) when it is missing or not a JSON
    // object of texts, in which case nothing changes.
    static bool LoadFile(const std::string& path);
    static bool LoadText(std::string_view json);

    static void Set(const std::string& key, const std::string& value);
    static bool Has(const std::string& key);
    // The expanded value; empty for an unknown key.
    static std::string Get(const std::string& key);
    // Replaces every "${Key}" with that setting's expanded value (unknown keys become empty; nesting is
    // bounded, so a setting that names itself cannot loop).
    static std::string Expand(std::string_view text);

    static void Clear();

private:
    static std::string Expand(std::string_view text, int depth);
    static std::map<std::string, std::string>& Values();
};

}  // namespace velto
