#pragma once
// A text's font size from the screen height: when shown, and again when the screen changes size while it is
// shown, it gets screen height / `_value` points, with best fit switched off.

#include "app/ui/ScreenSize.h"
#include "engine/core/Core.h"

namespace velto {

class Text;

class TextFitter final : public Component {
public:
    static int FontSizeFor(int screenHeight, int value) { return value > 0 ? screenHeight / value : 0; }
    // Sets the size unless `value` is not positive or the size is already right.
    static void FitFont(Text& text, int value);

protected:
    void OnEnable() override;
    void OnDisable() override { _watch.Stop(); }

private:
    void Fit();

    int _value = 40;
    ScreenSizeWatch _watch;

    VELTO_COMPONENT(TextFitter, Component, FIELDS(_value));
};

}  // namespace velto
