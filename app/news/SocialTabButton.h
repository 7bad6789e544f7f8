#pragma once
// A tab of the Social panel (Facebook, Twitter, Instagram): pictures and label fade to the active or inactive
// colour.

#include "app/league/TabButton.h"

namespace velto {

class SocialTabButton final : public ColorTabButton {
    VELTO_COMPONENT(SocialTabButton, ColorTabButton);
};

}  // namespace velto
