/*
 * Declares a form component that holds an e-mail field, a message line and a success prompt,
 * together with the request routine that starts from its submit handler. The backend's answer
 * arrives as plain text in its own handler, apart from the routine that fetches it. Two flags, for
 * the open prompt and for the lock, can be read from outside but are changed only within the
 * class.
 */
#pragma once
// The forgot-password overlay: asks the backend to start password recovery for an e-mail address.

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace velto {

class ForgotPasswordManager final : public Component {
public:
    static constexpr const char* NO_EMAIL = "Please type your email.";
    static constexpr const char* NOT_AN_EMAIL = "Invalid input. Please try again.";
    static constexpr const char* UNREACHABLE = "Unable to reach the server. Please try again.";
    static constexpr const char* REFUSED = "Unable to send the request. Please try again.";

    // Bound to the submit button.
    void ForgotPassword();
    void ResetFields();
    void DisplaySuccessPrompt(bool state);
    void OnTweenFinished();
    void OnForgotPasswordAnswer(const std::string& answer);

    bool IsPromptOpen() const { return _isPromptOpen; }
    bool IsLocked() const { return _isLocked; }

protected:
    void OnEnable() override;

private:
    // Takes the address by value, because a coroutine that suspends must own its arguments; a
    // reference could dangle once the caller returns.
    Routine _ForgotPassword(std::string url);
    void Lock();
    void Unlock();
    void SetMessage(const std::string& text);

    Ref<InputField> _emailField;
    Ref<Text> _submitButtonText;
    Ref<Node> _successfullyChangedPrompt;
    Ref<Text> _responseMessage;
    std::string _forgotPasswordUrl = "${ForgotPasswordUrl}";  // layout: ends in "email="

    bool _isPromptOpen = false;
    bool _isLocked = false;

    VELTO_COMPONENT(ForgotPasswordManager, Component,
                    FIELDS(_emailField, _submitButtonText, _successfullyChangedPrompt, _responseMessage,
                           _forgotPasswordUrl),
                    METHODS(ForgotPassword, ResetFields, DisplaySuccessPrompt, OnTweenFinished));
};

}  // namespace velto
