/*
 * Forwards each polling call to the current event system, looked up anew every time, so no input
 * state is kept here. Without one the calls return zero, false or default values. GetTouch tests
 * for a negative index before its cast to size_t, which would turn -1 into a huge number.
 */
#include "engine/ui/Input.h"

#include "engine/ui/EventSystem.h"

namespace velto {

int Input::TouchCount() {
    const EventSystem* events = EventSystem::Current();
    return events ? static_cast<int>(events->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const EventSystem* events = EventSystem::Current();
    if (!events || index < 0 || static_cast<size_t>(index) >= events->Touches().size()) return Touch{};
    return events->Touches()[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(Key key) {
    const EventSystem* events = EventSystem::Current();
    return events && events->GetKeyDown(key);
}

bool Input::GetKey(Key key) {
    const EventSystem* events = EventSystem::Current();
    return events && events->GetKey(key);
}

bool Input::GetKeyUp(Key key) {
    const EventSystem* events = EventSystem::Current();
    return events && events->GetKeyUp(key);
}

Vector2 Input::PointerPosition() {
    const EventSystem* events = EventSystem::Current();
    return events ? events->PointerPosition() : Vector2();
}

}  // namespace velto
