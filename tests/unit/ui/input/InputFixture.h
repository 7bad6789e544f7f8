#pragma once
// A live engine with a phone-sized root canvas and the event system, for input tests. Pointer positions are
// screen pixels, y up.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiSystem.h"

namespace velto::test {

class InputFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;
    static constexpr double kFrame = 1 / 60.0;

    InputFixture() {
        LayoutRebuilder::Clear();
        UiSystem::Install(engine).SetScreenSize(kWidth, kHeight);
        events = &EventSystem::Install(engine);
        canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>()->FitScreen(kWidth, kHeight);
    }
    ~InputFixture() override { LayoutRebuilder::Clear(); }

    // A child of `parent` placed by its lower-left corner in the parent's rectangle (anchors at the lower-left).
    Node* Panel(Node* parent, const std::string& name, Rect rect, bool withImage = true) {
        Node* n = parent->CreateChild(name);
        RectTransform& t = n->Transform();
        t.SetAnchorMin({0, 0});
        t.SetAnchorMax({0, 0});
        t.SetPivot({0, 0});
        t.SetAnchoredPosition({rect.x, rect.y});
        t.SetSizeDelta({rect.width, rect.height});
        if (withImage) n->AddComponent<Image>();
        return n;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    void Tap(Vector2 at) {
        events->Tap(at);
        Step();
    }
    // A press, `steps` moves along a line (one per frame) and a release.
    void Drag(Vector2 from, Vector2 to, int steps = 10, int pointerId = 0) {
        events->PointerDown(pointerId, from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            events->PointerMove(pointerId, Vector2::Lerp(from, to, static_cast<float>(i) / steps));
            Step();
        }
        events->PointerUp(pointerId, to);
        Step();
    }

    Engine engine;
    EventSystem* events = nullptr;
    Node* canvas = nullptr;
};

}  // namespace velto::test
