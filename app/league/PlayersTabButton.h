#pragma once
// A tab of the players page (bio, videos, gallery): pictures and label fade to the active or inactive colour.

#include "app/league/TabButton.h"

namespace velto {

class PlayersTabButton final : public ColorTabButton {
    VELTO_COMPONENT(PlayersTabButton, ColorTabButton);
};

}  // namespace velto
