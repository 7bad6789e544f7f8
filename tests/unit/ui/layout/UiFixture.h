#pragma once
// A live engine with one root canvas of a phone-sized screen, for layout and drawing tests.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiSystem.h"

namespace velto::test {

class UiFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    UiFixture() {
        LayoutRebuilder::Clear();
        ui = &UiSystem::Install(engine);
        ui->SetScreenSize(kWidth, kHeight);
        canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>()->FitScreen(kWidth, kHeight);
    }
    ~UiFixture() override { LayoutRebuilder::Clear(); }

    // A child with fixed anchors at the centre and a size.
    Node* Box(Node* parent, const std::string& name, Vector2 size) {
        Node* n = parent->CreateChild(name);
        n->Transform().SetSizeDelta(size);
        return n;
    }
    // A child covering its parent.
    Node* Stretched(Node* parent, const std::string& name) {
        Node* n = parent->CreateChild(name);
        n->Transform().SetAnchorMin({0, 0});
        n->Transform().SetAnchorMax({1, 1});
        n->Transform().SetSizeDelta({0, 0});
        return n;
    }
    // The rectangle in the parent's space with the parent's upper-left corner at (0, 0), y down: how
    // layout numbers read on a page.
    static Rect FromTopLeft(const Node& n) {
        const Node* p = n.Parent();
        const Rect pr = p->Transform().GetRect();
        const Rect r = n.Transform().GetRect();
        const Vector2 pos = n.Transform().LocalPosition();
        const float left = pos.x + r.x - pr.x;
        const float top = pr.YMax() - (pos.y + r.YMax());
        return Rect(left, top, r.width, r.height);
    }

    Engine engine;
    UiSystem* ui = nullptr;
    Node* canvas = nullptr;
};

}  // namespace velto::test
