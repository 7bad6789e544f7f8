/*
 * Runs the account side of the app: it opens and closes the overlays, keeps the menu in step with
 * the log state, loads the profile and ends or deletes the session. The token and the log state
 * live in Util; this class keeps the profile record and, in _detailsToken, the token it was stored
 * under. Each overlay has an open flag that changes when its animation starts, and the handler at
 * the end deactivates the node only if the flag still says closed. A sign-out by the user, a
 * session the backend no longer knows and a completed deletion all end in SignOut.
 */
#include "app/accounts/AccountsManager.h"

#include "app/accounts/AccountDetailsManager.h"
#include "app/accounts/AccountOverlay.h"
#include "app/accounts/AccountRules.h"
#include "app/accounts/AppleSignInManager.h"
#include "app/accounts/ChangePasswordManager.h"
#include "app/accounts/FacebookLoginManager.h"
#include "app/accounts/ForgotPasswordManager.h"
#include "app/accounts/SignInManager.h"
#include "app/accounts/SignUpManager.h"
#include "app/net/UrlEncode.h"
#include "app/net/VeltoWebRequest.h"
#include "app/platform/Util.h"
#include "app/shell/AppSettings.h"
#include "app/shell/PageManager.h"
#include "engine/platform/Json.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

// A node the layout leaves unset is skipped, so prompts and overlays are optional.
void SetActiveIfAny(const Ref<Node>& node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace

void AccountsManager::Awake() {
    // The first manager to wake stays the shared instance. OnDestroy clears the pointer only for
    // that one, so the end of a duplicate does not take the instance away.
    if (!_instance) _instance = this;
}

void AccountsManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// ---- overlays ------------------------------------------------------------------------------------------------

void AccountsManager::DisplaySignInPage(bool state) {
    // Set before the animation starts, because OnSignInTweenComplete reads it to decide whether
    // the node may be deactivated.
    _isSignInPageOpen = state;
    if (state)
        AccountOverlay::Open(_signInPage.get());
    else
        AccountOverlay::Close(_signInPage.get(), "OnSignInTweenComplete", GetNode());
}

void AccountsManager::DisplaySignUpPage(bool state) {
    _isSignUpPageOpen = state;
    // Once the sign-up overlay covers the screen the sign-in overlay below it goes.
    if (state)
        AccountOverlay::Open(_signUpPage.get(), "OnSignInTweenComplete", GetNode());
    else
        AccountOverlay::Close(_signUpPage.get(), "OnSignUpTweenComplete", GetNode());
}

// While the closing runs, the node is still active but the flag is already false, so the two
// disagree and a request to open passes. Only when both already match the requested state does
// nothing happen.
void AccountsManager::DisplayAccountDetailsPage(bool state) {
    // Reopening while the closing animation still runs must open it again.
    if (!_accountDetailsPage || (_accountDetailsPage->ActiveSelf() == state && _isAccountDetailsPageOpen == state))
        return;
    _isAccountDetailsPageOpen = state;
    if (state)
        AccountOverlay::Open(_accountDetailsPage.get());
    else
        AccountOverlay::Close(_accountDetailsPage.get(), "OnAccountDetailsTweenComplete", GetNode());
}

void AccountsManager::DisplayForgotPasswordPage(bool state) {
    if (!_forgotPasswordPage || (_forgotPasswordPage->ActiveSelf() == state && _isForgotPasswordPageOpen == state))
        return;
    _isForgotPasswordPageOpen = state;
    if (state) {
        AccountOverlay::Open(_forgotPasswordPage.get());
        return;
    }
    // A success prompt still open on the form is closed along with the page rather than left
    // standing.
    if (auto* form = _forgotPasswordPage->GetComponent<ForgotPasswordManager>(); form && form->IsPromptOpen())
        form->DisplaySuccessPrompt(false);
    AccountOverlay::Close(_forgotPasswordPage.get(), "OnForgotPasswordTweenComplete", GetNode());
}

void AccountsManager::DisplayChangePasswordPage(bool state) {
    if (!_changePasswordPage || (_changePasswordPage->ActiveSelf() == state && _isChangePasswordPageOpen == state))
        return;
    _isChangePasswordPageOpen = state;
    if (state) {
        AccountOverlay::Open(_changePasswordPage.get());
        return;
    }
    // The prompt goes before its page, as in DisplayForgotPasswordPage.
    if (auto* form = _changePasswordPage->GetComponent<ChangePasswordManager>(); form && form->IsPromptOpen())
        form->DisplaySuccessPrompt(false);
    AccountOverlay::Close(_changePasswordPage.get(), "OnChangePasswordTweenComplete", GetNode());
}

// An overlay opened again before its closing ended stays.
void AccountsManager::OnSignInTweenComplete() {
    if (!_isSignInPageOpen) SetActiveIfAny(_signInPage, false);
}
void AccountsManager::OnSignUpTweenComplete() {
    if (!_isSignUpPageOpen) SetActiveIfAny(_signUpPage, false);
}
void AccountsManager::OnAccountDetailsTweenComplete() {
    if (!_isAccountDetailsPageOpen) SetActiveIfAny(_accountDetailsPage, false);
}
void AccountsManager::OnForgotPasswordTweenComplete() {
    if (!_isForgotPasswordPageOpen) SetActiveIfAny(_forgotPasswordPage, false);
}
void AccountsManager::OnChangePasswordTweenComplete() {
    if (!_isChangePasswordPageOpen) SetActiveIfAny(_changePasswordPage, false);
}

void AccountsManager::GoToSignInPage() {
    // The menu lies above the overlays, so it has to close for the page opened next to be seen.
    if (PageManager* navigator = PageManager::Instance()) navigator->OnTapMenu(false);
    if (Util::GetAccountLogState() != 0)
        DisplayAccountDetailsPage(true);
    else
        DisplaySignInPage(true);
    // Either page may still be open from an earlier step; closing it leaves the chosen one alone
    // on the screen.
    if (_isForgotPasswordPageOpen) DisplayForgotPasswordPage(false);
    if (_isSignUpPageOpen) DisplaySignUpPage(false);
}

// The form sits on the overlay node itself, so the result is null without an overlay or without
// the component, and callers have to check it.
SignInManager* AccountsManager::SignInForm() const {
    return _signInPage ? _signInPage->GetComponent<SignInManager>() : nullptr;
}

SignUpManager* AccountsManager::SignUpForm() const {
    return _signUpPage ? _signUpPage->GetComponent<SignUpManager>() : nullptr;
}

// ---- session -------------------------------------------------------------------------------------------------

void AccountsManager::AutoSignIn(const std::string& username, const std::string& password, SignInOrigin origin) {
    SignInManager* form = SignInForm();
    if (!form) {
        Log::Warning("Accounts: the layout has no sign-in overlay");
        return;
    }
    // The form's routines need an active node, yet a sign-in the user did not start should not
    // show. The node is therefore activated flat, and _isSignInPageOpen stays as it was.
    AccountOverlay::ActivateCollapsed(_signInPage.get());
    form->SignIn(username, password, origin);
}

void AccountsManager::SignOut() {
    _shouldDisplayLoginPrompt = true;
    // Read before it is cleared, because the logout request below still has to name the session.
    const std::string token = Util::CurrentTokenId();
    Util::SetCurrentTokenId("");
    Util::SetAccountLogState(0);
    // Comes after the log state is set to 0, since it reads that state to choose the signed-out
    // layout and text.
    UpdateMenuOverlay();
    DisplayAccountDetailsPage(false);
    const int gender = _currentAccountDetailsInfo._gender;
    _currentAccountDetailsInfo = AccountDetailsInfo{};
    _currentAccountDetailsInfo._gender = gender;
    // With no token noted, AccountDetailsLoaded answers false until a new record is stored.
    _detailsToken.clear();
    // The local session is already over at this point and the answer is ignored, so signing out
    // also works without a connection.
    SendIgnoringAnswer(AppSettings::Expand(_logoutUrl) + "token=" + UrlEncode(token));
    if (auto* facebook = Platform::Find<Facebook>()) facebook->LogOut();
}

// For messages whose outcome changes nothing here. If neither the request service nor an HTTP
// service is found, nothing is sent.
void AccountsManager::SendIgnoringAnswer(const std::string& url) {
    if (VeltoWebRequest* service = VeltoWebRequest::Instance())
        service->Request(url, [](const std::string&) {});
    else if (auto* http = Platform::Find<Http>())
        http->GetText(url, [](HttpResponse) {});
}

// Reports option 1 on gaining focus and 0 on losing it. It does not look at the log state, so
// after SignOut the message goes out with an empty token.
void AccountsManager::OnApplicationFocus(bool focused) {
    SendIgnoringAnswer(AppSettings::Expand(_isOnlineUrl) + (focused ? "option=1&token=" : "option=0&token=") +
                       UrlEncode(Util::CurrentTokenId()));
}

void AccountsManager::SetMenuBodyTop(float top) {
    if (!_entries) return;
    RectTransform& rect = _entries->Transform();
    rect.SetAnchorMax({1, top});
    // The bottom anchor keeps its height, so only the top edge moves between the two menu layouts.
    rect.SetAnchorMin({0, rect.AnchorMin().y});
}

void AccountsManager::UpdateMenuOverlay() {
    if (Util::GetAccountLogState() != 0) {
        SetMenuBodyTop(_signedInMenuBodyTop);
        // A name already held shows at once and is replaced when the request below is answered;
        // without one the label keeps its text until then.
        if (!_currentAccountDetailsInfo._fName.empty()) ShowProfileName(_currentAccountDetailsInfo._fName);
        GetCurrentAccountDetails();
    } else {
        SetMenuBodyTop(_signedOutMenuBodyTop);
        if (_profileName) _profileName->SetText(LOGIN_TEXT);
    }
}

// ---- profile -------------------------------------------------------------------------------------------------

void AccountsManager::GetCurrentAccountDetails() {
    if (Util::GetAccountLogState() == 0) return;
    if (!IsActiveAndEnabled()) return;
    // The token goes into the URL and, separately, to the routine, which compares it later to see
    // whether the answer still belongs to the current session.
    const std::string token = Util::CurrentTokenId();
    StartRoutine(_GetCurrentAccountDetails(AppSettings::Expand(_accountDetailsUrl) + "token=" + UrlEncode(token), token),
                 "_GetCurrentAccountDetails");
}

// Both strings are taken by value: the coroutine is suspended at the await, and references to the
// caller's temporaries would dangle by the time it resumes.
Routine AccountsManager::_GetCurrentAccountDetails(std::string url, std::string token) {
    const HttpResponse response = co_await Platform::Http().GetText(url);
    // A failed load leaves the session and the earlier record untouched.
    if (!response.Ok()) {
        Log::Info("Accounts: the account details did not load: " + response.error);
        co_return;
    }
    // An answer about a session that ended or was replaced meanwhile says nothing about the current one.
    if (Util::GetAccountLogState() == 0 || Util::CurrentTokenId() != token) co_return;
    OnAccountDetailsDownloaded(response.body);
}

void AccountsManager::OnAccountDetailsDownloaded(const std::string& text) {
    const JsonNode users = Json::Parse(text)["User"];
    if (!users.IsArray()) {
        // An error page or a hiccup of the script is no proof that the session ended.
        Log::Info("Accounts: the account details answer is no account document");
        return;
    }
    // A proper but empty list is taken as the end of the session: {"User":[]} shows the prompt and
    // signs out, whereas a document without the list has changed nothing above.
    if (users.Count() == 0) {
        SetActiveIfAny(_multiLoginPrompt, true);
        SignOut();
        return;
    }
    SetCurrentAccountDetailsInfo(AccountDetailsInfo::FromJson(users[0]));
}

// Takes a downloaded record as well as one AccountDetailsManager has just saved, so the name in
// the menu and an open overlay follow in both cases.
void AccountsManager::SetCurrentAccountDetailsInfo(const AccountDetailsInfo& info) {
    _currentAccountDetailsInfo = info;
    // Ties the record to the present session, for the comparison in AccountDetailsLoaded.
    _detailsToken = Util::CurrentTokenId();
    ShowProfileName(info._fName);
    // The overlay may have opened before the first answer (a slow backend).
    if (_accountDetailsPage && _accountDetailsPage->ActiveInHierarchy())
        if (auto* form = _accountDetailsPage->GetComponent<AccountDetailsManager>()) form->OnRecordChanged();
}

void AccountsManager::ShowProfileName(const std::string& firstName) {
    // The log state is checked so that a name cannot replace the login text of a signed-out menu.
    if (_profileName && Util::GetAccountLogState() != 0) _profileName->SetText(firstName);
}

bool AccountsManager::AccountDetailsLoaded() const {
    // A record loaded for an earlier session says nothing about this one.
    return Util::GetAccountLogState() != 0 && !_detailsToken.empty() && _detailsToken == Util::CurrentTokenId();
}

// ---- deletion ------------------------------------------------------------------------------------------------

void AccountsManager::ShowDeleteAccountPermissionPrompt() { SetActiveIfAny(_deleteAccountPermission, true); }

void AccountsManager::HideDeleteAccountPermissionPrompt() { SetActiveIfAny(_deleteAccountPermission, false); }

void AccountsManager::DeleteAccount() {
    HideDeleteAccountPermissionPrompt();
    // A second confirmation while the request runs only hides the prompt.
    // OnDeleteAccountTextDownloaded clears the flag on success and failure alike, so a later
    // attempt is possible.
    if (_isDeleting) return;
    _isDeleting = true;
    const std::string url = AppSettings::Expand(_deleteAccountUrl) + "username=" + UrlEncode(Util::CurrentUsername()) +
                            "&token=" + UrlEncode(Util::CurrentTokenId());
    Ref<AccountsManager> self = this;
    auto done = [self](const std::string& text) {
        if (self) self->OnDeleteAccountTextDownloaded(text);
    };
    if (VeltoWebRequest* service = VeltoWebRequest::Instance())
        service->Request(url, done);
    else
        Platform::Http().GetText(url, [done](HttpResponse r) {
            // The prefix marks the error as a failure; without it IsDeletionSuccess could take an
            // ordinary error text for a completed deletion.
            done(r.Ok() ? r.body : std::string(VeltoWebRequest::FAILURE_PREFIX) + r.error);
        });
}

void AccountsManager::OnDeleteAccountTextDownloaded(const std::string& text) {
    _isDeleting = false;
    if (!AccountRules::IsDeletionSuccess(text)) {
        if (VeltoWebRequest::IsFailure(text)) Log::Info("Accounts: the deletion request failed: " + text);
        // The session is left as it is, so the user stays signed in and can try again.
        DeleteAccountPrompt(DELETION_FAILED);
        return;
    }
    // The token belongs to an account that is gone, so the session ends before the result is
    // shown.
    SignOut();
    DeleteAccountPrompt(DELETION_DONE);
}

void AccountsManager::DeleteAccountPrompt(const std::string& message) {
    if (_deleteAccountText) _deleteAccountText->SetText(message);
    SetActiveIfAny(_deleteAccountPrompt, true);
}

// ---- social sign-up ------------------------------------------------------------------------------------------

void AccountsManager::SignUpWithFacebook() {
    SignUpManager* form = SignUpForm();
    // Without the sign-up form or the Facebook manager the call quietly does nothing.
    if (!form || !_fbLoginManager) return;
    const FacebookLoginManager& fb = *_fbLoginManager;
    form->CreateAccountWithFacebook(fb.FirstName(), fb.LastName(), fb.Username(), fb.Email(), fb.Password(), true);
}

void AccountsManager::SignUpWithApple() {
    SignUpManager* form = SignUpForm();
    AppleSignInManager* apple = AppleSignInManager::Instance();
    if (!form || !apple) return;
    // The values are read from the Apple manager's fields at this moment, so they must be filled
    // in before this method is called.
    form->CreateAccountWithApple(apple->firstName, apple->lastName, apple->username, apple->email, apple->password, true);
}

void AccountsManager::DisplayOnSignUpFailedPrompt() { SetActiveIfAny(_failedToCreateAccountPrompt, true); }

void AccountsManager::AuthenticateWithApple() {
    if (AppleSignInManager* apple = AppleSignInManager::Instance())
        apple->AuthenticateWithApple();
    else
        Log::Info("Accounts: Sign in with Apple is not set up");
}

}  // namespace velto
