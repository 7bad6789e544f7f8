/*
 * Shows a web page as text blocks in the app's own UI. Navigate, Reload, Back, Forward and link
 * taps lead to Start, which requests the address; OnAnswer checks the answer and has it parsed,
 * and OnRead turns the result into blocks. Each load has a generation number, so the callbacks of
 * a replaced load change nothing. ShowState derives what is visible from the load state and the
 * settings, while Update drives transitions, the load timeout and the spinner.
 */
#include "engine/platform/desktop/WebPagePanel.h"

// Sections: link taps (WebPageLinkText) · building the panel · loading (navigate, answers, reading, failures,
// history, links) · showing the page and the state · frame and transitions · the frame's update.

#include <algorithm>
#include <cmath>

#include "engine/core/Easing.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/desktop/SystemOverlay.h"
#include "engine/platform/desktop/WebPageReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace velto {

// A block with links: a tap on a link's text follows it; a block that is one link (a menu entry, a list of
// links) follows it from anywhere on the block, as a row of a page's menu does.
class WebPageLinkText : public Component, public IPointerClickHandler {
public:
    // A negative wholeBlockLink means the block is not one single link, so a tap is matched to a
    // link by its position.
    void SetPanel(WebPagePanel* panel, int wholeBlockLink) {
        _panel = Ref<WebPagePanel>(panel);
        _wholeBlockLink = wholeBlockLink;
    }

    void OnPointerClick(PointerEventData& eventData) override {
        auto* text = GetComponent<Text>();
        if (!text || !_panel) return;
        if (_wholeBlockLink >= 0) {
            _panel->FollowLink(_wholeBlockLink);
            return;
        }
        const std::string id = text->LinkAt(eventData.position);
        if (id.empty()) return;
        int index = -1;
        // The id is the decimal index that BlockMarkup wrote into the link tag. The first digit
        // replaces the starting -1, so "12" goes from -1 to 1 to 12; any other character drops the
        // tap.
        for (char c : id) {
            if (c < '0' || c > '9') return;
            index = std::max(index, 0) * 10 + (c - '0');
            // Stops long digit runs before they overflow an int: a value that passes is at most
            // 1000000, so the next step reaches at most 10000009.
            if (index > 1000000) return;
        }
        _panel->FollowLink(index);
    }

private:
    Ref<WebPagePanel> _panel;
    int _wholeBlockLink = -1;

    VELTO_COMPONENT(WebPageLinkText, Component);
};

namespace {

constexpr Color PAGE = Color::FromRGBA8(0xFF, 0xFF, 0xFF);
constexpr Color TOOLBAR = Color::FromRGBA8(0xF1, 0xF3, 0xF4);
constexpr const char* LINK_COLOR = "#1A73E8";

// Unit steps with y up; Place multiplies them by the panel's size. None gives zero, so the panel
// does not slide.
Vector2 EdgeDirection(WebViewEdge edge) {
    switch (edge) {
        case WebViewEdge::Left: return {-1, 0};
        case WebViewEdge::Right: return {1, 0};
        case WebViewEdge::Top: return {0, 1};
        case WebViewEdge::Bottom: return {0, -1};
        case WebViewEdge::None: break;
    }
    return {0, 0};
}

// The link a block consists of (blanks aside), or -1.
int WholeBlockLink(const WebPageBlock& block) {
    int link = -1;
    for (const auto& span : block.spans) {
        // Blank spans do not count, but any other text outside a link, or a second link, makes the
        // answer -1. Spans "Home" and " page", both with link 3, give 3; a plain "." after them
        // gives -1.
        if (span.text.find_first_not_of(" \n") == std::string::npos) continue;
        if (span.link < 0 || (link >= 0 && span.link != link)) return -1;
        link = span.link;
    }
    return link;
}

std::string BlockMarkup(const WebPageBlock& block) {
    std::string markup;
    for (const auto& span : block.spans) {
        if (span.link < 0) {
            // Page text is escaped in both branches, so only the tags added here act as markup and
            // a page cannot bring in its own.
            markup += WebPageText::EscapeMarkup(span.text);
            continue;
        }
        markup += std::string("<color=") + LINK_COLOR + "><link=" + std::to_string(span.link) + ">" +
                  WebPageText::EscapeMarkup(span.text) + "</link></color>";
    }
    return markup;
}

}  // namespace

