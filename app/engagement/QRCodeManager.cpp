#include "app/engagement/QRCodeManager.h"

namespace velto {

void QRCodeManager::LoadMainScene() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    // On the next frame: the tap that asked is still being handled in this scene.
    engine->Scenes().LoadSceneAsync(MAIN_SCENE).Then([](bool loaded) {
        if (!loaded) Log::Warning("QRCodeManager: the scene \"Main\" could not be loaded");
    });
}

}  // namespace velto
