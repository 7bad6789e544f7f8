#pragma once
// Adds the account details check to every button below it (hidden ones included). Nothing calls it yet.

#include "engine/core/Core.h"

namespace velto {

class ButtonHelper final : public Component {
public:
    void InitializeButtons();

private:
    VELTO_COMPONENT(ButtonHelper, Component, METHODS(InitializeButtons));
};

}  // namespace velto
