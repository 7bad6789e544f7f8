#pragma once
// The menu panel: each time it is shown it asks the navigator to refresh the account block.

#include "engine/core/Core.h"

namespace velto {

class OverlayMenu final : public Component {
protected:
    void OnEnable() override;

private:
    VELTO_COMPONENT(OverlayMenu, Component);
};

}  // namespace velto
