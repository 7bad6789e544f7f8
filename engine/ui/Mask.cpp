/*
 * Stores the graphic switch and reports a change only when the value differs.
 */
#include "engine/ui/Mask.h"

#include "engine/core/Engine.h"

namespace velto {

void Mask::SetShowMaskGraphic(bool show) {
    if (_showMaskGraphic == show) return;
    _showMaskGraphic = show;
    Engine::MarkChangedIfRunning();
}

}  // namespace velto
