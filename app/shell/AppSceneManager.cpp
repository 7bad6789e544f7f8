/*
 * Places copies of the loading screen and prompt templates on the scene's canvas and manages their
 * lifetime from a single instance that survives scene changes. DisplayLoadingScreen sets up a bar
 * and an action; Update fills the bar and then runs the action once. LoadScene shows the same
 * screen but leaves the loading to a routine. Prompts are filled by child index, so the templates'
 * child order matters, and HidePrompt finds them again by tag.
 */
#include "app/shell/AppSceneManager.h"

#include "app/shell/SceneQueries.h"

#include <algorithm>

#include "app/shell/PageHooks.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace velto {

namespace {

void SetText(Node* node, const std::string& text) {
    if (!node) return;
    if (auto* view = node->GetComponent<Text>()) view->SetText(text);
}

// A text too long for its box even at its smallest best-fit size ends with "..." where the box does, so it
// never runs over what lies below it.
void CutPromptTextToFit(Node* node) {
    auto* view = node ? node->GetComponent<Text>() : nullptr;
    // Text that already fits is left alone, so the search below starts from a full length known to
    // be too long.
    if (!view || view->Layout()->Fits()) return;
    const std::string whole = view->GetText();
    size_t fits = 0, tooLong = whole.size();
    // Binary search: `tooLong` is a length that does not fit, `fits` one that does, or 0. For 100
    // bytes it tries 50, then 75 or 25, and so on, about seven layouts in all.
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        // The trial text goes into the view itself because the layout measures what the view
        // holds, dots included.
        view->SetText(std::string(Utf8::Prefix(whole, mid)) + "...");
        (view->Layout()->Fits() ? fits : tooLong) = mid;
    }
    // The last trial may have been one that was too long, so the best length is set again. If none
    // fitted, only the dots remain.
    view->SetText(std::string(Utf8::Prefix(whole, fits)) + "...");
}

}  // namespace

void AppSceneManager::Awake() {
    // A later copy, such as one in a newly loaded scene, removes itself, and the first keeps its
    // state.
    if (instance && instance != this) {
        Destroy(GetNode());
        return;
    }
    instance = this;
    DontDestroyOnLoad(GetNode());
}

void AppSceneManager::OnDestroy() {
    // A duplicate removed by Awake also comes through here and must not clear the surviving
    // instance.
    if (instance == this) instance = nullptr;
}

// ---- placing ---------------------------------------------------------------------------------------------------

Node* AppSceneManager::Place(const Ref<Node>& templ) {
    Engine* engine = Engine::Current();
    // Looked up for each placement because this object outlives scenes and their canvases do not.
    Canvas* canvas = engine ? engine->Scenes().FindRootWith<Canvas>() : nullptr;
    if (!templ || !canvas) {
        Log::Warning("AppSceneManager: no template or no canvas to place it on");
        return nullptr;
    }
    Node* copy = Instantiate(templ.get(), canvas->GetNode());
    copy->SetActive(true);
    RectTransform& rect = copy->Transform();
    rect.SetLocalRotation(GetNode()->Transform().LocalRotation());
    // Anchors at the canvas corners with zero offsets make the copy fill the canvas at any size.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    return copy;
}

// ---- loading screen and scenes -----------------------------------------------------------------------------

void AppSceneManager::DisplayLoadingScreen(Action action, bool destroy) {
    // A screen waiting for its action to remove it would stay over the app for good once this one takes over.
    if (_destroyScreenWhenDone && !isDoneLoading && _loadingScreen) Destroy(_loadingScreen.get());
    isLoadingScreenActive = true;
    isDoneLoading = false;

    Node* screen = Place(loadingScreenTemplate);
    _loadingScreen = screen;
    // Update reaches the action only through this bar, so the template's first child has to carry
    // an Image.
    Node* bar = screen ? screen->Child(0) : nullptr;
    loadingImage = bar ? bar->GetComponent<Image>() : nullptr;

    // Only the caller's own action may run: an earlier page's fetch must not run again for this screen.
    onDoneLoading = std::move(action);
    // With `destroy` false, Update removes the screen when it runs the action; with true, the
    // timer below removes it.
    _destroyScreenWhenDone = !destroy;
    // The time starts from waitTime so that the bar can fill before the screen goes.
    if (destroy && screen) Destroy(screen, waitTime + REMOVAL_DELAY);
}

void AppSceneManager::Update() {
    if (!loadingImage || !isLoadingScreenActive) return;
    float fill = loadingImage->FillAmount();
    // With a waitTime of 2 s and frames of 0.5 s, each frame adds 0.25, so an empty bar is full
    // after four. The frame that fills it also goes on to the action.
    if (fill < 1) {
        // No wait configured: the bar is full at once.
        fill = waitTime > 0 ? std::min(1.f, fill + Time::DeltaTime() / waitTime) : 1.f;
        loadingImage->SetFillAmount(fill);
    }
    // A screen without an action, as LoadScene raises, fills its bar but is not removed here.
    if (fill < 1 || !onDoneLoading || isDoneLoading) return;
    // Both flags change before the action runs, so a loading screen raised by the action keeps the
    // values it sets for itself.
    isLoadingScreenActive = false;
    isDoneLoading = true;
    // Called directly, the member could be overwritten by DisplayLoadingScreen while it is still
    // running.
    const Action action = onDoneLoading;  // the action may raise another loading screen
    // A screen that does not remove itself would cover the app for good once its work has started.
    if (_destroyScreenWhenDone && _loadingScreen) Destroy(_loadingScreen.get());
    action();
}

