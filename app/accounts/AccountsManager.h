#pragma once
// The navigator's account side in the "Main" scene: opens and closes the five account overlays, holds the
// signed-in user's profile record, signs in without the form (sign-up, Facebook, Apple), signs out, reports
// focus changes, keeps the menu's account block up to date and deletes the account. The navigator finds it
// as its `AccountHooks`, so Back and page changes close the overlays.
//
// Sections: overlays · session · profile · deletion · social sign-up

#include <string>

#include "app/accounts/AccountDetailsInfo.h"
#include "app/accounts/FacebookLoginManager.h"
#include "app/accounts/SignInOrigin.h"
#include "app/shell/PageHooks.h"
#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class SignInManager;
class SignUpManager;
class ChangePasswordManager;

class AccountsManager final : public Component, public AccountHooks, public AccountDetailsHooks {
public:
    static constexpr const char* INVALID_CREDENTIALS = "Invalid Username or Password.\nPlease try again.";
    static constexpr const char* LOGIN_TEXT = "LOGIN";
    static constexpr const char* DELETION_FAILED = "Account deletion failed. Please try again!";
    static constexpr const char* DELETION_DONE = "Account has been permanently deleted!";

    static AccountsManager* Instance() { return _instance; }

    // Whether a fresh sign-in shows the sign-in success prompt; true at the start of the process and after
    // every sign-out, false after a sign-up (its own prompt replaces it) and when the scanner opens.
    static bool ShouldDisplayLoginPrompt() { return _shouldDisplayLoginPrompt; }
    static void SetShouldDisplayLoginPrompt(bool value) { _shouldDisplayLoginPrompt = value; }

    // ---- Overlays
    bool IsSignInPageOpen() const override { return _isSignInPageOpen; }
    bool IsSignUpPageOpen() const override { return _isSignUpPageOpen; }
    bool IsAccountDetailsPageOpen() const override { return _isAccountDetailsPageOpen; }
    bool IsForgotPasswordPageOpen() const override { return _isForgotPasswordPageOpen; }
    bool IsChangePasswordPageOpen() const override { return _isChangePasswordPageOpen; }
    void DisplaySignInPage(bool state) override;
    void DisplaySignUpPage(bool state) override;
    void DisplayAccountDetailsPage(bool state) override;
    void DisplayForgotPasswordPage(bool state) override;
    void DisplayChangePasswordPage(bool state) override;
    void OnSignInTweenComplete();
    void OnSignUpTweenComplete();
    void OnAccountDetailsTweenComplete();
    void OnForgotPasswordTweenComplete();
    void OnChangePasswordTweenComplete();
    // The menu's account entry.
    void GoToSignInPage();

    // ---- Session
    // Signs in without the form, on the sign-in overlay (activated collapsed, so nothing of it shows).
    void AutoSignIn(const std::string& username, const std::string& password,
                    SignInOrigin origin = SignInOrigin::Form);
    void SignOut();
    void ForceReloginAccount() { SignOut(); }
    void UpdateMenuOverlay() override;
    void OnSignOutTextDownloaded(const std::string&) {}
    void OnFocusTextDownloaded(const std::string&) {}
    // Set by a Facebook attempt, cleared by an Apple one.
    bool isSigningInWithFacebook = false;

    // ---- Profile
    void GetCurrentAccountDetails() override;
    const AccountDetailsInfo& CurrentAccountDetailsInfo() const { return _currentAccountDetailsInfo; }

    // What the scanner entry reads of the profile.
    bool AccountDetailsLoaded() const override;
    std::string AccountFirstName() const override { return _currentAccountDetailsInfo._fName; }
    std::string AccountLastName() const override { return _currentAccountDetailsInfo._lName; }
    std::string AccountMobile() const override { return _currentAccountDetailsInfo._mobile; }
    void ShowLoginPromptOnNextSignIn(bool state) override { _shouldDisplayLoginPrompt = state; }
    void SetCurrentAccountDetailsInfo(const AccountDetailsInfo& info);
    void ShowProfileName(const std::string& firstName);

