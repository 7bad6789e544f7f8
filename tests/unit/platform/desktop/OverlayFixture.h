#pragma once
// The test platform with the interface running on a headless renderer: an app canvas whose one big button
// counts taps and whose polling sees keys, so tests can tell what reached the app under the system overlay.

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Reflection.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTransform.h"
#include "tests/unit/platform/ServiceFixture.h"

namespace velto::test {

// Notes every Back and Menu press the app's own polling sees.
class AppKeyWatcher final : public Component {
public:
    int backs = 0, menus = 0;

protected:
    void Update() override {
        backs += Input::GetKeyDown(Key::Escape);
        menus += Input::GetKeyDown(Key::Menu);
    }
    VELTO_COMPONENT(AppKeyWatcher, Component);
};

class OverlayFixture : public ServiceFixture {
protected:
    static constexpr int kWidth = 540, kHeight = 960;

    OverlayFixture() : renderer(Renderer::CreateHeadless(kWidth, kHeight)) {
        LayoutRebuilder::Clear();
        ui = &UiSystem::Install(engine, renderer.get());
        events = &EventSystem::Install(engine);
        Node* canvas = engine.ActiveScene().CreateRoot("Canvas");
        canvas->AddComponent<Canvas>()->FitScreen(kWidth, kHeight);
        Node* appButton = canvas->CreateChild("AppButton");
        SystemOverlay::Place(appButton, {0, 0}, {1, 1});
        appButton->AddComponent<Image>();
        appButton->AddComponent<Button>()->OnClick().AddListener([this] { ++appTaps; });
        keys = canvas->AddComponent<AppKeyWatcher>();
        Step();
    }
    ~OverlayFixture() override {
        ui->SetRenderer(nullptr);  // the renderer goes before the engine
        LayoutRebuilder::Clear();
    }

    void Tap(Vector2 at) {
        events->Tap(at);
        Step();
    }
    void Press(Key key) {
        events->KeyDown(key);
        events->KeyUp(key);
        Step();
    }
    // Taps the middle of the overlay object at `path` below the overlay root; fails the test when it is missing.
    void TapOverlay(const std::string& path) {
        Node* node = SystemOverlay::Layer().Find(path);
        ASSERT_NE(node, nullptr) << path;
        Tap(UiTransform::ScreenBounds(*node).Center());
    }
    // The text of the overlay object at `path`, or "<missing>".
    std::string OverlayText(const std::string& path) {
        Node* node = SystemOverlay::Layer().Find(path);
        Text* text = node ? node->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : "<missing>";
    }
    size_t OverlayChildren() { return SystemOverlay::Layer().ChildCount(); }

    std::unique_ptr<Renderer> renderer;
    UiSystem* ui = nullptr;
    EventSystem* events = nullptr;
    AppKeyWatcher* keys = nullptr;
    int appTaps = 0;
};

}  // namespace velto::test