WebPagePanel* WebPagePanel::Create(Node& owner, std::weak_ptr<WebPageReader> reader) {
    Node* node = owner.CreateChild(NODE_NAME);
    auto* panel = node->AddComponent<WebPagePanel>();
    // Only a weak hold on the reader is kept, so a panel does not keep it alive; OnAnswer copes
    // with its absence.
    panel->_reader = std::move(reader);
    panel->Build();
    // The panel stays hidden until Show, although pages can already be loaded into it.
    node->SetActive(false);
    return panel;
}

void WebPagePanel::Build() {
    Node* node = GetNode();
    node->AddComponent<Image>()->SetColor(PAGE);  // also takes the taps meant for what lies below, as a real view
    _group = node->AddComponent<CanvasGroup>();
    node->AddComponent<Mask>();

    _content = node->CreateChild("Content");
    RectTransform& content = _content->Transform();
    // Anchors and pivot sit on the top edge, so the column grows downwards when the fitter sets
    // its height from the blocks.
    content.SetAnchorMin({0, 1});
    content.SetAnchorMax({1, 1});
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto* column = _content->AddComponent<VerticalLayoutGroup>();
    column->SetPadding({20, 20, 16, 24});
    column->SetSpacing(12);
    column->SetChildControlSize(true, true);
    column->SetChildForceExpand(true, false);
    _content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
    auto* scroll = node->AddComponent<ScrollRect>();
    scroll->SetContent(_content);
    scroll->SetHorizontal(false);

    _spinner = node->CreateChild("Spinner");
    SystemOverlay::Place(_spinner, {0, 0.5f}, {1, 0.5f}, {0, -24}, {0, 24});
    _spinnerIcon = _spinner->CreateChild("SpinnerIcon");
    SystemOverlay::Place(_spinnerIcon, {0.5f, 0.5f}, {0.5f, 0.5f}, {-80, -9}, {-62, 9});
    _spinnerIcon->AddComponent<Image>()->SetColor(SystemOverlay::ACCENT);
    _spinnerLabel = SystemOverlay::Label(_spinner, "SpinnerText", _spinnerText, 20, SystemOverlay::MUTED, TextAnchor::MiddleLeft);
    SystemOverlay::Place(_spinnerLabel->GetNode(), {0.5f, 0}, {1, 1}, {-50, 0}, {0, 0});

    _failure = node->CreateChild("Failure");
    SystemOverlay::Place(_failure, {0, 0.5f}, {1, 0.5f}, {24, -60}, {-24, 60});
    Text* failureText = SystemOverlay::Label(_failure, "FailureText", WebViewPage::FAILURE_TEXT, 22, SystemOverlay::INK,
                                             TextAnchor::MiddleCenter);
    failureText->SetFontStyle(FontStyle::Bold);
    SystemOverlay::Place(failureText->GetNode(), {0, 0.5f}, {1, 1});
    _failureDetail = SystemOverlay::Label(_failure, "FailureDetail", "", 16, SystemOverlay::MUTED, TextAnchor::UpperCenter);
    SystemOverlay::Place(_failureDetail->GetNode(), {0, 0}, {1, 0.5f}, {0, 0}, {0, -6});

    _toolbarNode = SystemOverlay::Panel(node, "Toolbar", TOOLBAR);
    const struct {
        const char* name;
        const char* label;
        void (WebPagePanel::*action)();
        float from, to;
    } buttons[] = {{"BackButton", "Back", &WebPagePanel::GoBack, 0, 1.f / 3},
                   {"ForwardButton", "Forward", &WebPagePanel::GoForward, 1.f / 3, 2.f / 3},
                   {"ReloadButton", "Reload", &WebPagePanel::Reload, 2.f / 3, 1}};
    Ref<WebPagePanel> self(this);
    for (const auto& b : buttons) {
        auto action = b.action;
        // The Ref is tested on each click, so a click after the panel is gone does nothing. One
        // lambda serves the three buttons because each carries its own member function pointer.
        Button* button = SystemOverlay::ActionButton(_toolbarNode, b.name, b.label, [self, action] {
            if (self) (self.get()->*action)();
        });
        SystemOverlay::Place(button->GetNode(), {b.from, 0}, {b.to, 1}, {4, 6}, {-4, -6});
    }
    // Must come last: ShowState uses the spinner, failure, content and toolbar nodes made above.
    ShowState();
}

Text* WebPagePanel::AddBlock(const std::string& name, const std::string& text, int fontSize, bool bold) {
    Text* label = SystemOverlay::Label(_content, name, text, fontSize, SystemOverlay::INK, TextAnchor::UpperLeft);
    if (bold) label->SetFontStyle(FontStyle::Bold);
    return label;
}

