#pragma once
// Gives its own layout element the size of a measured rectangle (an article's text, say), the height shared by
// `_sizeOnScreen`, so the enclosing scroll view's content grows with it.

#include "engine/core/Core.h"

namespace velto {

class ContentSizeAdapter final : public Component {
public:
    void Refresh();

protected:
    void OnEnable() override;

private:
    float _sizeOnScreen = 1;
    Ref<Node> _measuredRect;
    bool _useOnEnable = false;
    bool _useMinSize = true;

    VELTO_COMPONENT(ContentSizeAdapter, Component, FIELDS(_sizeOnScreen, _measuredRect, _useOnEnable, _useMinSize),
                    METHODS(Refresh));
};

}  // namespace velto
