#pragma once
// Covers the "Main" scene for its first seconds with the splash picture the backend named at the previous
// start (cached as "splashscreen.jpg"), or the shipped default, and downloads the next one.

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"

namespace velto {

class SplashScreen final : public Component {
public:
    static constexpr const char* FILE_NAME = "splashscreen.jpg";
    static constexpr const char* DOCUMENT_PATH = "scripts/post_splash_screen.php";
    static constexpr int JPEG_QUALITY = 75;

    static std::string CachedPicturePath();

    void ShowImages();
    void HideImages();
    void SetSplashScreen();
    void OnSplashLocalTextureDownloaded(TexturePtr texture);
    void OnError(const std::string& error);
    void OnSplashTextDownloaded(const std::string& text);
    void OnSplashTextureDownloaded(TexturePtr texture);

protected:
    void Start() override;

private:
    Ref<Node> _window;
    Ref<Image> _mainSplashScreen;
    SpritePtr _defaultSplashScreen;
    float _delay = 2;

    VELTO_COMPONENT(SplashScreen, Component, FIELDS(_window, _mainSplashScreen, _defaultSplashScreen, _delay),
                    METHODS(ShowImages, HideImages, SetSplashScreen));
};

}  // namespace velto
