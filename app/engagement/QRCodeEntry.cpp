/*
 * Decides where a tap on the entry leads: the sign-in prompt, the missing-details prompt or the
 * scanner scene. OpenQRCPage checks the sign-in state first and then whether the profile was
 * fetched; if it was not, it starts a fetch and a routine that polls for the result. Both the
 * direct and the delayed path end in DecideWithDetails, so the profile rules stand in one place.
 * The flag _waitingForDetails keeps repeated taps from starting a second wait.
 */
#include "app/engagement/QRCodeEntry.h"

#include "app/platform/Util.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/PageHooks.h"
#include "app/shell/PageManager.h"
#include "app/shell/SceneQueries.h"

namespace velto {

namespace {

bool MissingText(const std::string& text) { return text.empty(); }

}  // namespace

std::string QRCodeEntry::MissingDetailsText(const std::string& firstName, const std::string& lastName,
                                            const std::string& mobile) {
    // With first name "Ana" and the other two empty, the result is the heading plus the lines for
    // Last Name and Mobile Number. The empty string is the caller's signal to go on.
    if (!MissingText(firstName) && !MissingText(lastName) && !MissingText(mobile)) return {};
    std::string text = DETAILS_HEADING;
    if (MissingText(firstName)) text += "\n<color=red>* First Name</color>";
    if (MissingText(lastName)) text += "\n<color=red>* Last Name</color>";
    if (MissingText(mobile)) text += "\n<color=red>* Mobile Number</color>";
    return text;
}

void QRCodeEntry::OpenQRCPage() {
    if (PageManager* pages = PageManager::Instance()) pages->OnTapMenu(true);

    // Only state 1 goes on; every other value gets the sign-in prompt.
    if (Util::GetAccountLogState() != 1) {
        DisplayQRPrompt(true);
        return;
    }
    auto* details = FindInScene<AccountDetailsHooks>();
    if (details && !details->AccountDetailsLoaded()) {
        // An empty record that was never fetched says nothing about the profile: fetch it and decide then.
        if (_waitingForDetails) return;
        if (auto* accounts = FindInScene<AccountHooks>()) accounts->GetCurrentAccountDetails();
        _waitingForDetails = true;
        StartRoutine(_WaitForDetails(), "_WaitForDetails");
        return;
    }
    DecideWithDetails();
}

Routine QRCodeEntry::_WaitForDetails() {
    float waited = 0;
    // Unscaled time is counted, so a changed time scale neither stretches nor shortens the wait.
    // If the overlay disappears meanwhile, the loop ends early and the user gets the same prompt
    // as on a timeout.
    while (waited < _detailsWaitSeconds) {
        auto* details = FindInScene<AccountDetailsHooks>();
        if (!details) break;
        if (details->AccountDetailsLoaded()) {
            // Cleared before deciding, so a later tap can start a new wait.
            _waitingForDetails = false;
            DecideWithDetails();
            co_return;
        }
        co_await NextFrame{};
        waited += Time::UnscaledDeltaTime();
    }
    _waitingForDetails = false;
    Log::Info("Scanner entry: the account details did not arrive");
    if (AppSceneManager* scenes = AppSceneManager::Instance())
        scenes->DisplayPrompt(NO_DETAILS_TITLE, NO_DETAILS_TEXT, "", false, false);
}

void QRCodeEntry::DecideWithDetails() {
    // Until the account overlays exist there is no profile to check.
    if (auto* details = FindInScene<AccountDetailsHooks>()) {
        const std::string text = MissingDetailsText(details->AccountFirstName(), details->AccountLastName(),
                                                    details->AccountMobile());
        // Any missing field ends here with the prompt over the details page; the scanner is not
        // loaded.
        if (!text.empty()) {
            if (_qrIncDetailTxt) _qrIncDetailTxt->SetText("");
            if (_qrIncDetailPrompt) _qrIncDetailPrompt->SetActive(true);
            if (_qrIncDetailTxt) _qrIncDetailTxt->SetText(text);
            if (auto* accounts = FindInScene<AccountHooks>()) accounts->DisplayAccountDetailsPage(true);
            return;
        }
        details->ShowLoginPromptOnNextSignIn(false);
    }
    if (AppSceneManager* scenes = AppSceneManager::Instance())
        scenes->LoadScene(SCANNER_SCENE);
    else
        Log::Warning("Scanner entry: no scene loader");
}

void QRCodeEntry::DisplayQRPrompt(bool state) {
    if (!_qrPrompt) return;
    // The node must be active before it grows. Closing only shrinks its width to 0 and leaves it
    // active.
    if (state) _qrPrompt->SetActive(true);
    Tween::ScaleTo(_qrPrompt.get(), {{"scale", state ? Vector3(1, 1, 1) : Vector3(0, 1, 1)},
                                     {"time", PROMPT_SECONDS},
                                     {"easetype", "linear"}});
}

void QRCodeEntry::SignInFromQRPrompt() {
    DisplayQRPrompt(false);
    if (auto* accounts = FindInScene<AccountHooks>())
        accounts->DisplaySignInPage(true);
    else
        Log::Info("Scanner entry: no sign-in overlay in this build");
}

void QRCodeEntry::HideIncDetailPrompt() {
    if (_qrIncDetailPrompt) _qrIncDetailPrompt->SetActive(false);
}

}  // namespace velto
