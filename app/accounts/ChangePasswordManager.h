#pragma once
// The change-password overlay: old, new and confirmed new password. A change ends the session, so the user
// signs in again with the new password. The form is locked while the request runs and unlocked whenever
// the overlay opens, so a request abandoned by closing the overlay never leaves it locked.

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace velto {

class ChangePasswordManager final : public Component {
public:
    static constexpr const char* INCOMPLETE = "Please complete the fields below.";
    static constexpr const char* MISMATCH = "Passwords do not match. Please try again.";
    static constexpr const char* UNREACHABLE = "Unable to reach the server. Please try again.";
    static constexpr const char* REFUSED = "Unable to change the password. Please try again.";

    // Bound to the submit button.
    void ChangePassword();
    void ResetFields();
    void DisplaySuccessPrompt(bool state);
    void OnTweenFinished();
    void OnChangePasswordAnswer(const std::string& answer);

    bool IsPromptOpen() const { return _isPromptOpen; }
    bool IsLocked() const { return _isLocked; }

protected:
    void OnEnable() override;

private:
    Routine _ChangePassword(std::string url);
    void Lock();
    void Unlock();
    void SetMessage(const std::string& text);

    Ref<InputField> _oldPasswordField, _newPasswordField, _confirmPasswordField;
    Ref<Text> _submitButtonText;
    Ref<Node> _successfullyChangedPrompt;
    Ref<Text> _responseMessage;
    std::string _changePasswordUrl = "${ChangePasswordUrl}";  // layout: ends in "token="

    bool _isPromptOpen = false;
    bool _isLocked = false;

    VELTO_COMPONENT(ChangePasswordManager, Component,
                    FIELDS(_oldPasswordField, _newPasswordField, _confirmPasswordField, _submitButtonText,
                           _successfullyChangedPrompt, _responseMessage, _changePasswordUrl),
                    METHODS(ChangePassword, ResetFields, DisplaySuccessPrompt, OnTweenFinished));
};

}  // namespace velto
