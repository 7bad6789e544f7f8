/*
 * Passes the scene name on to the app's scene service, or logs a warning and loads nothing without
 * one.
 */
#include "app/shell/SceneSwitcher.h"

#include "app/shell/AppSceneManager.h"

namespace velto {

void SceneSwitcher::LoadScene(std::string sceneName) {
    if (AppSceneManager* scenes = AppSceneManager::Instance())
        scenes->LoadScene(std::move(sceneName));
    else
        Log::Warning("SceneSwitcher: no scene service to load \"" + sceneName + "\"");
}

}  // namespace velto
