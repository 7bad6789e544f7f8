/*
 * Creates an account from typed or provider-supplied values and then signs it in. The three public
 * entry points fill one Values record and meet in StartSignUp, which checks the overlay, the busy
 * flag and the address before it starts the request routine. OnSignUpAnswer either shows the
 * refusal or hands the same credentials to AccountsManager for the sign-in. If that sign-in fails
 * later, the sign-in form calls back through ShowSignInFailure. The busy flag and the success
 * prompt are both reset when the overlay closes.
 */
#include "app/accounts/SignUpManager.h"

#include "app/accounts/AccountOverlay.h"
#include "app/accounts/AccountRules.h"
#include "app/accounts/AccountsManager.h"
#include "app/net/UrlEncode.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"

namespace velto {

void SignUpManager::Start() {
    if (appleSignInButton) appleSignInButton->SetActive(AppleSignIn::IsCurrentPlatformSupported());
}

void SignUpManager::OnDisable() {
    // The sign-up's routine ended with the overlay: no "Creating account..." for the next visit.
    if (_isCreating && _responseMessage && _responseMessage->GetText() == CREATING) SetMessage({});
    // Follows the message check, which depends on the flag still being set.
    SetBusy(false);
    // A success prompt left up when the overlay went (Back, a page change) would greet the next visit.
    if (_accountSuccessPrompt && _accountSuccessPrompt->ActiveSelf()) {
        // The tween is stopped first, since a running one could overwrite the scale set below. A
        // height of 0 is the closed state that OnTweenFinished tests for; the width and depth keep
        // their values.
        Tween::Stop(_accountSuccessPrompt.get());
        Vector3 scale = _accountSuccessPrompt->Transform().LocalScale();
        scale.y = 0;
        _accountSuccessPrompt->Transform().SetLocalScale(scale);
        _accountSuccessPrompt->SetActive(false);
    }
}

void SignUpManager::SetMessage(const std::string& text) {
    if (_responseMessage) _responseMessage->SetText(text);
}

void SignUpManager::SetBusy(bool busy) {
    _isCreating = busy;
    if (_createButton) _createButton->SetInteractable(!busy);
}

bool SignUpManager::AreFieldsComplete() const {
    return !FieldText(_firstNameField).empty() && !FieldText(_lastNameField).empty() &&
           !FieldText(_emailField).empty() && !FieldText(_usernameField).empty() && !FieldText(_passwordField).empty();
}

void SignUpManager::CreateAccount() {
    if (_isCreating) return;
    if (!AreFieldsComplete()) {
        SetMessage(INCOMPLETE);
        return;
    }
    SetMessage(CREATING);
    // The values are positional and all strings, so the order must match the Values struct: first
    // name, last name, e-mail, user name, password. The compiler would not notice a swap.
    StartSignUp({FieldText(_firstNameField), FieldText(_lastNameField), FieldText(_emailField),
                 FieldText(_usernameField), FieldText(_passwordField)},
                false);
}

void SignUpManager::CreateAccountWithFacebook(const std::string& fName, const std::string& lName,
                                              const std::string& username, const std::string& email,
                                              const std::string& password, bool isFB) {
    // The parameters come with the user name before the e-mail, but Values holds the e-mail first,
    // hence the changed order here.
    StartSignUp({fName, lName, email, username, password}, isFB);
}

void SignUpManager::CreateAccountWithApple(const std::string& fName, const std::string& lName,
                                           const std::string& username, const std::string& email,
                                           const std::string& password, bool) {
    // The unnamed flag is ignored and true is passed, so an Apple account is sent with
    // "facebook=1" and gets no success prompt from OnSignUpAnswer.
    StartSignUp({fName, lName, email, username, password}, true);
}

void SignUpManager::StartSignUp(const Values& values, bool isFB) {
    // A social fallback can arrive here after the user has closed the overlay; it ends without a
    // message and without a request.
    if (!IsActiveAndEnabled()) {
        Log::Info("SignUp: the sign-up overlay is closed; no account is created");
        return;
    }
    if (_isCreating) {
        Log::Info("SignUp: a sign-up is already under way");
        return;
    }
    const std::string base = AppSettings::Expand(_signupUrl);
    if (!AccountRules::MayCarryPassword(base)) {
        Log::Warning("SignUp: refused to send a password over plain HTTP to a remote host");
        SetMessage(CONNECTION_FAILED);
        return;
    }
    const std::string url = base + "fname=" + UrlEncode(values.fName) + "&lname=" + UrlEncode(values.lName) +
                            "&email=" + UrlEncode(values.email) + "&uname=" + UrlEncode(values.username) +
                            "&password=" + UrlEncode(values.password) + "&facebook=" + (isFB ? "1" : "0");
    SetBusy(true);
    StartRoutine(_SignUp(url, values.username, values.password, isFB), "_SignUp");
}

// The user name and password travel along with the finished address because the sign-in after a
// successful answer needs them again.
Routine SignUpManager::_SignUp(std::string url, std::string username, std::string password, bool isFB) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    SetBusy(false);
    if (!response.Ok()) {
        Log::Info("SignUp: the sign-up request failed: " + response.error);
        SetMessage(CONNECTION_FAILED);  // the typed values stay for another try
        co_return;
    }
    OnSignUpAnswer(response.body, username, password, isFB);
}

