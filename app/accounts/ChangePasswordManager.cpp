/*
 * Checks the three password fields, sends the change as one HTTP request and shows the outcome.
 * ChangePassword validates, locks the form and starts the routine; the routine passes the body to
 * OnChangePasswordAnswer, which either signs the user out and opens the success prompt or shows a
 * refusal. Both failure paths unlock the form again, while success does so through ResetFields.
 */
#include "app/accounts/ChangePasswordManager.h"

#include "app/accounts/AccountOverlay.h"
#include "app/accounts/AccountRules.h"
#include "app/accounts/AccountsManager.h"
#include "app/net/UrlEncode.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

// The submit button is the caption's parent.
void SetSubmitState(const Ref<Text>& caption, const char* text, bool interactable) {
    // Without a caption the button cannot be found either, so neither changes; _isLocked is what
    // blocks a second submit then.
    if (!caption) return;
    caption->SetText(text);
    if (Node* parent = caption->GetNode()->Parent())
        if (auto* button = parent->GetComponent<Button>()) button->SetInteractable(interactable);
}

// Takes pointers so the braces can list the member Refs themselves without copying them; a field
// the layout left unset is skipped.
void SetFieldsLocked(std::initializer_list<const Ref<InputField>*> fields, bool locked) {
    for (const Ref<InputField>* field : fields) {
        if (!*field) continue;
        // Editing in progress is ended before the field turns read-only; unlocking does not give
        // the focus back.
        if (locked) (*field)->DeactivateInputField();
        (*field)->SetReadOnly(locked);
    }
}

}  // namespace

void ChangePasswordManager::OnEnable() {
    SetMessage({});
    Unlock();
}

void ChangePasswordManager::SetMessage(const std::string& text) {
    if (_responseMessage) _responseMessage->SetText(text);
}

void ChangePasswordManager::Lock() {
    _isLocked = true;
    SetFieldsLocked({&_oldPasswordField, &_newPasswordField, &_confirmPasswordField}, true);
    SetSubmitState(_submitButtonText, "PLEASE WAIT...", false);
}

void ChangePasswordManager::Unlock() {
    _isLocked = false;
    SetFieldsLocked({&_oldPasswordField, &_newPasswordField, &_confirmPasswordField}, false);
    SetSubmitState(_submitButtonText, "SUBMIT", true);
}

void ChangePasswordManager::ResetFields() {
    Unlock();
    for (const Ref<InputField>* field : {&_oldPasswordField, &_newPasswordField, &_confirmPasswordField})
        if (*field) (*field)->SetText({});
}

void ChangePasswordManager::ChangePassword() {
    // Drops a second submit while a request is running, even if the button could not be disabled.
    if (_isLocked) return;
    const std::string oldPassword = _oldPasswordField ? _oldPasswordField->GetText() : std::string();
    const std::string newPassword = _newPasswordField ? _newPasswordField->GetText() : std::string();
    const std::string confirmation = _confirmPasswordField ? _confirmPasswordField->GetText() : std::string();
    // A field missing from the layout reads as empty text and so ends here as well.
    if (oldPassword.empty() || newPassword.empty() || confirmation.empty()) {
        SetMessage(INCOMPLETE);
        return;
    }
    if (newPassword != confirmation) {
        SetMessage(MISMATCH);
        return;
    }
    const std::string base = AppSettings::Expand(_changePasswordUrl);
    // Tested on the expanded address and before Lock, so a refusal leaves the form editable with
    // its text intact.
    if (!AccountRules::MayCarryPassword(base)) {
        Log::Warning("ChangePassword: refused to send a password over plain HTTP to a remote host");
        SetMessage(UNREACHABLE);
        return;
    }
    Lock();
    // The token value follows the base directly because the address ends in "token=". Each value
    // is encoded, so an "&" typed in a password does not start a new parameter.
    StartRoutine(_ChangePassword(base + UrlEncode(Util::CurrentTokenId()) + "&old_password=" + UrlEncode(oldPassword) +
                                 "&new_password=" + UrlEncode(newPassword)),
                 "_ChangePassword");
}

// The address is taken by value: the routine resumes after the caller's temporary string is gone,
// and a reference would dangle.
Routine ChangePasswordManager::_ChangePassword(std::string url) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    if (!response.Ok()) {
        Log::Info("ChangePassword: the request failed: " + response.error);
        SetMessage(UNREACHABLE);
        Unlock();  // the typed passwords stay for another try
        co_return;
    }
    OnChangePasswordAnswer(response.body);
}

void ChangePasswordManager::OnChangePasswordAnswer(const std::string& answer) {
    if (AccountRules::ContainsSuccess(answer)) {
        // Clears the typed passwords and unlocks the form before the session ends; the prompt then
        // opens whether or not an account manager exists.
        ResetFields();
        if (AccountsManager* accounts = AccountsManager::Instance()) accounts->ForceReloginAccount();
        DisplaySuccessPrompt(true);
        return;
    }
    // One refusal path: the script's own words when it gave some, else a fixed line.
    SetMessage(AccountRules::IsWordedRefusal(answer) ? std::string(AccountRules::Trim(answer)) : REFUSED);
    // The typed passwords stay in place after a refusal, so the user can correct one and submit
    // again.
    Unlock();
}

void ChangePasswordManager::DisplaySuccessPrompt(bool state) {
    // Recorded before the animation starts, because OnTweenFinished reads it to tell a finished
    // close from a reopened prompt. The close call receives its callback by name, so renaming that
    // method means changing this string and the METHODS list too.
    _isPromptOpen = state;
    if (!_successfullyChangedPrompt) return;
    if (state)
        AccountOverlay::Open(_successfullyChangedPrompt.get());
    else
        AccountOverlay::Close(_successfullyChangedPrompt.get(), "OnTweenFinished", GetNode());
}

void ChangePasswordManager::OnTweenFinished() {
    // If the prompt was reopened while closing, the flag is true again and the late callback
    // leaves the node active.
    if (!_isPromptOpen && _successfullyChangedPrompt) _successfullyChangedPrompt->SetActive(false);
}

}  // namespace velto
