#pragma once
// A tab of the team panel (roster, videos, gallery): pictures and label fade to the active or inactive colour.

#include "app/league/TabButton.h"

namespace velto {

class TeamsTabButton final : public ColorTabButton {
    VELTO_COMPONENT(TeamsTabButton, ColorTabButton);
};

}  // namespace velto
