#pragma once
// One row of the league's apps: logo, name, publisher and description. A tap launches the app when it is
// installed, else opens its listing in the store.

#include <string>

#include "app/live/VeltoGameItemInfo.h"
#include "engine/core/Core.h"
#include "engine/core/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velto {

class VeltoGameItem final : public Component {
public:
    void SetInfo(const VeltoGameItemInfo& info);
    void LoadApp();
    void OnLogoDownloaded(TexturePtr texture);
    void OnDownloadFailed(const std::string&) {}

    const std::string& AppBundleId() const { return _appBundleID; }
    // The store listing of a package: the listing address with the name percent-encoded after it.
    static std::string StoreListing(const std::string& packageName);

private:
    Ref<Text> _appName;  // layout
    Ref<Text> _appDescription;
    Ref<Text> _publisherName;
    Ref<Image> _appLogo;

    std::string _appBundleID;
    std::string _appleID;

    VELTO_COMPONENT(VeltoGameItem, Component, FIELDS(_appName, _appDescription, _publisherName, _appLogo),
                    METHODS(LoadApp));
};

}  // namespace velto
