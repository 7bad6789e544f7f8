#include "engine/ui/UiSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiTypes.h"

namespace velto {

UiSystem& UiSystem::Install(Engine& engine, Renderer* renderer) {
    UiTypes::Register();
    UiSystem* system = engine.GetSystem<UiSystem>();
    if (!system) system = &engine.AddSystem<UiSystem>(engine);
    if (renderer) system->SetRenderer(renderer);
    return *system;
}

UiSystem::UiSystem(Engine& engine) : _engine(engine) {}

void UiSystem::SetRenderer(Renderer* renderer) {
    _renderer = renderer;
    if (renderer) SetScreenSize(renderer->Width(), renderer->Height());
    _engine.MarkChanged();
}

void UiSystem::SetScreenSize(int width, int height) {
    if (width == _width && height == _height) return;
    _width = width;
    _height = height;
    _engine.MarkChanged();
}

void UiSystem::FitCanvases() {
    if (_renderer && (_renderer->Width() != _width || _renderer->Height() != _height))
        SetScreenSize(_renderer->Width(), _renderer->Height());
    for (Scene* scene : {&_engine.Scenes().ActiveScene(), &_engine.Scenes().KeptScene()})
        for (size_t i = 0; i < scene->RootCount(); ++i)
            if (Canvas* canvas = scene->Root(i)->GetComponent<Canvas>()) canvas->FitScreen(_width, _height);
}

void UiSystem::OnLayout() {
    FitCanvases();
    if (LayoutRebuilder::PendingCount() > 0) ++_layoutFrames;
    LayoutRebuilder::RebuildDirty();
}

void UiSystem::RenderNow() {
    CanvasRenderer::DrawCanvases(_engine, _list);
    if (_renderer) _renderer->Render(_list, _clear);
    ++_framesDrawn;
    _engine.ClearChanged();
}

void UiSystem::OnRender() {
    if (!_renderer || !_engine.Changed()) return;
    RenderNow();
}

void UiSystem::OnRectChanged(Node& node) { LayoutRebuilder::RectChanged(node); }

void UiSystem::OnHierarchyChanged(Node& node) {
    LayoutRebuilder::MarkLayoutForRebuild(node);
    if (node.Parent()) LayoutRebuilder::MarkLayoutForRebuild(*node.Parent());
}

}  // namespace velto
