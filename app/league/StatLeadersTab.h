#pragma once
// A tab of the stat leaders page: pictures and label fade to the active or inactive colour.

#include "app/league/TabButton.h"

namespace velto {

class StatLeadersTab final : public ColorTabButton {
    VELTO_COMPONENT(StatLeadersTab, ColorTabButton);
};

}  // namespace velto
