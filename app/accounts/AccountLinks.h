#pragma once
// The controls of the account overlays that open, close or start something elsewhere: an overlay's layout
// cannot name objects outside its own file, so its buttons reach the account manager through this.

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
    void FacebookLogin();
    void AppleLogin();

private:
    VELTO_COMPONENT(AccountLinks, Component,
                    METHODS(OpenSignIn, CloseSignIn, OpenSignUp, CloseSignUp, CloseAccountDetails, OpenForgotPassword,
                            CloseForgotPassword, OpenChangePassword, CloseChangePassword, SignOut, AskToDeleteAccount,
                            FacebookLogin, AppleLogin));
};

}  // namespace velto