void SignUpManager::OnSignUpAnswer(const std::string& answer, const std::string& username, const std::string& password,
                                   bool isFB) {
    AccountsManager* accounts = AccountsManager::Instance();
    // The fields are cleared only after a success, so a refused user can correct one value and
    // press the button again.
    if (!AccountRules::ContainsSuccess(answer)) {
        if (accounts) accounts->DisplayOnSignUpFailedPrompt();
        // The script words its refusals for the user; an empty answer or an error page is not one.
        const bool worded = !AccountRules::IsBlank(answer) && !AccountRules::IsMarkup(answer);
        // A blank or markup answer is replaced by the general REFUSED text; other wording is shown
        // as sent, with the surrounding space trimmed.
        if (IsActiveAndEnabled()) SetMessage(worded ? std::string(AccountRules::Trim(answer)) : REFUSED);
        return;
    }
    // Has to come before AutoSignIn: a successful sign-in asks this setting whether to show its
    // own prompt.
    AccountsManager::SetShouldDisplayLoginPrompt(false);
    if (accounts) accounts->AutoSignIn(username, password, SignInOrigin::AfterSignUp);
    for (const Ref<InputField>* field : {&_firstNameField, &_lastNameField, &_emailField, &_usernameField, &_passwordField})
        if (*field) (*field)->SetText({});
    SetMessage({});
    // A social sign-up ends without this prompt; only the typed form gets it.
    if (!isFB) DisplaySuccessPrompt(true);
}

void SignUpManager::ShowSignInFailure(const std::string& message) {
    SetMessage(message);
    // Closes the prompt only if it is showing, so a hidden one does not get a closing animation.
    if (_accountSuccessPrompt && _accountSuccessPrompt->ActiveSelf()) DisplaySuccessPrompt(false);
}

void SignUpManager::DisplaySuccessPrompt(bool state) {
    if (!_accountSuccessPrompt) return;
    if (state)
        AccountOverlay::Open(_accountSuccessPrompt.get());
    else
        AccountOverlay::Close(_accountSuccessPrompt.get(), "OnTweenFinished", GetNode());
}

// The height tells the two ends apart: 0 means closed and the prompt is hidden, while a prompt
// that stands open keeps its height and stays.
void SignUpManager::OnTweenFinished() {
    if (_accountSuccessPrompt && _accountSuccessPrompt->Transform().LocalScale().y == 0)
        _accountSuccessPrompt->SetActive(false);
}

}  // namespace velto