void AppSceneManager::LoadScene(std::string sceneName) {
    // The null action also drops any earlier one, so only the routine decides what follows.
    DisplayLoadingScreen(nullptr, false);
    StartRoutine(_LoadScene(std::move(sceneName)), "_LoadScene");
}

Routine AppSceneManager::_LoadScene(std::string sceneName) {
    // Waits as long as the bar takes to fill, so the load starts with the bar about full.
    co_await WaitForSeconds{waitTime};
    isLoadingScreenActive = false;
    Engine* engine = Engine::Current();
    if (!engine) co_return;
    loadingAsync = engine->Scenes().LoadSceneAsync(sceneName);
    const bool loaded = co_await loadingAsync;
    if (!loaded) Log::Warning("AppSceneManager: the scene \"" + sceneName + "\" could not be loaded");
}

// ---- prompts -------------------------------------------------------------------------------------------------

void AppSceneManager::AddCloseAction(Node* button) {
    if (!button) return;
    if (auto* b = button->GetComponent<Button>()) {
        Ref<AppSceneManager> self = this;
        // The manager is tested at click time, since the button belongs to the prompt and not to
        // this object.
        b->OnClick().AddListener([self] {
            if (self) self->HidePrompt();
        });
    }
}

// The third text is accepted but not used.
void AppSceneManager::DisplayPrompt(const std::string& title, const std::string& description, const std::string&,
                                    bool displaySignInButton, bool autoDestroy) {
    CreatePrompt(title, description, displaySignInButton, autoDestroy);
}

void AppSceneManager::CreatePrompt(const std::string& title, const std::string& description, bool displaySignInButton,
                                   bool autoDestroy) {
    Log::Info("Creating Prompt: " + title);
    Node* prompt = Place(promptTemplate);
    promptObj = prompt;
    Node* root = RootParent(prompt);
    if (!root) return;
    // Child 0 holds the title and the description, in that order; child 1 is the close button.
    Node* texts = root->Child(0);
    SetText(texts ? texts->Child(0) : nullptr, title);
    SetText(texts ? texts->Child(1) : nullptr, description);
    if (!displaySignInButton) {
        if (Node* signIn = root->Child(2)) signIn->SetActive(false);
    } else if (Node* signIn = root->Child(3); signIn && signIn->GetComponent<Button>()) {
        Ref<AppSceneManager> self = this;
        signIn->GetComponent<Button>()->OnClick().AddListener([self] {
            // The account page is looked up on the click, so it is the one present then, not when
            // the prompt was made.
            if (auto* accounts = FindInScene<AccountHooks>()) accounts->DisplaySignInPage(true);
            if (self) self->HidePrompt();
        });
    }
    AddCloseAction(root->Child(1));
    if (autoDestroy) {
        Log::Info("Destroying...");
        HidePrompt();
    }
}

void AppSceneManager::DisplayRafflePrompt(const std::string& message, bool isWinner) {
    CreateRafflePrompt(message, isWinner);
}

void AppSceneManager::CreateRafflePrompt(const std::string& message, bool isWinner) {
    Node* prompt = Place(rafflePromptTemplate);
    promptObj = prompt;
    Node* root = RootParent(prompt);
    if (!root) return;
    SetText(root->Child(1), message);
    // Has to follow SetText, because it measures and shortens the text the view holds.
    CutPromptTextToFit(root->Child(1));
    // In this template child 1 is the message, 2 the win or lose picture and 3 the close button.
    if (Node* picture = root->Child(2))
        if (auto* image = picture->GetComponent<Image>()) image->SetSprite(isWinner ? win : lose);
    AddCloseAction(root->Child(3));
}

void AppSceneManager::HidePrompt() {
    // Closing a prompt also marks a received push message as handled, even when no prompt is found
    // below.
    if (auto* push = FindInScene<PushMessageHooks>(); push && push->MessageReceived()) push->SetMessageReceived(false);
    Engine* engine = Engine::Current();
    if (!engine) return;
    // promptObj holds only the latest prompt; the search by tag also removes earlier ones still
    // open.
    for (Node* node : engine->Scenes().FindNodesWithTag(PROMPT_TAG, true)) {
        // The templates carry the tag too; they stay.
        if (node == promptTemplate.get() || node == rafflePromptTemplate.get()) continue;
        if (node->IsLive()) Destroy(node);  // a tagged child of a prompt already went with it
    }
}

// ---- screenshots ---------------------------------------------------------------------------------------------

void AppSceneManager::OnSaveScreenshotPress(std::string screenshotName) {
    auto* saver = Platform::Find<Screenshots>();
    if (!saver) {
        Log::Warning("AppSceneManager: no screenshot saver on this platform");
        return;
    }
    // The name passes through SafeName first, as it comes from the caller and is used to name the
    // picture.
    saver->SaveToAlbum(Screenshots::SafeName(screenshotName), SCREENSHOT_ALBUM, "jpeg");
}

}  // namespace velto
