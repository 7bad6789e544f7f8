#pragma once
// A tab of the standings page: pictures and label fade to the active or inactive colour.

#include "app/league/TabButton.h"

namespace velto {

class StandingsTabButton final : public ColorTabButton {
    VELTO_COMPONENT(StandingsTabButton, ColorTabButton);
};

}  // namespace velto
