/*
 * Forwards each button press to the scene's AccountsManager, or to the Facebook login manager for
 * that one login, and logs a warning when the receiver is missing. The receiver is looked up at
 * every press, so no pointer is kept here that could go stale when a scene is replaced. Open and
 * close differ only in the flag they pass; the animation and the open state stay with the manager.
 */
#include "app/accounts/AccountLinks.h"

#include "app/accounts/AccountsManager.h"
#include "app/accounts/FacebookLoginManager.h"
#include "app/shell/PageManager.h"
#include "app/shell/SceneQueries.h"

namespace velto {

namespace {

// Hands the manager over by reference, so the calls below need no null check of their own.
template <class Call>
void WithAccounts(Call call) {
    if (AccountsManager* accounts = AccountsManager::Instance())
        call(*accounts);
    else
        Log::Warning("AccountLinks: no account manager in the scene");
}

}  // namespace

void AccountLinks::OpenSignIn() {
    // From a prompt over the open menu: the overlay lies below the menu, so the menu goes first.
    if (PageManager* navigator = PageManager::Instance(); navigator && navigator->IsMenuOpen()) navigator->OnTapMenu(false);
    WithAccounts([](AccountsManager& a) { a.DisplaySignInPage(true); });
}
void AccountLinks::CloseSignIn() { WithAccounts([](AccountsManager& a) { a.DisplaySignInPage(false); }); }
void AccountLinks::OpenSignUp() { WithAccounts([](AccountsManager& a) { a.DisplaySignUpPage(true); }); }
void AccountLinks::CloseSignUp() { WithAccounts([](AccountsManager& a) { a.DisplaySignUpPage(false); }); }
void AccountLinks::CloseAccountDetails() { WithAccounts([](AccountsManager& a) { a.DisplayAccountDetailsPage(false); }); }
void AccountLinks::OpenForgotPassword() { WithAccounts([](AccountsManager& a) { a.DisplayForgotPasswordPage(true); }); }
void AccountLinks::CloseForgotPassword() { WithAccounts([](AccountsManager& a) { a.DisplayForgotPasswordPage(false); }); }
void AccountLinks::OpenChangePassword() { WithAccounts([](AccountsManager& a) { a.DisplayChangePasswordPage(true); }); }
void AccountLinks::CloseChangePassword() { WithAccounts([](AccountsManager& a) { a.DisplayChangePasswordPage(false); }); }
void AccountLinks::SignOut() { WithAccounts([](AccountsManager& a) { a.SignOut(); }); }
// Only shows the prompt; no request goes out until DeleteAccount is called.
void AccountLinks::AskToDeleteAccount() { WithAccounts([](AccountsManager& a) { a.ShowDeleteAccountPermissionPrompt(); }); }
void AccountLinks::DeleteAccount() { WithAccounts([](AccountsManager& a) { a.DeleteAccount(); }); }
void AccountLinks::AppleLogin() { WithAccounts([](AccountsManager& a) { a.AuthenticateWithApple(); }); }

// This login does not pass through AccountsManager, so it has its own lookup and its own warning.
void AccountLinks::FacebookLogin() {
    if (auto* facebook = FindInScene<FacebookLoginManager>())
        facebook->FBLogin();
    else
        Log::Warning("AccountLinks: no Facebook login manager in the scene");
}

}  // namespace velto
