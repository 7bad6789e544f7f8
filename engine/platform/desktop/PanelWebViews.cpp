/*
 * Adapts in-app page panels to the web view interface the app talks to. Create builds a panel
 * under the owner node and returns a page object that forwards its calls through a Ref, testing
 * each time that the panel is still there. The panels made here share one reader, and a frame's
 * Tick is what makes it deliver.
 */
#include "engine/platform/desktop/PanelWebViews.h"

#include "engine/core/Node.h"
#include "engine/platform/desktop/WebPagePanel.h"
#include "engine/platform/desktop/WebPageReader.h"

namespace velto {

namespace {

class PanelWebViewPage final : public WebViewPage {
public:
    explicit PanelWebViewPage(WebPagePanel* panel) : _panel(panel) {}
    // The page object owns the panel's place in the scene: dropping it destroys the node. If the
    // node went first, for example with its owner, the Ref tests false and nothing is left to
    // destroy.
    ~PanelWebViewPage() override {
        if (_panel) Destroy(_panel->GetNode());
    }

    void Reload() override {
        if (_panel) _panel->Reload();
    }
    std::string CurrentUrl() const override { return _panel ? _panel->CurrentUrl() : std::string(); }
    WebViewLoadState LoadState() const override { return _panel ? _panel->LoadState() : WebViewLoadState::Idle; }
    void SetFrame(const WebViewFrame& frame) override {
        if (_panel) _panel->SetFrame(frame);
    }
    void Show(const WebViewTransition& transition) override {
        if (_panel) _panel->Show(transition);
    }
    void Hide(const WebViewTransition& transition) override {
        if (_panel) _panel->Hide(transition);
    }
    void SetSpinner(bool shown, const std::string& text) override {
        if (_panel) _panel->SetSpinner(shown, text);
    }
    void SetZoomEnabled(bool) override {}
    void SetBackNavigation(bool) override {}
    void SetToolbar(const WebViewToolbar& toolbar) override {
        if (_panel) _panel->SetToolbar(toolbar);
    }
    void CleanCache() override {}

protected:
    void Navigate(const std::string& url) override {
        if (_panel) _panel->Navigate(url);
    }
    void ShowRefused() override {
        if (_panel) _panel->ShowRefused();
    }

private:
    Ref<WebPagePanel> _panel;
};

}  // namespace

PanelWebViews::PanelWebViews(double readWaitSeconds) : _reader(std::make_shared<WebPageReader>(readWaitSeconds)) {}

PanelWebViews::~PanelWebViews() = default;

std::unique_ptr<WebViewPage> PanelWebViews::Create(Node& owner) {
    return std::make_unique<PanelWebViewPage>(WebPagePanel::Create(owner, _reader));
}

void PanelWebViews::Tick(double) { _reader->Deliver(); }

// Frames are asked for while the reader counts pages in progress, because Deliver is called from
// Tick alone.
bool PanelWebViews::NeedsFrames() const { return _reader->Reading() > 0; }

}  // namespace velto
