/*
 * Registers a running fade with the current engine, which calls Advance each frame until it
 * returns false. Start drops the previous fade without jumping to its target.
 */
#include "engine/core/ColorFade.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace velto {

ColorFade::~ColorFade() { Stop(); }

void ColorFade::Start(Color from, Color to, float duration, Setter apply) {
    Stop();
    _from = from;
    _to = to;
    _duration = duration;
    _elapsed = 0;
    _apply = std::move(apply);
    Engine* e = Engine::Current();
    if (duration <= 0 || !e) {
        if (_apply) _apply(to);
        return;
    }
    _engine = e;
    _startFrame = e->_clock.frameCount;
    e->_fades.push_back(this);
    ++e->_fadeCount;
}

void ColorFade::Stop() {
    if (!_engine) return;
    auto& fades = _engine->_fades;
    auto it = std::find(fades.begin(), fades.end(), this);
    // Nulled, not erased, because RunFades may be walking the list by index.
    if (it != fades.end()) *it = nullptr;
    --_engine->_fadeCount;
    _engine = nullptr;
}

bool ColorFade::Advance(float unscaledDelta) {
    _elapsed += unscaledDelta;
    const float t = std::min(_elapsed / _duration, 1.f);
    // At 0.5 s of 2 s, t is 0.25; the end uses _to itself, not a blend.
    if (_apply) _apply(t >= 1 ? _to : Color::Lerp(_from, _to, t));
    return t < 1;
}

}  // namespace velto
