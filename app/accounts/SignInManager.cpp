/*
 * Turns a user name and password into a stored session. Form input and calls from other account
 * code meet in SignIn, which checks the preconditions, builds the address and starts the routine;
 * the routine hands the body to OnSignInAnswer, which sorts it into refusal, unusable answer or
 * session token. The busy flag spans the whole request and must be cleared on each way out,
 * including the overlay closing. Failures pass through ReportFailure when the sign-up form may
 * have to show them too.
 */
#include "app/accounts/SignInManager.h"

#include "app/accounts/AccountRules.h"
#include "app/accounts/AccountsManager.h"
#include "app/accounts/SignUpManager.h"
#include "app/net/UrlEncode.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageHooks.h"
#include "app/shell/SceneQueries.h"
#include "engine/platform/Device.h"
#include "engine/platform/Platform.h"

namespace velto {

void SignInManager::Start() {
    if (appleLoginButton) appleLoginButton->SetActive(AppleSignIn::IsCurrentPlatformSupported());
}

void SignInManager::OnDisable() {
    // The attempt's routine ended with the overlay; the next visit starts clean, without a progress line.
    if (_isSigningIn && _responseMessage && _responseMessage->GetText() == SIGNING_IN) SetMessage({});
    // Must follow the check above, which still reads the old flag. The ended routine never reaches
    // its own SetBusy(false), so without this call the button would stay disabled and SignIn would
    // refuse each later attempt.
    SetBusy(false);
}

void SignInManager::SetMessage(const std::string& text) {
    if (_responseMessage) _responseMessage->SetText(text);
}

// The two forms can show different lines for one failure: when the sign-in after a sign-up is
// refused, this form gets the text passed in, while an open sign-up form says that the account
// exists but signing in failed.
void SignInManager::ReportFailure(const std::string& text, SignInOrigin origin) {
    SetMessage(text);
    AccountsManager* accounts = AccountsManager::Instance();
    if (!accounts || !accounts->IsSignUpPageOpen()) return;
    if (SignUpManager* signUp = accounts->SignUpForm())
        signUp->ShowSignInFailure(origin == SignInOrigin::AfterSignUp ? SignUpManager::CREATED_NOT_SIGNED_IN : text);
}

void SignInManager::SetBusy(bool busy) {
    _isSigningIn = busy;
    if (_signInButton) _signInButton->SetInteractable(!busy);
}

void SignInManager::SignInAccount() {
    if (_isSigningIn) return;
    SetMessage(SIGNING_IN);
    const std::string username = _usernameField ? _usernameField->GetText() : std::string();
    const std::string password = _passwordField ? _passwordField->GetText() : std::string();
    if (username.empty() || password.empty()) {
        SetMessage(AccountsManager::INVALID_CREDENTIALS);
        return;
    }
    SignIn(username, password, SignInOrigin::Form);
}

bool SignInManager::SignIn(const std::string& username, const std::string& password, SignInOrigin origin) {
    if (_isSigningIn) {
        Log::Info("SignIn: an attempt is already under way");
        return false;
    }
    if (!IsActiveAndEnabled()) {
        Log::Info("SignIn: the sign-in overlay is closed; no attempt");
        return false;
    }
    const std::string base = AppSettings::Expand(_signInUrl);
    // Checked on the bare address, before the credentials are added to it.
    if (!AccountRules::MayCarryPassword(base)) {
        Log::Warning("SignIn: refused to send a password over plain HTTP to a remote host");
        ReportFailure(CONNECTION_FAILED, origin);
        return false;
    }
    const std::string uid = Platform::Find<Device>() ? Platform::Find<Device>()->Info().uniqueIdentifier : std::string();
    // Each value is encoded on its own, so an "&" or "=" typed in a password stays part of the
    // password instead of starting a new parameter.
    const std::string url =
        base + "uname=" + UrlEncode(username) + "&password=" + UrlEncode(password) + "&uid=" + UrlEncode(uid);
    // Set before the routine starts, so that the routine's SetBusy(false) can only come after it.
    SetBusy(true);
    StartRoutine(_SignIn(url, username, origin), "_SignIn");
    return true;
}

Routine SignInManager::_SignIn(std::string url, std::string username, SignInOrigin origin) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    // Cleared before the answer is handled, so a failed attempt leaves the button ready for
    // another try.
    SetBusy(false);
    if (!response.Ok()) {
        Log::Info("SignIn: the sign-in request failed: " + response.error);
        ReportFailure(CONNECTION_FAILED, origin);
        co_return;
    }
    OnSignInAnswer(response.body, username, origin);
}

void SignInManager::OnSignInAnswer(const std::string& answer, const std::string& username, SignInOrigin origin) {
    AccountsManager* accounts = AccountsManager::Instance();
    if (AccountRules::IsRefusal(answer)) {
        // Goes through ReportFailure because the sign-up form may cover this one. A refused social
        // attempt below writes only to this form, since account creation may still follow.
        if (origin == SignInOrigin::AfterSignUp) {
            ReportFailure(AccountsManager::INVALID_CREDENTIALS, origin);
            return;
        }
        SetMessage(AccountsManager::INVALID_CREDENTIALS);
        // Only a refused social attempt creates the account from the provider's profile, and only while the
        // sign-up overlay is open (the sign-up form checks that).
        if (accounts && origin == SignInOrigin::Facebook) accounts->SignUpWithFacebook();
        if (accounts && origin == SignInOrigin::Apple) accounts->SignUpWithApple();
        return;
    }
    if (!AccountRules::IsSessionToken(answer)) {
        Log::Info("SignIn: the sign-in answer is no session token (" + std::to_string(answer.size()) + " bytes)");
        ReportFailure(NO_TOKEN, origin);
        return;
    }
    if (_usernameField) _usernameField->SetText({});
    if (_passwordField) _passwordField->SetText({});
    // Reads the old log state, so it has to run before the state is set to 1 below; afterwards the
    // prompt would never show.
    if (Util::GetAccountLogState() == 0) DisplayPrompt();
    Util::SetCurrentTokenId(answer);
    Util::SetAccountLogState(1);
    Util::SetCurrentUsername(username);
    SetMessage({});
    if (accounts) accounts->DisplaySignInPage(false);
    // Runs last, when the token, log state and user name are already stored for whatever the entry
    // check needs.
    if (Util::IsTherePendingCheckEntry())
        if (auto* check = FindInScene<EntryCheckHooks>()) check->CheckEntry(Util::GetSavedRaffleId());
}

// The sign-up code turns this prompt off before its automatic sign-in, so a new user is not shown
// two success prompts.
void SignInManager::DisplayPrompt() {
    if (AccountsManager::ShouldDisplayLoginPrompt() && _loginSuccessfulPrompt) _loginSuccessfulPrompt->SetActive(true);
}

}  // namespace velto
