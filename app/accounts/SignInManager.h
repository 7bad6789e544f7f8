#pragma once
// The sign-in overlay's form and the sign-in request every path goes through (form, after a sign-up,
// Facebook, Apple). The request runs on this overlay, so closing it abandons the attempt; one attempt at a
// time, because the backend ends a user's older session when a newer one starts.

#include <string>

#include "app/accounts/SignInOrigin.h"
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace velto {

class SignInManager final : public Component {
public:
    static constexpr const char* SIGNING_IN = "Signing in...";
    static constexpr const char* CONNECTION_FAILED = "Unable to sign in. Please check your connection.";
    static constexpr const char* NO_TOKEN = "Unable to sign in. Please try again.";

    // Bound to the form's sign-in button.
    void SignInAccount();
    // False when no attempt started (one is under way, the overlay is closed, or the address is unsafe).
    bool SignIn(const std::string& username, const std::string& password, SignInOrigin origin);
    void DisplayPrompt();
    void OnSignInAnswer(const std::string& answer, const std::string& username, SignInOrigin origin);

    bool IsSigningIn() const { return _isSigningIn; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    Routine _SignIn(std::string url, std::string username, SignInOrigin origin);
    void SetMessage(const std::string& text);
    // A failed attempt's line: on this form, and on the sign-up form when that overlay covers this one.
    void ReportFailure(const std::string& text, SignInOrigin origin);
    void SetBusy(bool busy);

    std::string _signInUrl = "${SignInUrl}";  // layout: ends in "?"
    Ref<InputField> _usernameField;
    Ref<InputField> _passwordField;
    Ref<Text> _responseMessage;
    Ref<Node> _loginSuccessfulPrompt;
    Ref<Node> appleLoginButton;
    Ref<Button> _signInButton;

    bool _isSigningIn = false;

    VELTO_COMPONENT(SignInManager, Component,
                    FIELDS(_signInUrl, _usernameField, _passwordField, _responseMessage, _loginSuccessfulPrompt,
                           appleLoginButton, _signInButton),
                    METHODS(SignInAccount, DisplayPrompt));
};

}  // namespace velto
