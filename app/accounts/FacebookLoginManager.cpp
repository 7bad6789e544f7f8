/*
 * Runs the Facebook sign-in as a chain of callbacks that ends in the account manager's AutoSignIn.
 * Start initialises the SDK if needed and reports the app's activation; FBLogin asks for
 * permissions, AuthCallback checks the outcome, DealWithFBMenus requests the profile, and
 * GetUserProfileCallback stores it and signs in. Any step that fails logs a line or returns, and
 * the chain stops there.
 */
#include "app/accounts/FacebookLoginManager.h"

#include "app/accounts/AccountsManager.h"
#include "engine/platform/Platform.h"

namespace velto {

void FacebookLoginManager::Start() {
    Facebook* facebook = Platform::Find<Facebook>();
    if (!facebook) return;
    // The SDK can already be initialised when this component starts, for example after a scene
    // reload; activation is then reported without a second Init.
    if (facebook->IsInitialized()) {
        ReportActivation();
        return;
    }
    Ref<FacebookLoginManager> self = this;
    // The second callback sets the time scale to 0 while the app is hidden and to 1 when it shows
    // again. It captures nothing, so it does not depend on this component still existing.
    facebook->Init([self] { if (self) self->InitCallback(); },
                   [](bool appShown) { Time::SetTimeScale(appShown ? 1.0f : 0.0f); });
}

void FacebookLoginManager::InitCallback() {
    Facebook* facebook = Platform::Find<Facebook>();
    // The callback also arrives when initialisation failed, so the state is asked for again here.
    if (!facebook || !facebook->IsInitialized()) {
        Log::Warning("Failed to Initialize the Facebook SDK");
        return;
    }
    ReportActivation();
}

void FacebookLoginManager::ReportActivation() {
    // Yields a reference with no null to test, so callers must have found the service first, as
    // Start and InitCallback do.
    Facebook& facebook = Platform::Facebook();
    facebook.ActivateApp();
    Ref<FacebookLoginManager> self = this;
    facebook.FetchDeferredAppLinkData([self](FacebookAppLinkResult r) { if (self) self->DeepLinkCallback(r); });
}

void FacebookLoginManager::DeepLinkCallback(const FacebookAppLinkResult&) {}  // the link is not used

void FacebookLoginManager::FBLogin() {
    // Marks the attempt, not its result: it is set before the platform check, and a cancelled
    // login leaves it set.
    if (AccountsManager* accounts = AccountsManager::Instance()) accounts->isSigningInWithFacebook = true;
    Facebook* facebook = Platform::Find<Facebook>();
    if (!facebook) {
        Log::Info("Facebook Login is not available on this platform");
        return;
    }
    Ref<FacebookLoginManager> self = this;
    facebook->LogInWithReadPermissions({"public_profile", "email"},
                                       [self](FacebookLoginResult r) { if (self) self->AuthCallback(r); });
}

void FacebookLoginManager::AuthCallback(const FacebookLoginResult& result) {
    Facebook* facebook = Platform::Find<Facebook>();
    // A cancel after an earlier login leaves that session logged in; it must not sign anyone in.
    if (result.outcome != FacebookLoginResult::Outcome::LoggedIn || !facebook || !facebook->IsLoggedIn()) {
        Log::Info("User cancelled login");
        return;
    }
    DealWithFBMenus(true);
}

void FacebookLoginManager::DealWithFBMenus(bool isLoggedIn) {
    if (!isLoggedIn) return;
    Ref<FacebookLoginManager> self = this;
    Platform::Facebook().GraphRequest(PROFILE_QUERY,
                                      [self](FacebookGraphResult r) { if (self) self->GetUserProfileCallback(r); });
}

std::string FacebookLoginManager::FixEmail(std::string email) {
    static constexpr std::string_view kEscapedAt = "\\u0040";
    for (size_t at = email.find(kEscapedAt); at != std::string::npos; at = email.find(kEscapedAt, at + 1))
        email.replace(at, kEscapedAt.size(), "@");
    return email;
}

void FacebookLoginManager::GetUserProfileCallback(const FacebookGraphResult& result) {
    if (!result.Ok()) {
        Log::Info("ErrorResult: " + result.Error());
        return;
    }
    const std::string id = result.Text("id");
    // Without an id there is no password and no fall-back user name, so the profile is dropped
    // before the held values change.
    if (id.empty()) {
        Log::Info("ErrorResult: the profile has no id");
        return;
    }
    // What is held belongs to the user it came from; another user must not inherit an e-mail.
    if (id != _userID) _firstName = _lastName = _email = _password = _username = {};
    _userID = id;
    _firstName = result.Text("first_name");
    _lastName = result.Text("last_name");
    // When the key is absent, the e-mail held for this same user stays, and so does the user name
    // built from it.
    if (result.HasKey("email")) _email = FixEmail(result.Text("email"));
    _password = _userID;
    _username = _email.empty() ? _userID : _email;
    if (AccountsManager* accounts = AccountsManager::Instance())
        accounts->AutoSignIn(_username, _password, SignInOrigin::Facebook);
}

}  // namespace velto
