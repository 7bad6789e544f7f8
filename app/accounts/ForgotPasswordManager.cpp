/*
 * Sends the typed e-mail address to the password-reset script and shows its answer. ForgotPassword
 * checks the address, locks the form and starts the routine, which passes the body to
 * OnForgotPasswordAnswer. Success clears the form and opens a prompt; a refusal or a failed
 * request shows a message and unlocks the form with the address still in it.
 */
#include "app/accounts/ForgotPasswordManager.h"

#include "app/accounts/AccountOverlay.h"
#include "app/accounts/AccountRules.h"
#include "app/net/UrlEncode.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"

namespace velto {

void ForgotPasswordManager::OnEnable() {
    SetMessage({});
    // Each opening starts with an empty address, and Unlock then lifts a lock left by a request
    // that never finished.
    if (_emailField) _emailField->SetText({});
    Unlock();
}

void ForgotPasswordManager::SetMessage(const std::string& text) {
    if (_responseMessage) _responseMessage->SetText(text);
}

void ForgotPasswordManager::Lock() {
    _isLocked = true;
    if (_emailField) {
        // Ends any editing in progress before the field turns read-only.
        _emailField->DeactivateInputField();
        _emailField->SetReadOnly(true);
    }
    if (_submitButtonText) {
        _submitButtonText->SetText("PLEASE WAIT...");
        // The button is reached through its caption's parent; if either is missing, only the
        // _isLocked test in ForgotPassword stops a second submit.
        if (Node* parent = _submitButtonText->GetNode()->Parent())
            if (auto* button = parent->GetComponent<Button>()) button->SetInteractable(false);
    }
}

void ForgotPasswordManager::Unlock() {
    _isLocked = false;
    if (_emailField) _emailField->SetReadOnly(false);
    if (_submitButtonText) {
        _submitButtonText->SetText("SUBMIT");
        if (Node* parent = _submitButtonText->GetNode()->Parent())
            if (auto* button = parent->GetComponent<Button>()) button->SetInteractable(true);
    }
}

void ForgotPasswordManager::ResetFields() {
    Unlock();
    if (_emailField) _emailField->SetText({});
}

void ForgotPasswordManager::ForgotPassword() {
    if (_isLocked) return;
    const std::string email = _emailField ? _emailField->GetText() : std::string();
    if (email.empty()) {
        SetMessage(NO_EMAIL);
        return;
    }
    // The only check on the address's form: "ann" is refused here, while "ann@x" goes on to the
    // server.
    if (email.find('@') == std::string::npos) {
        SetMessage(NOT_AN_EMAIL);
        return;
    }
    Lock();
    // The encoded address is appended straight to the expanded base, so the configured text must
    // end where the value begins.
    StartRoutine(_ForgotPassword(AppSettings::Expand(_forgotPasswordUrl) + UrlEncode(email)), "_ForgotPassword");
}

// Held by value because the routine outlives the temporary string it was started with.
Routine ForgotPasswordManager::_ForgotPassword(std::string url) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    if (!response.Ok()) {
        Log::Info("ForgotPassword: the request failed: " + response.error);
        SetMessage(UNREACHABLE);
        Unlock();  // the typed address stays for another try
        co_return;
    }
    OnForgotPasswordAnswer(response.body);
}

void ForgotPasswordManager::OnForgotPasswordAnswer(const std::string& answer) {
    if (AccountRules::ContainsSuccess(answer)) {
        // Also unlocks the form, so it is ready again behind the prompt.
        ResetFields();
        DisplaySuccessPrompt(true);
        return;
    }
    // Shows the script's answer, trimmed, when it counts as a worded refusal, and the fixed line
    // otherwise.
    SetMessage(AccountRules::IsWordedRefusal(answer) ? std::string(AccountRules::Trim(answer)) : REFUSED);
    Unlock();
}

void ForgotPasswordManager::DisplaySuccessPrompt(bool state) {
    // Set even when the layout has no prompt node, so the flag follows the last request and not
    // what is on screen.
    _isPromptOpen = state;
    if (!_successfullyChangedPrompt) return;
    if (state)
        AccountOverlay::Open(_successfullyChangedPrompt.get());
    else
        AccountOverlay::Close(_successfullyChangedPrompt.get(), "OnTweenFinished", GetNode());
}

void ForgotPasswordManager::OnTweenFinished() {
    // Hides the node only if the prompt is still meant to be closed; one reopened during the
    // closing animation stays active.
    if (!_isPromptOpen && _successfullyChangedPrompt) _successfullyChangedPrompt->SetActive(false);
}

}  // namespace velto