    // ---- Deletion
    void ShowDeleteAccountPermissionPrompt();
    void HideDeleteAccountPermissionPrompt();
    void DeleteAccount();
    void OnDeleteAccountTextDownloaded(const std::string& text);
    void DeleteAccountPrompt(const std::string& message);

    // ---- Social sign-up (after a refused social sign-in)
    void SignUpWithFacebook();
    void SignUpWithApple();
    void DisplayOnSignUpFailedPrompt();
    // The Apple buttons of the overlays (the Apple manager outlives the scene, so they reach it here).
    void AuthenticateWithApple();

    SignInManager* SignInForm() const;
    SignUpManager* SignUpForm() const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    Routine _GetCurrentAccountDetails(std::string url, std::string token);
    void OnAccountDetailsDownloaded(const std::string& text);
    static void SendIgnoringAnswer(const std::string& url);
    void SetMenuBodyTop(float top);

    static inline AccountsManager* _instance = nullptr;
    static inline bool _shouldDisplayLoginPrompt = true;

    // layout
    Ref<Node> _signInPage;
    Ref<Node> _signUpPage;
    Ref<Node> _accountDetailsPage;
    Ref<Node> _forgotPasswordPage;
    Ref<Node> _changePasswordPage;
    Ref<FacebookLoginManager> _fbLoginManager;
    Ref<Node> _failedToCreateAccountPrompt;
    Ref<Text> _profileName;
    Ref<Node> _entries;  // the menu body below the account block
    float _signedInMenuBodyTop = 0.8f;   // anchor maximum y of the menu body while signed in
    float _signedOutMenuBodyTop = 0.85f;
    Ref<Node> _multiLoginPrompt;
    Ref<Node> _deleteAccountPermission;
    Ref<Node> _deleteAccountPrompt;
    Ref<Text> _deleteAccountText;
    std::string _accountDetailsUrl = "${AccountDetailsUrl}";
    std::string _deleteAccountUrl = "${DeleteAccountUrl}";
    std::string _logoutUrl = "${LogoutUrl}";
    std::string _isOnlineUrl = "${IsOnlineUrl}";

    bool _isSignInPageOpen = false;
    bool _isSignUpPageOpen = false;
    bool _isAccountDetailsPageOpen = false;
    bool _isForgotPasswordPageOpen = false;
    bool _isChangePasswordPageOpen = false;
    bool _isDeleting = false;
    AccountDetailsInfo _currentAccountDetailsInfo;
    std::string _detailsToken;  // the session the record was loaded for

    VELTO_COMPONENT(AccountsManager, Component,
                    FIELDS(_signInPage, _signUpPage, _accountDetailsPage, _forgotPasswordPage, _changePasswordPage,
                           _fbLoginManager, _failedToCreateAccountPrompt, _profileName, _entries,
                           _signedInMenuBodyTop, _signedOutMenuBodyTop, _multiLoginPrompt, _deleteAccountPermission,
                           _deleteAccountPrompt, _deleteAccountText, _accountDetailsUrl, _deleteAccountUrl, _logoutUrl,
                           _isOnlineUrl),
                    METHODS(DisplaySignInPage, DisplaySignUpPage, DisplayAccountDetailsPage, DisplayForgotPasswordPage,
                            DisplayChangePasswordPage, OnSignInTweenComplete, OnSignUpTweenComplete,
                            OnAccountDetailsTweenComplete, OnForgotPasswordTweenComplete,
                            OnChangePasswordTweenComplete, GoToSignInPage, SignOut, ForceReloginAccount,
                            UpdateMenuOverlay, GetCurrentAccountDetails, ShowDeleteAccountPermissionPrompt,
                            HideDeleteAccountPermissionPrompt, DeleteAccount, DeleteAccountPrompt, SignUpWithFacebook,
                            SignUpWithApple, DisplayOnSignUpFailedPrompt, AuthenticateWithApple));
};

}  // namespace velto
