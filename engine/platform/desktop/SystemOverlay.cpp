/*
 * Keeps one canvas root per engine above the app and builds simple widgets on it. Layer makes the
 * root on demand and FindLayer only looks, so asking whether something shows creates nothing.
 * Modal, Label and ActionButton place their nodes through the same anchor helper, and Close
 * removes a whole overlay entry from any node inside it.
 */
#include "engine/platform/desktop/SystemOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace velto {

namespace {

struct OverlayRoot {
    Engine* engine = nullptr;
    Ref<Node> node;
};

OverlayRoot& CurrentRoot() {
    static OverlayRoot root;
    return root;
}

}  // namespace

Node* SystemOverlay::FindLayer() {
    OverlayRoot& root = CurrentRoot();
    // A root remembered from another engine, or one since destroyed, counts as absent, and Layer
    // then makes a fresh one.
    if (root.engine != Engine::Current() || !root.node) return nullptr;
    return root.node.get();
}

Node& SystemOverlay::Layer() {
    if (Node* layer = FindLayer()) return *layer;
    Engine* engine = Engine::Current();
    Node* node = engine->ActiveScene().CreateRoot(ROOT_NAME);
    auto* canvas = node->AddComponent<Canvas>();
    canvas->SetSortOrder(SORT_ORDER);
    if (auto* ui = engine->GetSystem<UiSystem>()) canvas->FitScreen(ui->ScreenWidth(), ui->ScreenHeight());
    // The root is created in the active scene and would go with it at the next scene load without
    // this.
    DontDestroyOnLoad(node);
    CurrentRoot() = {engine, Ref<Node>(node)};
    return *node;
}

void SystemOverlay::Place(Node* node, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    RectTransform& t = node->Transform();
    // Anchors go first because the offsets are distances measured from them.
    t.SetAnchorMin(anchorMin);
    t.SetAnchorMax(anchorMax);
    t.SetPivot({0.5f, 0.5f});
    t.SetOffsetMin(offsetMin);
    t.SetOffsetMax(offsetMax);
}

Node* SystemOverlay::Panel(Node* parent, const std::string& name, Color color) {
    Node* node = parent->CreateChild(name);
    Place(node, {0, 0}, {1, 1});
    node->AddComponent<Image>()->SetColor(color);
    return node;
}

Text* SystemOverlay::Label(Node* parent, const std::string& name, const std::string& text, int fontSize, Color color,
                           TextAnchor alignment) {
    Node* node = parent->CreateChild(name);
    Place(node, {0, 0}, {1, 1});
    auto* label = node->AddComponent<Text>();
    label->SetRichText(false);
    label->SetWrap(true);
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(color);
    label->SetRaycastTarget(false);
    label->SetText(text);
    return label;
}

Button* SystemOverlay::ActionButton(Node* parent, const std::string& name, const std::string& label,
                                    std::function<void()> onClick, Color color) {
    Node* node = Panel(parent, name, color);
    auto* button = node->AddComponent<Button>();
    button->OnClick().AddListener(std::move(onClick));
    Label(node, "Label", label, 22, Color::White(), TextAnchor::MiddleCenter)->SetFontStyle(FontStyle::Bold);
    return button;
}

Node* SystemOverlay::Modal(const std::string& name, float sheetHeight, std::function<void()> onBack) {
    Node* scrim = Panel(&Layer(), name, SCRIM);  // takes the touches meant for the app below
    Node* sheet = Panel(scrim, "Sheet", SHEET);
    Place(sheet, {0, 0}, {1, 0}, {0, 0}, {0, sheetHeight});
    EventSystem* events = EventSystem::Current();
    // Without a back handler or an event system the keys are left alone, and only touches are
    // blocked.
    if (onBack && events) {
        events->SetSelected(nullptr);
        events->TakeKeys(*scrim, [onBack = std::move(onBack)](Key key) {
            if (key == Key::Escape) onBack();
            // Every key is reported as handled, not just Escape, so none reaches the app below.
            return true;
        });
    }
    return sheet;
}

// Null is ignored. Otherwise the climb stops at the ancestor whose parent is the layer, and that
// one is destroyed: from a button in a modal it goes to the sheet, then to the scrim, so a caller
// may pass whichever node it holds.
void SystemOverlay::Close(Node* node) {
    if (!node) return;
    Node* layer = FindLayer();
    // A sheet goes with its scrim.
    Node* top = node;
    while (top->Parent() && top->Parent() != layer) top = top->Parent();
    Destroy(top);
}

}  // namespace velto
