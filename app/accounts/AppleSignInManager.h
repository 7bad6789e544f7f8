#pragma once
// Sign in with Apple, where the platform has it: the Apple credential's user identifier (and, at the first
// authorisation, the name and e-mail) become a league sign-in. One per process, kept across scene loads.
// Values held from an earlier authorisation are kept only for the same Apple user.

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/platform/AppleSignIn.h"

namespace velto {

class AppleSignInManager final : public Component {
public:
    static constexpr const char* AppleUserIdKey = "AppleUserId";

    static AppleSignInManager* Instance() { return instance; }

    // Bound to the Apple buttons (through the account manager).
    void AuthenticateWithApple();
    // Quick login with an authorisation the user already gave; no flow offers it yet.
    void AttemptQuickLogin();
    void GetAppleCredentials(const AppleCredential& receivedCredential);
    void LoginWithApple();

    bool IsSupported() const { return _appleSignInClient != nullptr; }

    std::string firstName, lastName, email, appleID, password, username;
    bool isSignedIn = false;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline AppleSignInManager* instance = nullptr;
    std::unique_ptr<AppleSignInClient> _appleSignInClient;

    VELTO_COMPONENT(AppleSignInManager, Component, METHODS(AuthenticateWithApple, AttemptQuickLogin));
};

}  // namespace velto
