/*
 * Connects two sign-in kits to two status texts, one for Facebook and one for Apple. Start looks
 * up each kit and reports whether it is there, so the scene still works when one is missing. A
 * Facebook login runs in steps, from login to Graph request to profile text, each started by the
 * answer to the one before. Both Apple logins share one client and the same two handlers.
 */
#include "host/demo/SocialDemo.h"

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace velto {

namespace {

// Takes the string by value so that it can be moved into the text; an unset text is skipped.
void ShowStatus(const Ref<Text>& text, std::string status) {
    if (text) text->SetText(std::move(status));
}

}  // namespace

void SocialDemo::Start() {
    if (auto* facebook = Platform::Find<Facebook>()) {
        // Start's callbacks can arrive after a scene change, so they hold a Ref and check it
        // before touching the component.
        Ref<SocialDemo> self = this;
        // Facebook's screens cover the app while they show; the app's clock stands still meanwhile.
        facebook->Init(
            [self] {
                if (!self) return;
                const bool ready = Platform::Facebook().IsInitialized();
                // The callback's arrival alone does not prove success, so ActivateApp is called
                // only once IsInitialized says yes.
                if (ready) Platform::Facebook().ActivateApp();
                ShowStatus(self->_facebookStatus, ready ? "Facebook is ready." : "Facebook did not initialise.");
            },
            [](bool appShown) { Time::SetTimeScale(appShown ? 1.0f : 0.0f); });
    } else {
        ShowStatus(_facebookStatus, "No Facebook kit installed.");
    }
    // _appleClient stays null without the kit, and that null is what Update and both Apple logins
    // test.
    if (auto* apple = Platform::Find<AppleSignIn>()) _appleClient = apple->CreateClient();
    ShowStatus(_appleStatus,
               _appleClient ? "Sign in with Apple is ready." : "Sign in with Apple is not available on this platform.");
}

void SocialDemo::Update() {
    // The client is driven from here, once a frame, for as long as it exists.
    if (_appleClient) _appleClient->Update();
}

void SocialDemo::OnDestroy() { _appleClient.reset(); }

void SocialDemo::LogInWithFacebook() {
    // Platform::Facebook() is used below without a null check, so the kit's presence is tested
    // first.
    if (!Platform::Has<Facebook>()) return;
    ShowStatus(_facebookStatus, "Logging in with Facebook...");
    Ref<SocialDemo> self = this;
    Platform::Facebook().LogInWithReadPermissions({"public_profile", "email"}, [self](FacebookLoginResult result) {
        if (self) self->OnFacebookLogin(result);
    });
}

void SocialDemo::OnFacebookLogin(const FacebookLoginResult& result) {
    // Cancelled and Error end the flow with their own message; only LoggedIn goes on to the Graph
    // request.
    switch (result.outcome) {
        case FacebookLoginResult::Outcome::Cancelled:
            return ShowStatus(_facebookStatus, "Facebook login cancelled.");
        case FacebookLoginResult::Outcome::Error:
            return ShowStatus(_facebookStatus, "Facebook login failed: " + result.error);
        case FacebookLoginResult::Outcome::LoggedIn:
            break;
    }
    ShowStatus(_facebookStatus, "Logged in. Asking the Graph...");
    Ref<SocialDemo> self = this;
    Platform::Facebook().GraphRequest(PROFILE_QUERY, [self](FacebookGraphResult profile) {
        if (self) self->OnFacebookProfile(profile);
    });
}

void SocialDemo::OnFacebookProfile(const FacebookGraphResult& result) {
    if (!result.Ok()) return ShowStatus(_facebookStatus, "Graph request failed: " + result.Error());
    std::string text = "Facebook profile\nid: " + result.Text("id") + "\nfirst_name: " + result.Text("first_name") +
                       "\nlast_name: " + result.Text("last_name") + "\nemail: ";
    // The e-mail can be absent even after a good login, since a person may decline that
    // permission, so the key is tested first.
    text += result.HasKey("email") ? result.Text("email") : "(none)";
    ShowStatus(_facebookStatus, text);
}

void SocialDemo::LogOutOfFacebook() {
    if (!Platform::Has<Facebook>()) return;
    // Only the Facebook session ends here; the Apple client and its status are untouched.
    Platform::Facebook().LogOut();
    ShowStatus(_facebookStatus, "Logged out of Facebook.");
}

void SocialDemo::SignInWithApple() {
    if (!_appleClient) return;
    ShowStatus(_appleStatus, "Signing in with Apple...");
    Ref<SocialDemo> self = this;
    // The answer comes through exactly one of two handlers given here, each guarded by the same
    // Ref.
    _appleClient->LoginWithAppleId(
        AppleLoginArgs{.fullName = true, .email = true},
        [self](AppleCredential credential) {
            if (self) self->OnAppleCredential(credential);
        },
        [self](AppleSignInError error) {
            if (self) self->OnAppleError(error);
        });
}

void SocialDemo::QuickLoginWithApple() {
    if (!_appleClient) return;
    ShowStatus(_appleStatus, "Quick login with Apple...");
    Ref<SocialDemo> self = this;
    // Passes default arguments, without the name and e-mail requests of the full login, so the
    // credential text may show "(none)" for both.
    _appleClient->QuickLogin(
        AppleQuickLoginArgs{},
        [self](AppleCredential credential) {
            if (self) self->OnAppleCredential(credential);
        },
        [self](AppleSignInError error) {
            if (self) self->OnAppleError(error);
        });
}

void SocialDemo::OnAppleCredential(const AppleCredential& credential) {
    // Other kinds of credential are turned away before the user, name and e-mail fields are read.
    if (credential.kind != AppleCredentialKind::AppleId) return ShowStatus(_appleStatus, "Not an Apple ID credential.");
    std::string text = "Apple ID credential\nuser: " + credential.user + "\nname: ";
    // fullName is optional and has to be tested before it is dereferenced.
    text += credential.fullName ? credential.fullName->givenName + " " + credential.fullName->familyName : "(none)";
    text += "\nemail: " + (credential.email.empty() ? std::string("(none)") : credential.email);
    ShowStatus(_appleStatus, text);
}

void SocialDemo::OnAppleError(const AppleSignInError& error) {
    // A cancel changes only the wording; the numeric code and the description are shown either
    // way.
    const bool cancelled = error.code == AppleAuthorizationErrorCode::Canceled;
    ShowStatus(_appleStatus, std::string(cancelled ? "Sign in with Apple cancelled" : "Sign in with Apple failed") +
                                 " (" + std::to_string(error.Code()) + "): " + error.description);
}

}  // namespace velto
