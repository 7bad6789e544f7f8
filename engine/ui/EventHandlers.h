#pragma once
// Interfaces a component implements to take pointer, keyboard and focus events. The event system finds the
// receiving object by walking up from the object under the pointer to the first one with an active and
// enabled component of the interface; every such component of that object gets the event.

#include <string_view>

#include "engine/ui/Key.h"
#include "engine/ui/PointerEventData.h"

namespace velto {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// Press and release over the same object, with no drag taken over in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// At the press, on the object that would receive a drag (scroll views stop their glide here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// Mouse wheel or trackpad scrolling over the object; delta in wheel steps, y up.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData, Vector2 delta) = 0;
};

// Focus: the selected object gets the keyboard.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

// Keys and typed text while the object is selected. OnKeyDown returns true when it took the key, which then
// is not reported to Input's polling (so Back closes the keyboard instead of the page).
class IKeyboardHandler {
public:
    virtual ~IKeyboardHandler() = default;
    virtual bool OnKeyDown(Key key, KeyModifiers modifiers) = 0;
    virtual void OnTextInput(std::string_view utf8) = 0;
    // Whether the platform's text entry (soft keyboard, IME) should be on.
    virtual bool WantsTextInput() const = 0;
};

}  // namespace velto
