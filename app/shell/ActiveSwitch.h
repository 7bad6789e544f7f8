#pragma once
// Shows or hides its own object from a button of the layout (a prompt's cancel control, say).

#include "engine/core/Core.h"

namespace velto {

class ActiveSwitch final : public Component {
public:
    void Show() { GetNode()->SetActive(true); }
    void Hide() { GetNode()->SetActive(false); }

private:
    VELTO_COMPONENT(ActiveSwitch, Component, METHODS(Show, Hide));
};

}  // namespace velto
