/*
 * Runs the interface's layout and drawing steps for an engine. OnLayout fits the root canvases,
 * rebuilds dirty layouts and, if the screen size differs from the last one announced, calls the
 * screen listeners. OnRender draws only while the engine is marked changed, and RenderNow clears
 * that mark. Node callbacks feed the rebuilder between those steps.
 */
#include "engine/ui/UiSystem.h"

#include <vector>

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
    // A null renderer leaves one attached earlier in place.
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
    // Catches a renderer that was resized without a call to SetScreenSize.
    if (_renderer && (_renderer->Width() != _width || _renderer->Height() != _height))
        SetScreenSize(_renderer->Width(), _renderer->Height());
    // Only canvases on root nodes are fitted, in both the active and the kept scene.
    for (Scene* scene : {&_engine.Scenes().ActiveScene(), &_engine.Scenes().KeptScene()})
        for (size_t i = 0; i < scene->RootCount(); ++i)
            if (Canvas* canvas = scene->Root(i)->GetComponent<Canvas>()) canvas->FitScreen(_width, _height);
}

void UiSystem::OnLayout() {
    FitCanvases();
    // Counted before the rebuild, while the pending layouts are still there to see.
    if (LayoutRebuilder::PendingCount() > 0) ++_layoutFrames;
    LayoutRebuilder::RebuildDirty();
    // Compares sizes instead of noting each change, so several resizes before one layout give a
    // single round of calls, and a size that changed and came back gives none.
    if (_width != _laidOutWidth || _height != _laidOutHeight) TellScreenListeners();
}

uint64_t UiSystem::AddScreenListener(std::function<void()> listener) {
    const uint64_t id = _nextScreenListener++;
    _screenListeners.emplace(id, std::move(listener));
    return id;
}

void UiSystem::RemoveScreenListener(uint64_t id) { _screenListeners.erase(id); }

// After the first rebuild, so listeners read rectangles of the new size; what they change is laid out in the
// same frame. A listener may add or remove listeners (a page it resizes may show or hide objects).
void UiSystem::TellScreenListeners() {
    // Recorded before the calls, so a size set by a listener still differs at the next OnLayout
    // and starts another round.
    _laidOutWidth = _width;
    _laidOutHeight = _height;
    // The ids are copied because listeners may alter the map during the loop. One added now waits
    // for the next round, and one removed before its turn is skipped by the lookup.
    std::vector<uint64_t> ids;
    ids.reserve(_screenListeners.size());
    for (const auto& [id, listener] : _screenListeners) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = _screenListeners.find(id);
        if (it == _screenListeners.end()) continue;
        auto listener = it->second;  // a copy: the call may remove it
        listener();
    }
    LayoutRebuilder::RebuildDirty();
    _engine.MarkChanged();
}

void UiSystem::RenderNow() {
    // The list is filled even with no renderer, so LastDrawList works without one.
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
    // The parent is marked too, since its arrangement depends on its children.
    if (node.Parent()) LayoutRebuilder::MarkLayoutForRebuild(*node.Parent());
}

}  // namespace velto
