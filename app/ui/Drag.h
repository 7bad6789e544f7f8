#pragma once
// Moves a picture with the pointer while it is dragged over this object (the photo viewer switches it on
// while a picture is zoomed).

#include "engine/core/Core.h"
#include "engine/ui/EventHandlers.h"

namespace velto {

class Drag final : public Component, public IDragHandler {
public:
    void OnDrag(PointerEventData& eventData) override;

private:
    Ref<Node> _image;
    Ref<Node> rect;  // the dragged area; its own object when not set

    VELTO_COMPONENT(Drag, Component, FIELDS(_image, rect));
};

}  // namespace velto
