#pragma once
// The Sign in with Apple client kit as the app uses it. The service says whether the platform has Sign in with
// Apple and makes the client; the client logs in with an Apple ID (or quickly, with an authorisation the user
// already gave) and hands its answers over only when the app pumps it (`Update`, once per frame), on the
// main thread and never inside the call that asked.
//
// As with Apple's service, the name and the e-mail come only with a user's first authorisation of the app;
// later ones carry the user identifier alone.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velto {

enum class AppleCredentialKind { AppleId, Other };

struct ApplePersonName {
    std::string givenName;
    std::string familyName;
};

struct AppleCredential {
    AppleCredentialKind kind = AppleCredentialKind::AppleId;
    std::string user;                         // the stable user identifier
    std::optional<ApplePersonName> fullName;  // only at the first authorisation, when asked for
    std::string email;                        // empty unless first authorisation and asked for
};

// The codes of Apple's authorisation errors.
enum class AppleAuthorizationErrorCode {
    Unknown = 1000,
    Canceled = 1001,
    InvalidResponse = 1002,
    NotHandled = 1003,
    Failed = 1004
};

struct AppleSignInError {
    AppleAuthorizationErrorCode code = AppleAuthorizationErrorCode::Unknown;
    std::string description;

    int Code() const { return static_cast<int>(code); }
};

struct AppleLoginArgs {
    bool fullName = false;  // ask for the user's name
    bool email = false;     // ask for the user's e-mail
    std::string nonce;
    std::string state;
};

struct AppleQuickLoginArgs {
    std::string nonce;
    std::string state;
};

class AppleSignInClient {
public:
    using SuccessCallback = std::function<void(AppleCredential)>;
    using ErrorCallback = std::function<void(AppleSignInError)>;

    virtual ~AppleSignInClient() = default;

    // Runs the answers that arrived since the last call.
    virtual void Update() = 0;
    virtual void LoginWithAppleId(const AppleLoginArgs& args, SuccessCallback success, ErrorCallback error) = 0;
    virtual void QuickLogin(const AppleQuickLoginArgs& args, SuccessCallback success, ErrorCallback error) = 0;
};

class AppleSignIn {
public:
    virtual ~AppleSignIn() = default;

    // Only iPhones have Sign in with Apple here.
    static bool IsCurrentPlatformSupported();
    // A new client, or null where the platform does not support Sign in with Apple.
    std::unique_ptr<AppleSignInClient> CreateClient();

protected:
    virtual std::unique_ptr<AppleSignInClient> MakeClient() = 0;
};

}  // namespace velto
