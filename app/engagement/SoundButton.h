#pragma once
// The mute switch's icon pair: one shows while sound plays, the other while it is muted.

#include "engine/core/Core.h"

namespace velto {

class SoundButton final : public Component {
public:
    void MuteIcon();
    void UnMuteIcon();

private:
    Ref<Node> _unMuteIcon, _muteIcon;  // layout

    VELTO_COMPONENT(SoundButton, Component, FIELDS(_unMuteIcon, _muteIcon), METHODS(MuteIcon, UnMuteIcon));
};

}  // namespace velto
