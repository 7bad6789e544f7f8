#pragma once
// Leaves the current scene behind a loading screen: the scanner scene's back control returns to "Main" with it.

#include <string>

#include "engine/core/Core.h"

namespace velto {

class SceneSwitcher final : public Component {
public:
    void LoadMainScene() { LoadScene("Main"); }
    void LoadScene(std::string sceneName);

private:
    VELTO_COMPONENT(SceneSwitcher, Component, METHODS(LoadMainScene, LoadScene));
};

}  // namespace velto
