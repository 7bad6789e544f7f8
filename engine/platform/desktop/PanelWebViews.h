#pragma once
// Web views drawn inside the app (WebPagePanel): what headless runs use, and what the window falls back to
// when the desktop's web engine cannot start. Pinch zoom and the page cache have no meaning here (the panel
// does not zoom; the HTTP client keeps no cache); Back always reaches the app, since the panel is part of it.

#include "engine/platform/WebViews.h"

namespace velto {

class WebPageReader;

class PanelWebViews final : public WebViews {
public:
    // Headless runs wait (at most `readWaitSeconds` a frame) for pages still being read; see WebPageReader.
    explicit PanelWebViews(double readWaitSeconds = 0);
    ~PanelWebViews() override;

    std::unique_ptr<WebViewPage> Create(Node& owner) override;
    void Tick(double unscaledSeconds) override;
    bool NeedsFrames() const override;

private:
    std::shared_ptr<WebPageReader> _reader;
};

}  // namespace velto
