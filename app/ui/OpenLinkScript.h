#pragma once
// A tap on a rich text opens the <link=...> under the finger in the browser (web addresses only).

#include "engine/core/Core.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"

namespace velto {

class OpenLinkScript final : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData& eventData) override;

private:
    Ref<Text> richText;  // its own text when not set

    VELTO_COMPONENT(OpenLinkScript, Component, FIELDS(richText));
};

}  // namespace velto
