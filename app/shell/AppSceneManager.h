#pragma once
// The long-lived scene service: the timed loading screen pages raise while they fetch, scene changes behind a
// loading screen, the modal prompts (title-and-description and raffle result) and screenshots to the gallery.
// The first instance is kept across scene loads; later ones remove themselves.
//
// Loading screen: a copy of `loadingScreenTemplate` over the whole canvas whose first child's image fills in
// `waitTime` seconds; when full, the registered action runs once. A screen raised without an action runs
// none. A self-removing screen goes `waitTime` + 0.5 s after it appeared; one that is not self-removing goes
// once its action has run, or with the scene when it has no action.

#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Image.h"

namespace velto {

class AppSceneManager final : public Component {
public:
    using Action = std::function<void()>;

    static constexpr const char* PROMPT_TAG = "Prompt";
    static constexpr const char* SCREENSHOT_ALBUM = "VeltoAppScreenshots";
    static constexpr float REMOVAL_DELAY = 0.5f;

    static AppSceneManager* Instance() { return instance; }

    // ---- Loading screen and scenes
    void DisplayLoadingScreen(Action action, bool destroy);
    void LoadScene(std::string sceneName);
    void LoadMainScene() { LoadScene("Main"); }
    Routine _LoadScene(std::string sceneName);

    bool IsLoadingScreenActive() const { return isLoadingScreenActive; }
    bool IsDoneLoading() const { return isDoneLoading; }
    Image* LoadingImage() const { return loadingImage.get(); }
    Node* LoadingScreen() const { return _loadingScreen.get(); }
    float WaitTime() const { return waitTime; }

    // ---- Prompts
    void DisplayPrompt(const std::string& title, const std::string& description, const std::string& imageUrl,
                       bool displaySignInButton, bool autoDestroy);
    void DisplayRafflePrompt(const std::string& message, bool isWinner);
    void HidePrompt();
    static Node* RootParent(Node* parent) { return parent ? parent->Child(0) : nullptr; }
    // The prompt created last; empty once it was removed.
    Node* PromptObject() const { return promptObj.get(); }

    // ---- Screenshots: fire and forget.
    void OnSaveScreenshotPress(std::string screenshotName);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Node* Place(const Ref<Node>& templ);
    void CreatePrompt(const std::string& title, const std::string& description, bool displaySignInButton,
                      bool autoDestroy);
    void CreateRafflePrompt(const std::string& message, bool isWinner);
    void AddCloseAction(Node* button);

    static inline AppSceneManager* instance = nullptr;

    Ref<Node> loadingScreenTemplate;
    Ref<Image> loadingImage;
    Ref<Node> _loadingScreen;
    float waitTime = 2;
    bool isLoadingScreenActive = false;
    Action onDoneLoading;
    bool isDoneLoading = false;
    bool _destroyScreenWhenDone = false;
    Future<bool> loadingAsync;

    Ref<Node> promptTemplate;
    Ref<Node> rafflePromptTemplate;
    SpritePtr win;
    SpritePtr lose;
    Ref<Node> promptObj;

    VELTO_COMPONENT(AppSceneManager, Component,
                    FIELDS(loadingScreenTemplate, waitTime, promptTemplate, rafflePromptTemplate, win, lose),
                    METHODS(LoadScene, LoadMainScene, HidePrompt, OnSaveScreenshotPress));
};

}  // namespace velto
