#pragma once
// The "Contact Us" page: name, e-mail, an optional contact number and a message, sent to the league's contact
// script as one GET request. Empty required fields are tinted for 3 seconds and nothing is sent; an answer
// raises the confirmation prompt, which says so when the message could not be delivered.

#include <string>

#include "app/shell/Page.h"
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace velto {

class ContactUs final : public Page {
public:
    static constexpr const char* DEFAULT_URL = "${ContactUrl}";
    static constexpr const char* MISSING_FIELDS = "Please complete the required fields.";
    static constexpr const char* SENDING = "Sending...";
    static constexpr const char* SENT = "Message successfully sent.";
    static constexpr const char* NOT_SENT = "Message could not be sent. Please try again.";
    static constexpr Color MISSING_TINT{1, 0.7f, 0.7f, 1};
    static constexpr Color NORMAL_TINT{1, 1, 1, 1};
    static constexpr float HIGHLIGHT_SECONDS = 3;

    void SubmitInquiry();
    void OnTextDownloaded(const std::string& text);
    void OnOKButtonPressed();
    void OnError();
    void ButtonClicked() {}
    void OnMessageClose() {}

    // The request for these values: the script's address, then each value percent-encoded.
    static std::string BuildRequest(const std::string& url, const std::string& name, const std::string& email,
                                    const std::string& message, const std::string& contact);
    bool IsSending() const { return _isSending; }

protected:
    void Start() override;

private:
    // The fields do not scroll: once a text outgrows its box, its end (where the writing goes on) is shown.
    static void KeepEndInView(const Ref<InputField>& field);
    // Each field's tint goes back on its own timer, restarted by every failed submission.
    void ResetNameTint();
    void ResetEmailTint();
    void ResetMessageTint();
    static void Tint(const Ref<InputField>& field, Color color);
    static std::string TextOf(const Ref<InputField>& field);

    std::string _url = DEFAULT_URL;  // layout
    Ref<InputField> _nameInputField, _emailInputField, _contactNumberInputField, _messageInputField;
    Ref<Node> _prompt;
    Ref<Text> _promptText;
    Ref<Button> _promptButton;
    Ref<Text> _promptButtonText;
    bool _isSending = false;

    VELTO_COMPONENT(ContactUs, Page,
                    FIELDS(_url, _nameInputField, _emailInputField, _contactNumberInputField, _messageInputField,
                           _prompt, _promptText, _promptButton, _promptButtonText),
                    METHODS(SubmitInquiry, OnOKButtonPressed, OnError, ButtonClicked, OnMessageClose, ResetNameTint,
                            ResetEmailTint, ResetMessageTint));
};

}  // namespace velto
