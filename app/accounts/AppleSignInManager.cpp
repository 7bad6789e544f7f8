/*
 * Turns an Apple ID credential into a user name and password and passes them to the account
 * manager's AutoSignIn. Awake settles which instance survives and creates the client, which Update
 * then drives each frame. A login answer goes through GetAppleCredentials, which refreshes the
 * held values, and then LoginWithApple, which picks the user name. Without a client, both login
 * entry points return early.
 */
#include "app/accounts/AppleSignInManager.h"

#include "app/accounts/AccountsManager.h"
#include "engine/platform/Platform.h"

namespace velto {

void AppleSignInManager::Awake() {
    // A scene loaded again can bring a second copy; it removes its whole node and leaves before
    // creating a client, so the first instance and its held values stay in use.
    if (instance && instance != this) {
        Destroy(GetNode());
        return;
    }
    instance = this;
    DontDestroyOnLoad(GetNode());
    // The client stays null when the platform lacks support or no service is found; IsSupported
    // and the login methods read that null as "not available".
    if (AppleSignIn::IsCurrentPlatformSupported())
        if (auto* service = Platform::Find<AppleSignIn>()) _appleSignInClient = service->CreateClient();
}

void AppleSignInManager::OnDestroy() {
    // A duplicate destroyed by Awake ends here too; the comparison stops it from clearing the
    // pointer to the surviving instance.
    if (instance == this) instance = nullptr;
}

void AppleSignInManager::Update() {
    if (_appleSignInClient) _appleSignInClient->Update();
}

void AppleSignInManager::AuthenticateWithApple() {
    // Cleared before the availability check, so an attempt that ends right below has still
    // replaced an earlier Facebook one.
    if (AccountsManager* accounts = AccountsManager::Instance()) accounts->isSigningInWithFacebook = false;
    if (!_appleSignInClient) {
        Log::Info("Sign in with Apple is not available on this platform");
        return;
    }
    // The answer comes later, so the callback tests the captured Ref first and drops the
    // credential if the component is gone.
    Ref<AppleSignInManager> self = this;
    _appleSignInClient->LoginWithAppleId(
        {.fullName = true, .email = true},
        [self](AppleCredential credential) { if (self) self->GetAppleCredentials(credential); },
        [](AppleSignInError error) {
            Log::Warning("Sign in with Apple failed " + std::to_string(error.Code()) + " " + error.description);
        });
}

void AppleSignInManager::AttemptQuickLogin() {
    if (!_appleSignInClient) return;
    Ref<AppleSignInManager> self = this;
    _appleSignInClient->QuickLogin(
        {},
        [self](AppleCredential credential) {
            // Only an Apple ID credential names a user; anything else would sign in with stale values.
            if (!self || credential.kind != AppleCredentialKind::AppleId) return;
            // Must run before the new identifier is stored, since it compares against the old one.
            if (credential.user != self->appleID) self->firstName = self->lastName = {};
            self->appleID = credential.user;
            if (credential.fullName) {
                self->firstName = credential.fullName->givenName;
                self->lastName = credential.fullName->familyName;
            }
            self->email = credential.email;
            self->password = self->appleID;
            self->LoginWithApple();
        },
        [](AppleSignInError error) {
            Log::Warning("Quick Login Failed " + std::to_string(error.Code()) + " " + error.description);
        });
}

void AppleSignInManager::GetAppleCredentials(const AppleCredential& receivedCredential) {
    if (receivedCredential.kind != AppleCredentialKind::AppleId) return;
    // The identifier serves as password and as fall-back user name, so an empty one is turned away
    // before any held value changes.
    if (receivedCredential.user.empty()) return;
    // Apple sends the name and e-mail only once per user; what is held is kept for that user alone.
    if (receivedCredential.user != appleID) firstName = lastName = email = password = username = {};
    appleID = receivedCredential.user;
    if (receivedCredential.fullName) {
        firstName = receivedCredential.fullName->givenName;
        lastName = receivedCredential.fullName->familyName;
    }
    if (!receivedCredential.email.empty()) email = receivedCredential.email;
    password = appleID;
    LoginWithApple();
}

void AppleSignInManager::LoginWithApple() {
    if (appleID.empty()) return;
    // Worked out anew on each call: identifier 001.ab without an e-mail gives 001.ab as user name
    // as well as password.
    username = email.empty() ? appleID : email;
    if (AccountsManager* accounts = AccountsManager::Instance())
        accounts->AutoSignIn(username, password, SignInOrigin::Apple);
}

}  // namespace velto
