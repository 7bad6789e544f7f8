#pragma once
// The sign-up overlay's form, and the account creation that a refused social sign-in started from this
// overlay falls back to. A created account is signed in at once. The request runs on this overlay: closing it
// abandons the sign-up, and a social fallback while it is closed creates nothing.

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace velto {

class SignUpManager final : public Component {
public:
    static constexpr const char* INCOMPLETE = "Please complete the fields below.";
    static constexpr const char* CREATING = "Creating account...";
    static constexpr const char* CONNECTION_FAILED = "Unable to create the account. Please check your connection.";
    static constexpr const char* REFUSED = "Unable to create the account. Please try again.";
    static constexpr const char* CREATED_NOT_SIGNED_IN = "Your account was created, but signing in failed. Please sign in.";

    // Bound to the form's create button.
    void CreateAccount();
    void CreateAccountWithFacebook(const std::string& fName, const std::string& lName, const std::string& username,
                                   const std::string& email, const std::string& password, bool isFB);
    // Apple accounts are social accounts whatever the caller passes.
    void CreateAccountWithApple(const std::string& fName, const std::string& lName, const std::string& username,
                                const std::string& email, const std::string& password, bool isFB);
    bool AreFieldsComplete() const;
    void DisplaySuccessPrompt(bool state);
    void OnTweenFinished();
    void OnSignUpAnswer(const std::string& answer, const std::string& username, const std::string& password, bool isFB);
    // A sign-in that ran behind this overlay failed: say so here, and take back a prompt that claims success.
    void ShowSignInFailure(const std::string& message);

    bool IsCreating() const { return _isCreating; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    struct Values {
        std::string fName, lName, email, username, password;
    };
    void StartSignUp(const Values& values, bool isFB);
    Routine _SignUp(std::string url, std::string username, std::string password, bool isFB);
    void SetMessage(const std::string& text);
    void SetBusy(bool busy);
    static std::string FieldText(const Ref<InputField>& field) { return field ? field->GetText() : std::string(); }

    std::string _signupUrl = "${SignUpUrl}";  // layout: ends in "?"
    Ref<InputField> _firstNameField;
    Ref<InputField> _lastNameField;
    Ref<InputField> _emailField;
    Ref<InputField> _usernameField;
    Ref<InputField> _passwordField;
    Ref<Text> _responseMessage;
    Ref<Node> _accountSuccessPrompt;
    Ref<Node> appleSignInButton;
    Ref<Button> _createButton;

    bool _isCreating = false;

    VELTO_COMPONENT(SignUpManager, Component,
                    FIELDS(_signupUrl, _firstNameField, _lastNameField, _emailField, _usernameField, _passwordField,
                           _responseMessage, _accountSuccessPrompt, appleSignInButton, _createButton),
                    METHODS(CreateAccount, DisplaySuccessPrompt, OnTweenFinished));
};

}  // namespace velto