void WebPagePanel::Navigate(const std::string& url) {
    // An address equal to the current one adds no history entry. At B with A behind it, going to C
    // leaves A and B behind and nothing ahead; Reload, Back and Forward call Start directly so
    // that they do not pass through this.
    if (!_url.empty() && _url != url) _back.push_back(_url);
    _forward.clear();
    Start(url);
}

void WebPagePanel::Start(const std::string& url) {
    // Reload passes _url itself, and std::string allows that self-assignment.
    _url = url;
    _state = WebViewLoadState::Loading;
    _loadingSeconds = 0;
    // Emptying the page also empties its links, so a tap during the load fails the range check in
    // FollowLink.
    _page = {};
    _reading.reset();
    // The callbacks below carry this number, and raising it makes those of earlier loads stale.
    const unsigned generation = ++_generation;
    ShowState();
    auto* http = Platform::Find<Http>();
    if (!http) {
        Fail("No network client.");
        return;
    }
    Ref<WebPagePanel> self(this);
    // The answer can arrive after the panel was destroyed, hence the Ref and its test rather than
    // a plain this.
    http->GetText(url, [self, generation](HttpResponse response) {
        if (self) self->OnAnswer(generation, response.Ok(), response.body, response.error);
    });
}

void WebPagePanel::OnAnswer(unsigned generation, bool ok, std::string body, const std::string& error) {
    if (generation != _generation || _state != WebViewLoadState::Loading) return;  // a later load replaced it
    if (!ok) {
        Log::Warning("WebView: could not load " + WebViews::AddressForLog(_url) + ": " + error);
        Fail(error);
        return;
    }
    if (!WebPageText::LooksLikeHtml(body)) {
        Log::Warning("WebView: " + WebViews::AddressForLog(_url) + " did not answer with a web page");
        Fail("The answer is not a web page.");
        return;
    }
    auto reader = _reader.lock();
    if (!reader) {
        // With the reader gone, the page is parsed here and shown within this call.
        OnRead(generation, WebPageText::Parse(body, MAX_TEXT_CHARS));
        return;
    }
    // Held while this panel waits for the read, and reset by Start, OnRead, ShowRefused and the
    // timeout; the panel never looks at the number in it.
    _reading = std::make_shared<const int>(0);
    Ref<WebPagePanel> self(this);
    reader->Read(std::move(body), MAX_TEXT_CHARS, _reading, [self, generation](WebPageText page) {
        if (self) self->OnRead(generation, std::move(page));
    });
}

void WebPagePanel::OnRead(unsigned generation, WebPageText page) {
    // The same test as in OnAnswer, needed again because a new load, a refusal or the timeout may
    // have come while the page was being read.
    if (generation != _generation || _state != WebViewLoadState::Loading) return;
    _reading.reset();
    _page = std::move(page);
    _state = WebViewLoadState::Loaded;
    ShowPage();
    ShowState();
}

void WebPagePanel::ShowRefused() {
    // Drops the answer of a load still running. The address and the history stay as they were, so
    // Reload afterwards loads the earlier address again.
    ++_generation;
    _reading.reset();
    _page = {};
    Fail("This address cannot be opened here.");
}

// Does not raise the generation: callers that give up on a running load, ShowRefused and the
// timeout, do so themselves.
void WebPagePanel::Fail(const std::string& detail) {
    _state = WebViewLoadState::Failed;
    _failureDetail->SetText(detail);
    ShowState();
}

void WebPagePanel::Reload() {
    if (!_url.empty()) Start(_url);
}

void WebPagePanel::GoBack() {
    if (_back.empty()) return;
    // With A and B behind and C showing, this leaves A behind, puts C ahead and starts B. The
    // address is copied before pop_back destroys it, and Navigate is avoided because it would
    // clear the forward list.
    _forward.push_back(_url);
    const std::string url = _back.back();
    _back.pop_back();
    Start(url);
}

void WebPagePanel::GoForward() {
    if (_forward.empty()) return;
    _back.push_back(_url);
    const std::string url = _forward.back();
    _forward.pop_back();
    Start(url);
}

void WebPagePanel::FollowLink(int index) {
    // The index comes from a tap and may belong to blocks of an earlier page, so it is checked
    // against the links held now.
    if (index < 0 || static_cast<size_t>(index) >= _page.links.size()) return;
    const std::string url = WebViews::ResolveLink(_url, _page.links[static_cast<size_t>(index)]);
    if (url.empty()) {
        Log::Info("WebView: a link to an address that is not a web address was not followed");
        return;
    }
    Navigate(url);
}

