#pragma once
// A rich text's font size from the screen height: when shown, and again when the screen changes size while it
// is shown, it gets screen height / `_value` points.

#include "app/ui/ScreenSize.h"
#include "engine/core/Core.h"

namespace velto {

class RichTextFitter final : public Component {
protected:
    void OnEnable() override;
    void OnDisable() override { _watch.Stop(); }

private:
    void Fit();

    int _value = 40;
    ScreenSizeWatch _watch;

    VELTO_COMPONENT(RichTextFitter, Component, FIELDS(_value));
};

}  // namespace velto
