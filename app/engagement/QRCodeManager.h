#pragma once
// The scanner screen's way home: its Back loads "Main" at once, without the loading screen the way in shows.

#include "engine/core/Core.h"

namespace velto {

class QRCodeManager final : public Component {
public:
    static constexpr const char* MAIN_SCENE = "Main";

    void LoadMainScene();

private:
    VELTO_COMPONENT(QRCodeManager, Component, METHODS(LoadMainScene));
};

}  // namespace velto
