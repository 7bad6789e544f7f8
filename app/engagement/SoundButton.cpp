/*
 * Swaps two icons by switching one node off and the other on; an unassigned icon is skipped.
 */
#include "app/engagement/SoundButton.h"

namespace velto {

void SoundButton::MuteIcon() {
    if (_unMuteIcon) _unMuteIcon->SetActive(false);
    if (_muteIcon) _muteIcon->SetActive(true);
}

void SoundButton::UnMuteIcon() {
    if (_unMuteIcon) _unMuteIcon->SetActive(true);
    if (_muteIcon) _muteIcon->SetActive(false);
}

}  // namespace velto
