#pragma once
// Downloadable content packages: once per process the manager fetches the package list and loads each
// package, in order, through the platform's versioned cache, keeping the loaded ones in memory by name.
// Packages are content (models, animations) and are only ever read, never run. Long-lived: the first
// instance is kept across scene loads, later ones remove their own objects.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/platform/AssetBundle.h"

namespace velto {

class AssetBundleManager final : public Component {
public:
    static constexpr const char* DEFAULT_URL = "${AssetBundlesUrl}";
    static constexpr const char* DEVICE_QUERY = "device=android";

    static AssetBundleManager* Instance() { return instance; }

    // The list's address: the configured one with the device appended as one more query value.
    static std::string ListAddress(const std::string& url);

    Routine GetAllAssetBundleLinks(std::string url);
    Routine LoadAssetBundleFromCacheOrDownload(std::string assetBundleName, std::string assetBundleUrl, int version);

    std::shared_ptr<const AssetBundle> GetAssetBundle(const std::string& bundleName) const;
    // The model (the package's main asset), or none when that package is not loaded.
    std::optional<std::string> GetFBXModel(const std::string& bundleName) const;

    size_t LoadedCount() const { return assetBundlesDictionary.size(); }
    bool IsDone() const { return _done; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct ListEntry {
        std::string name, file;
        int version = 0;
    };

    static inline AssetBundleManager* instance = nullptr;

    std::string url = DEFAULT_URL;  // layout
    std::map<std::string, std::shared_ptr<const AssetBundle>> assetBundlesDictionary;
    bool _done = false;

    VELTO_COMPONENT(AssetBundleManager, Component, FIELDS(url));
};

}  // namespace velto
