#pragma once
// Sign in with Apple for tests and flows: records what the app asked and answers from a script. Answers wait
// in the client until the app pumps it with Update, as the real kit's do.
//
//     Platform::SetKind(PlatformKind::IPhone);
//     TestPlatform::AppleSignIn().ScriptLogin(AppleCredential{.user = "001.abc", .email = "ana@example.com"});
//     TestPlatform::AppleSignIn().ScriptLogin(AppleSignInError{AppleAuthorizationErrorCode::Canceled, "canceled"});

#include <memory>
#include <variant>
#include <vector>

#include "engine/platform/AppleSignIn.h"

namespace velto {

class TestAppleSignIn final : public AppleSignIn {
public:
    using Outcome = std::variant<AppleCredential, AppleSignInError>;

    TestAppleSignIn();

    // ---- script: every later login (or quick login) answers so
    void ScriptLogin(Outcome outcome);
    void ScriptQuickLogin(Outcome outcome);

    // ---- record
    const std::vector<AppleLoginArgs>& Logins() const;
    const std::vector<AppleQuickLoginArgs>& QuickLogins() const;
    int ClientsCreated() const;
    // Answers that wait for a client's Update.
    int Pending() const;

    struct State;  // shared with the clients, so either may go first

protected:
    std::unique_ptr<AppleSignInClient> MakeClient() override;

private:
    std::shared_ptr<State> _state;
};

}  // namespace velto
