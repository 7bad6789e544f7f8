#pragma once
// The social sign-in kits at work: log in with Facebook and show the Graph fields that came back, sign in with
// Apple and show the credential (name and e-mail only at a user's first authorisation), as received.

#include <memory>

#include "engine/core/Core.h"
#include "engine/platform/AppleSignIn.h"
#include "engine/platform/Facebook.h"
#include "engine/ui/Text.h"

namespace velto {

class SocialDemo final : public Component {
public:
    static constexpr const char* PROFILE_QUERY = "/me?fields=id,email,first_name,last_name";

    void LogInWithFacebook();
    void LogOutOfFacebook();
    void SignInWithApple();
    void QuickLoginWithApple();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnFacebookLogin(const FacebookLoginResult& result);
    void OnFacebookProfile(const FacebookGraphResult& result);
    void OnAppleCredential(const AppleCredential& credential);
    void OnAppleError(const AppleSignInError& error);

    Ref<Text> _facebookStatus;  // layout
    Ref<Text> _appleStatus;     // layout
    std::unique_ptr<AppleSignInClient> _appleClient;

    VELTO_COMPONENT(SocialDemo, Component, FIELDS(_facebookStatus, _appleStatus),
                    METHODS(LogInWithFacebook, LogOutOfFacebook, SignInWithApple, QuickLoginWithApple));
};

}  // namespace velto
