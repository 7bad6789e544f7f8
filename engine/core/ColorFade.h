#pragma once
// A colour cross-fade a component owns (a picture's or a text's colour): to a target colour including alpha
// over a duration of unscaled time. A 0 s fade applies at once; a new fade replaces the running one. The
// engine steps running fades after Update; the setter receives each new colour.

#include <functional>

#include "engine/core/Math.h"

namespace velto {

class Engine;

class ColorFade {
public:
    using Setter = std::function<void(const Color&)>;

    ColorFade() = default;
    ~ColorFade();
    ColorFade(const ColorFade&) = delete;
    ColorFade& operator=(const ColorFade&) = delete;

    void Start(Color from, Color to, float duration, Setter apply);
    void Stop();
    bool Running() const { return _engine != nullptr; }
    Color Target() const { return _to; }

private:
    friend class Engine;
    bool Advance(float unscaledDelta);  // false once finished

    Engine* _engine = nullptr;  // set while running
    unsigned long long _startFrame = 0;
    Color _from, _to;
    float _duration = 0;
    float _elapsed = 0;
    Setter _apply;
};

}  // namespace velto
