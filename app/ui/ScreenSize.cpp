/*
 * Answers size queries from the first source available: the current engine's UiSystem, then the
 * platform's Device, then the defaults of DeviceInfo. The watch keeps the UiSystem together with
 * the listener's id, so that Stop removes exactly the listener that Start added.
 */
#include "app/ui/ScreenSize.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiSystem.h"

namespace velto {

namespace {

const UiSystem* Ui() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSystem<UiSystem>() : nullptr;
}

}  // namespace

int ScreenSize::Width() {
    if (const UiSystem* ui = Ui()) return ui->ScreenWidth();
    if (const Device* device = Platform::Find<Device>()) return device->ScreenWidth();
    return DeviceInfo{}.screenWidth;
}

int ScreenSize::Height() {
    if (const UiSystem* ui = Ui()) return ui->ScreenHeight();
    if (const Device* device = Platform::Find<Device>()) return device->ScreenHeight();
    return DeviceInfo{}.screenHeight;
}

void ScreenSizeWatch::Start(std::function<void()> onChange) {
    // A second Start replaces the earlier listener instead of leaving it registered.
    Stop();
    Engine* engine = Engine::Current();
    _ui = engine ? engine->GetSystem<UiSystem>() : nullptr;
    if (_ui) _id = _ui->AddScreenListener(std::move(onChange));
}

void ScreenSizeWatch::Stop() {
    if (_ui && _id) _ui->RemoveScreenListener(_id);
    // With both cleared, a repeated Stop, such as the destructor's after OnDisable, does nothing.
    _ui = nullptr;
    _id = 0;
}

}  // namespace velto
