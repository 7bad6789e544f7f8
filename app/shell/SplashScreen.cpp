/*
 * Shows a picture from the local cache while fetching one to replace it. Start raises the window,
 * schedules its hiding and makes two independent requests: one reads the cached file and sets the
 * sprite, the other reads the backend's document and leads to a download. That download is only
 * written to disk, so it reaches the screen through a later read of the cache.
 */
#include "app/shell/SplashScreen.h"

#include "app/net/VeltoWebRequest.h"
#include "app/platform/JsonValue.h"
#include "app/platform/PathHelper.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Files.h"
#include "engine/platform/Images.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlPolicy.h"

namespace velto {

std::string SplashScreen::CachedPicturePath() { return PathHelper::SplashScreensPath() + FILE_NAME; }

void SplashScreen::Start() {
    ShowImages();
    // The method is named by a string, so renaming it means changing this line too. The timer
    // waits for neither request: with the default `_delay` of 2 the cover goes after two seconds
    // even if no picture has come.
    Invoke("HideImages", _delay);
    SetSplashScreen();

    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) return;
    // The answer can arrive after this component is gone, so the callback tests the reference
    // before using it.
    Ref<SplashScreen> self = this;
    web->Request(AppSettings::Get(AppSettings::BACKEND_BASE_URL) + DOCUMENT_PATH, [self](const std::string& text) {
        if (self) self->OnSplashTextDownloaded(text);
    });
}

void SplashScreen::ShowImages() {
    if (_window) _window->SetActive(true);
}

void SplashScreen::HideImages() {
    if (_window) _window->SetActive(false);
}

void SplashScreen::SetSplashScreen() {
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) {
        OnError("no web request service");
        return;
    }
    Ref<SplashScreen> self = this;
    web->RequestTexture(
        "file://" + CachedPicturePath(),
        [self](TexturePtr texture) {
            if (self) self->OnSplashLocalTextureDownloaded(std::move(texture));
        },
        [self](const std::string& error) {
            if (self) self->OnError(error);
        });
}

void SplashScreen::OnSplashLocalTextureDownloaded(TexturePtr texture) {
    if (!_mainSplashScreen) return;
    _mainSplashScreen->SetSprite(texture ? Sprite::FromTexture(std::move(texture)) : _defaultSplashScreen);
}

void SplashScreen::OnError(const std::string&) {
    if (_mainSplashScreen) _mainSplashScreen->SetSprite(_defaultSplashScreen);
}

void SplashScreen::OnSplashTextDownloaded(const std::string& text) {
    const JsonNode screens = Json::Parse(text)["Splash_Screens"];
    const int n = screens.Count();
    // With no entries nothing is downloaded, and the cached picture stays for the next start.
    if (n < 1) return;
    const int index = n > 1 ? Random::Range(0, n) : 0;
    const std::string url = JsonValue::Text(screens[index]["image"]);
    // A document names web pictures only; it never chooses a local file.
    if (!UrlPolicy::IsRemote(url)) return;
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    if (!web) return;
    Ref<SplashScreen> self = this;
    web->RequestTexture(
        url,
        [self](TexturePtr texture) {
            if (self) self->OnSplashTextureDownloaded(std::move(texture));
        },
        [](const std::string&) {});
}

void SplashScreen::OnSplashTextureDownloaded(TexturePtr texture) {
    // An empty picture is dropped before encoding, so the earlier cached file survives.
    if (!texture || texture->width <= 0 || texture->height <= 0) return;
    const std::string jpeg = Platform::Images().EncodeJpeg(*texture, JPEG_QUALITY);
    Files& files = Platform::Files();
    const std::string folder = PathHelper::SplashScreensPath();
    // The order matters: a failed encoding stops before the disk is touched, and the folder must
    // exist before the write.
    if (jpeg.empty() || !files.CreateFolder(folder) || !files.WriteAll(CachedPicturePath(), jpeg))
        Log::Warning("SplashScreen: the new splash picture could not be saved");
}

}  // namespace velto
