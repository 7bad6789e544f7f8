#pragma once
// Writes which camera draws its canvas to the log at start (ours draw straight to the screen).

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"

namespace velto {

class CanvasControl final : public Component {
protected:
    void Start() override {
        Log::Info("CanvasControl: " + (_canvas ? _canvas->Name() : std::string("(no canvas)")) +
                  " is drawn by the screen, without a camera");
    }

private:
    Ref<Canvas> _canvas;

    VELTO_COMPONENT(CanvasControl, Component, FIELDS(_canvas));
};

}  // namespace velto
