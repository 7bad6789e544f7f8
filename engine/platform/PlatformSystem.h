#pragma once
// Hooks the platform services into the frame: at the start of each frame, answers that finished in the
// background run on the main thread (and a test client's clock moves with the frame's time); web views get
// their frame's turn (the window's web engine is pumped there).

#include "engine/core/EngineSystem.h"
#include "engine/core/Time.h"
#include "engine/platform/Http.h"
#include "engine/platform/PictureCache.h"
#include "engine/platform/Platform.h"

namespace velto {

class PlatformSystem final : public EngineSystem {
public:
    void OnFrameStart() override {
        if (auto* http = Platform::Find<velto::Http>()) http->Tick(Time::UnscaledDeltaTime());
        if (auto* views = Platform::Find<velto::WebViews>()) views->Tick(Time::UnscaledDeltaTime());
        if (auto* pictures = Platform::Find<velto::PictureCache>()) pictures->Tick();
    }
    double SecondsUntilNeeded() const override {
        if (auto* views = Platform::Find<velto::WebViews>(); views && views->NeedsFrames()) return 0;
        return EngineSystem::SecondsUntilNeeded();
    }
};

}  // namespace velto