void WebPagePanel::ShowPage() {
    // Runs from the last child down, so removing one cannot shift those still to visit; with no
    // children the loop ends at once.
    for (size_t i = _content->ChildCount(); i-- > 0;) Destroy(_content->Child(i));
    if (!_page.title.empty()) {
        Text* title = AddBlock("PageTitle", _page.title, 15, true);
        title->SetColor(SystemOverlay::MUTED);
    }
    for (size_t i = 0; i < _page.blocks.size(); ++i) {
        const WebPageBlock& block = _page.blocks[i];
        // Level 1 gives 26, level 2 gives 22, any deeper heading 19 and plain text 18.
        const int size = block.heading == 1 ? 26 : block.heading == 2 ? 22 : block.heading ? 19 : 18;
        const std::string name = "Block" + std::to_string(i + 1);
        if (!block.HasLinks()) {
            AddBlock(name, block.Text(), size, block.heading != 0);
            continue;
        }
        Text* text = AddBlock(name, BlockMarkup(block), size, block.heading != 0);
        // Label switches rich text and touches off, and only blocks with links switch them back
        // on. Plain blocks hold unescaped page text, so rich text must stay off for them.
        text->SetRichText(true);
        text->SetRaycastTarget(true);
        text->GetNode()->AddComponent<WebPageLinkText>()->SetPanel(this, WholeBlockLink(block));
    }
    if (auto* scroll = GetComponent<ScrollRect>()) {
        // A scroll still gliding from the old page would carry the new one away from its top.
        scroll->StopMovement();
        scroll->SetContentPosition({0, 0});
    }
}

void WebPagePanel::ShowState() {
    const bool loading = _state == WebViewLoadState::Loading;
    // The spinner needs both a running load and the setting. Everything here is derived afresh, so
    // the method can be called after any change, in any order.
    _spinner->SetActive(loading && _spinnerShown);
    _failure->SetActive(_state == WebViewLoadState::Failed);
    _content->SetActive(_state == WebViewLoadState::Loaded);
    _spinnerLabel->SetText(_spinnerText);
    _toolbarNode->SetActive(_toolbar.shown);
    if (_toolbar.shown) {
        const float h = TOOLBAR_HEIGHT;
        if (_toolbar.atTop) SystemOverlay::Place(_toolbarNode, {0, 1}, {1, 1}, {0, -h}, {0, 0});
        else SystemOverlay::Place(_toolbarNode, {0, 0}, {1, 0}, {0, 0}, {0, h});
    }
    // Laid over the page, the bar covers its first lines; with an inset the page starts below it.
    const int inset = _toolbar.shown && _toolbar.adjustsInset ? static_cast<int>(TOOLBAR_HEIGHT) : 0;
    // Starts from the padding that Build set, 16 above and 24 below, and adds the inset only on
    // the bar's side, so repeated calls do not pile it up.
    if (auto* column = _content->GetComponent<VerticalLayoutGroup>())
        column->SetPadding({20, 20, 16 + (_toolbar.atTop ? inset : 0), 24 + (_toolbar.atTop ? 0 : inset)});
}

void WebPagePanel::SetSpinner(bool shown, const std::string& text) {
    _spinnerShown = shown;
    _spinnerText = text;
    ShowState();
}

void WebPagePanel::SetToolbar(const WebViewToolbar& toolbar) {
    _toolbar = toolbar;
    ShowState();
}

void WebPagePanel::SetFrame(const WebViewFrame& frame) {
    // Kept because each step of a transition calls Place again with the same frame.
    _frame = frame;
    Place();
}

