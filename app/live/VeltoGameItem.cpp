/*
 * Fills one league-app row from its parsed entry and acts on its tap. SetInfo keeps the package
 * name that LoadApp needs later and starts the logo download, whose result arrives through a
 * callback.
 */
#include "app/live/VeltoGameItem.h"

#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlText.h"

namespace velto {

void VeltoGameItem::SetInfo(const VeltoGameItemInfo& info) {
    _appBundleID = info._appBundleID;
    _appleID = info._appleID;
    if (_appDescription) _appDescription->SetText(info._appDescription);
    if (_publisherName) _publisherName->SetText(info._publisherName);
    if (_appName) _appName->SetText(info._appName);
    // The texts are already set, so a row without a logo address is still complete and keeps the
    // template's picture.
    if (info._appLogoUrl.empty()) return;
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) return;
    // The answer can come after the row was destroyed, so the callbacks hold a Ref and test it
    // before touching the row.
    Ref<VeltoGameItem> self = this;
    web->RequestTexture(
        info._appLogoUrl,
        [self](TexturePtr texture) {
            if (self) self->OnLogoDownloaded(std::move(texture));
        },
        [self](const std::string& error) {
            if (self) self->OnDownloadFailed(error);
        });
}

void VeltoGameItem::OnLogoDownloaded(TexturePtr texture) {
    if (_appLogo && texture) _appLogo->SetTexture(std::move(texture));
}

std::string VeltoGameItem::StoreListing(const std::string& packageName) {
    return AppSettings::Get(AppSettings::STORE_LISTING_URL) + PercentEncode(packageName);
}

void VeltoGameItem::LoadApp() {
    Packages* packages = Platform::Find<Packages>();
    // Launched by name through the platform; a name it refuses is never installed.
    if (packages && packages->IsInstalled(_appBundleID) && packages->Launch(_appBundleID)) return;
    // Reached when there is no package service, the app is not installed or its launch was
    // refused.
    if (auto* browser = Platform::Find<Browser>()) browser->OpenStoreUrl(StoreListing(_appBundleID));
    else Log::Warning("League apps: no address opener on this platform");
}

}  // namespace velto
