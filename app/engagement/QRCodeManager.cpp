#include "app/engagement/QRCodeManager.h"

namespace velto {

void QRCodeManager::LoadMainScene() {
    Engine* engine = Engine::Current();
    if (!engine || _loading) return;
    _loading = true;
    // On the next frame: the tap that asked is still being handled in this scene.
    Ref<QRCodeManager> self = this;
    engine->Scenes().LoadSceneAsync(MAIN_SCENE).Then([self](bool loaded) {
        if (loaded) return;
        Log::Warning("QRCodeManager: the scene \"Main\" could not be loaded");
        if (self) self->_loading = false;
    });
}

}  // namespace velto
