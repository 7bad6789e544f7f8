#pragma once
// A rich text's font size from the screen height: when shown it gets screen height / `_value` points.

#include "engine/core/Core.h"

namespace velto {

class RichTextFitter final : public Component {
protected:
    void OnEnable() override;

private:
    int _value = 40;

    VELTO_COMPONENT(RichTextFitter, Component, FIELDS(_value));
};

}  // namespace velto
