#pragma once
// On the one notched screen size the layout cares about (1125 x 2436, either way round), pulls the upper edge
// of its rectangle down to `_maxY`.

#include "engine/core/Core.h"

namespace velto {

class IPhoneXCompat final : public Component {
public:
    static bool IsNotchedScreen(int width, int height) {
        return (width == 1125 && height == 2436) || (width == 2436 && height == 1125);
    }

protected:
    void OnEnable() override;

private:
    float _maxY = 0.95f;

    VELTO_COMPONENT(IPhoneXCompat, Component, FIELDS(_maxY));
};

}  // namespace velto