// The frame is in window pixels; the panel sits in its owner's space, so the frame is mapped back through it.
void WebPagePanel::Place() {
    Node* owner = GetNode()->Parent();
    if (!owner) return;
    const Engine* engine = Engine::Current();
    const auto* ui = engine ? engine->GetSystem<UiSystem>() : nullptr;
    const float screenHeight = ui ? static_cast<float>(ui->ScreenHeight()) : 0;
    const float x0 = static_cast<float>(_frame.x), x1 = static_cast<float>(_frame.x + _frame.width);
    // Window y runs down from the top and UI y runs up from the bottom. On a screen 800 high, a
    // frame at y 100 with height 200 spans 500 to 700.
    const float y0 = screenHeight - static_cast<float>(_frame.y + _frame.height);
    const float y1 = screenHeight - static_cast<float>(_frame.y);
    Vector2 a, b;
    // If either corner cannot be mapped, the panel keeps its last position and size.
    if (!UiTransform::ScreenToLocal(*owner, {x0, y0}, a) || !UiTransform::ScreenToLocal(*owner, {x1, y1}, b)) return;
    const Rect parent = owner->Transform().GetRect();
    RectTransform& t = GetNode()->Transform();
    t.SetAnchorMin({0, 0});
    t.SetAnchorMax({0, 0});
    t.SetPivot({0, 0});
    // The mapping may swap the corners, as under a flipped owner, so the size takes absolute
    // values and the position the smaller coordinates.
    const Vector2 size(std::abs(b.x - a.x), std::abs(b.y - a.y));
    t.SetSizeDelta(size);
    // Local coordinates count from the owner's pivot but the anchor is its lower left corner, so
    // the rectangle's origin is subtracted: with parent.x at -200, a local x of -150 becomes 50.
    // The slide is in panel sizes, so -1 moves it one full width left.
    t.SetAnchoredPosition({std::min(a.x, b.x) - parent.x + _slide.x * size.x, std::min(a.y, b.y) - parent.y + _slide.y * size.y});
}

void WebPagePanel::Show(const WebViewTransition& transition) {
    // Set before the transition starts, because one of zero length finishes inside that call and
    // reads it.
    _showing = true;
    GetNode()->SetActive(true);
    StartTransition(transition);
}

void WebPagePanel::Hide(const WebViewTransition& transition) {
    // A hidden panel has nothing to animate. Otherwise the node stays active through the
    // transition, and FinishTransition switches it off.
    if (!GetNode()->ActiveSelf()) return;
    _showing = false;
    StartTransition(transition);
}

void WebPagePanel::StartTransition(const WebViewTransition& transition) {
    _transition = transition;
    _transitionSeconds = 0;
    // A length of zero or less finishes at once, which also keeps Update from dividing by zero.
    _animating = transition.seconds > 0;
    // The starting look is applied right away; otherwise a panel fading or sliding in could appear
    // whole until the next update.
    if (_animating) ApplyTransition(0);
    else FinishTransition();
}

// `progress` runs 0 to 1 over the transition; what shows is `progress` of the way in (or out).
void WebPagePanel::ApplyTransition(float progress) {
    // Hiding starts at 1 and falls to 0. With the left edge and 0.25 showing, the slide is -0.75,
    // three quarters of a width to the left.
    const float shown = _showing ? Ease(Easing::easeOutCubic, progress) : 1 - Ease(Easing::easeInCubic, progress);
    _group->SetAlpha(_transition.fade ? shown : 1);
    _slide = EdgeDirection(_transition.edge) * (1 - shown);
    Place();
}

void WebPagePanel::FinishTransition() {
    _animating = false;
    // Alpha and slide return to rest after hiding too, so a later Show starts from a whole panel.
    _group->SetAlpha(1);
    _slide = {0, 0};
    Place();
    if (!_showing) GetNode()->SetActive(false);
}

void WebPagePanel::Update() {
    // Unscaled time keeps transitions and the timeout running when the game's time is slowed or
    // paused.
    const float dt = Time::UnscaledDeltaTime();
    if (_animating) {
        _transitionSeconds += dt;
        const float progress = std::min(1.f, static_cast<float>(_transitionSeconds / _transition.seconds));
        if (progress >= 1) FinishTransition();
        else ApplyTransition(progress);
    }
    if (_state == WebViewLoadState::Loading) {
        _loadingSeconds += dt;
        if (_loadingSeconds >= LOAD_TIMEOUT_SECONDS) {
            // Raised before failing, so an answer that arrives late cannot replace the failure.
            // The clock starts in Start and covers both the download and the reading.
            ++_generation;
            _reading.reset();
            Log::Warning("WebView: " + WebViews::AddressForLog(_url) + " did not answer in time");
            Fail("The page took too long to answer.");
        } else if (_spinner->ActiveSelf()) {
            // Turns a quarter a second, in steps, so a loading page redraws a few times a second, not every frame.
            const float angle = std::floor(static_cast<float>(_loadingSeconds) * 8) * 11.25f;
            // After 0.3 seconds the floor of 2.4 is 2, giving 22.5 degrees; after one second it is
            // 8, giving 90. The minus sign turns the icon clockwise.
            _spinnerIcon->Transform().SetLocalRotation({0, 0, -angle});
        }
    }
}

}  // namespace velto
