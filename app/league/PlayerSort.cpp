/*
 * Keeps a header's letter as its key, even when no text is bound to show it.
 */
#include "app/league/PlayerSort.h"

namespace velto {

void PlayerSort::SetInfo(const std::string& letter) {
    _key = letter;
    if (_letter) _letter->SetText(letter);
}

}  // namespace velto
