/*
 * Fetches a JSON list of packages and loads them one after another into a map that other code
 * queries by name. Awake settles which instance survives, Start lets only that one fetch, and the
 * list routine awaits the load routine for each entry. A package that fails is logged and skipped,
 * so the map may hold fewer packages than the list. Lookups work at any time and give an empty
 * result for a name that is not loaded.
 */
#include "app/engagement/AssetBundleManager.h"

#include <cmath>
#include <limits>
#include <vector>

#include "app/platform/JsonValue.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

// "version" is a decimal number truncated to an integer; out-of-range values become -1, which the cache refuses.
int BundleVersion(const JsonNode& node) {
    const double value = JsonValue::Float(node);
    // The range is checked before the cast, because converting an out-of-range double to int is
    // undefined. So 3.9 gives 3, while -0.5 gives -1 rather than 0.
    if (!std::isfinite(value) || value < 0 || value > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(value);
}

}  // namespace

void AssetBundleManager::Awake() {
    if (instance && instance != this) {
        Destroy(GetNode());
        return;
    }
    instance = this;
    DontDestroyOnLoad(GetNode());
}

void AssetBundleManager::OnDestroy() {
    // A duplicate being destroyed must leave the surviving instance's pointer alone.
    if (instance == this) instance = nullptr;
}

void AssetBundleManager::Start() {
    // Keeps a duplicate that Awake has given up from fetching the list a second time.
    if (instance != this) return;
    StartRoutine(GetAllAssetBundleLinks(ListAddress(AppSettings::Expand(url))), "GetAllAssetBundleLinks");
}

std::string AssetBundleManager::ListAddress(const std::string& url) {
    // The device is one more query value; an address without a query gets one instead of a broken path.
    if (url.find('?') == std::string::npos) return url + "?" + DEVICE_QUERY;
    // The address cannot be empty here, since it contains a "?". An ending of "?a=1" becomes
    // "?a=1&device=android", and a bare "?" becomes "?device=android".
    const char last = url.back();
    return url + (last == '?' || last == '&' ? "" : "&") + DEVICE_QUERY;
}

Routine AssetBundleManager::GetAllAssetBundleLinks(std::string listUrl) {
    const HttpResponse response = co_await Platform::Http().GetText(listUrl);
    if (!response.Ok()) {
        Log::Info("AssetBundleManager: no package list (" + response.error + ")");
        // Set on failure as well: done means that no more packages will come, not that loading
        // succeeded.
        _done = true;
        co_return;
    }
    // The entries are copied out in a block of their own, so the parsed document is released
    // before the downloads begin.
    std::vector<ListEntry> entries;
    {
        const JsonNode document = Json::Parse(response.body);
        const JsonNode list = document["Asset Bundles"];
        // A missing or wrongly typed list counts as empty, and the routine goes straight on to
        // done.
        const int count = list.IsArray() ? list.Count() : 0;
        for (int i = 0; i < count; ++i)
            entries.push_back({JsonValue::Text(list[i]["name"]), JsonValue::Text(list[i]["file"]),
                               BundleVersion(list[i]["version"])});
    }
    for (ListEntry& entry : entries)
        co_await LoadAssetBundleFromCacheOrDownload(std::move(entry.name), std::move(entry.file), entry.version);
    _done = true;
}

Routine AssetBundleManager::LoadAssetBundleFromCacheOrDownload(std::string assetBundleName,
                                                               std::string assetBundleUrl, int version) {
    if (!Platform::Has<BundleCache>()) co_return;
    // The cache refuses anything but a web address and a version of 0 or more.
    const BundleResult result = co_await Platform::Bundles().LoadFromCacheOrDownload(assetBundleUrl, version);
    if (!result.Ok() || !result.bundle) {
        Log::Info("AssetBundleManager: package skipped (" + result.error + ")");
        co_return;
    }
    assetBundlesDictionary.emplace(assetBundleName, result.bundle);  // a name already present keeps its first
}

std::shared_ptr<const AssetBundle> AssetBundleManager::GetAssetBundle(const std::string& bundleName) const {
    const auto it = assetBundlesDictionary.find(bundleName);
    return it == assetBundlesDictionary.end() ? nullptr : it->second;
}

std::optional<std::string> AssetBundleManager::GetFBXModel(const std::string& bundleName) const {
    const std::shared_ptr<const AssetBundle> bundle = GetAssetBundle(bundleName);
    if (!bundle) return std::nullopt;
    const std::optional<std::string_view> model = bundle->LoadAsset(bundle->MainAssetName());
    if (!model) return std::nullopt;
    // Copied into a string because the view does not own its text and must not outlive the bundle.
    return std::string(*model);
}

}  // namespace velto
