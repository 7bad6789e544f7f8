#pragma once
// The controls of the account overlays and prompts that open, close or start something elsewhere: their
// layouts cannot name objects outside their own files, so their buttons reach the account manager through this.

#include "engine/core/Core.h"

namespace velto {

class AccountLinks final : public Component {
public:
    void OpenSignIn();
    void CloseSignIn();
    void OpenSignUp();
    void CloseSignUp();
    void CloseAccountDetails();
    void OpenForgotPassword();
    void CloseForgotPassword();
    void OpenChangePassword();
    void CloseChangePassword();
    void SignOut();
    void AskToDeleteAccount();
    void DeleteAccount();
    void FacebookLogin();
    void AppleLogin();

private:
    VELTO_COMPONENT(AccountLinks, Component,
                    METHODS(OpenSignIn, CloseSignIn, OpenSignUp, CloseSignUp, CloseAccountDetails, OpenForgotPassword,
                            CloseForgotPassword, OpenChangePassword, CloseChangePassword, SignOut, AskToDeleteAccount, DeleteAccount,
                            FacebookLogin, AppleLogin));
};

}  // namespace velto
