#pragma once
// A text's font size from the screen height: when shown it gets screen height / `_value` points, with best
// fit switched off.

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

private:
    int _value = 40;

    VELTO_COMPONENT(TextFitter, Component, FIELDS(_value));
};

}  // namespace velto
