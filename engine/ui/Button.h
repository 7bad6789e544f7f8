#pragma once
// A button: a click (press and release on it, not taken over by a drag) runs its persistent listeners from the
// layout, each switchable off and on, then the run-time ones in the order added. Nothing runs while it is not
// interactable. The caption, when there is one, is a child Text.
//
//     button->OnClick().RemoveAllListeners();            // run-time ones only
//     button->OnClick().AddListener([this] { OpenArticle(); });
//     button->OnClick().SetPersistentEnabled(0, false);  // the layout's first listener

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace velto {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<>& OnClick() { return _onClick; }
    const UiEvent<>& OnClick() const { return _onClick; }

    // What a click does, for code and flows: runs the listeners when the button is interactable.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    UiEvent<> _onClick;  // layout

    VELTO_COMPONENT(Button, Selectable, FIELDS(_onClick), METHODS(Press));
};

}  // namespace velto
