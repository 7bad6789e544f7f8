#pragma once
// The interface's part of the frame: fits root canvases to the screen, rebuilds dirty layouts once per frame
// (OnLayout), and, with a renderer attached, draws the canvases only when something changed (OnRender).
//
//     auto renderer = velto::Renderer::CreateHeadless(540, 960);
//     auto& ui = velto::UiSystem::Install(engine, renderer.get());
//     engine.Step(1 / 60.0);                 // lays out and draws
//     renderer->SaveScreenshot("out.png");

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/EngineSystem.h"
#include "engine/render/DrawList.h"

namespace velto {

class Engine;
class Renderer;

class UiSystem : public EngineSystem {
public:
    // Adds the system to the engine (once; a second call returns the first) and attaches the renderer.
    static UiSystem& Install(Engine& engine, Renderer* renderer = nullptr);

    explicit UiSystem(Engine& engine);

    // The renderer may be null: layout still runs, nothing is drawn.
    void SetRenderer(Renderer* renderer);
    Renderer* GetRenderer() const { return _renderer; }
    // Screen size in pixels; follows the renderer when one is attached.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }
    // Called once after the layout of a frame in which the screen changed size (a resized or turned window),
    // with the canvases already fitted to it; what sizes itself from the screen listens here instead of looking
    // on every frame. Returns the id that RemoveScreenListener takes.
    uint64_t AddScreenListener(std::function<void()> listener);
    void RemoveScreenListener(uint64_t id);
    Color ClearColor() const { return _clear; }
    void SetClearColor(Color color) { _clear = color; }

    // Frames actually drawn (an idle engine draws none).
    uint64_t FramesDrawn() const { return _framesDrawn; }
    // Frames whose layout phase found layouts to rebuild: a layout still settling is the screen still moving,
    // even in a frame that drew nothing new.
    uint64_t LayoutFrames() const { return _layoutFrames; }
    const DrawList& LastDrawList() const { return _list; }
    // Draws now whether or not something changed.
    void RenderNow();

    void OnLayout() override;
    void OnRender() override;
    void OnRectChanged(Node& node) override;
    void OnHierarchyChanged(Node& node) override;

private:
    void FitCanvases();
    void TellScreenListeners();

    Engine& _engine;
    Renderer* _renderer = nullptr;
    int _width = 540, _height = 960;
    int _laidOutWidth = 540, _laidOutHeight = 960;  // the size the listeners last heard of
    std::map<uint64_t, std::function<void()>> _screenListeners;
    uint64_t _nextScreenListener = 1;
    Color _clear = Color::Black();
    DrawList _list;
    uint64_t _layoutFrames = 0;
    uint64_t _framesDrawn = 0;
};

}  // namespace velto
