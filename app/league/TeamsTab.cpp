/*
 * Recolours the tab's picture and label, fading on a state change and applying directly on enable.
 */
#include "app/league/TeamsTab.h"

namespace velto {

void TeamsTab::SetState(bool state) {
    TabButton::SetState(state);
    FadeTo(ImageColor(), LabelColor());
}

void TeamsTab::OnEnable() { ApplyState(ImageColor(), LabelColor(), 0); }

}  // namespace velto
