#pragma once
// Writes the device's identity to the log at start.

#include "engine/core/Core.h"

namespace velto {

class GEOIPManager final : public Component {
protected:
    void Start() override;

private:
    VELTO_COMPONENT(GEOIPManager, Component);
};

}  // namespace velto
