#pragma once
// On a text view: shows the application's version string each time it is shown.

#include "engine/core/Core.h"

namespace velto {

class AppVersion final : public Component {
protected:
    void OnEnable() override;

private:
    VELTO_COMPONENT(AppVersion, Component);
};

}  // namespace velto
