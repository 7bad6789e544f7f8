/*
 * Sends a contact form as one web request and reports the outcome in a prompt. SubmitInquiry
 * checks the required fields, builds the address and passes a callback to VeltoWebRequest;
 * OnTextDownloaded then fills the prompt and takes over its button until OK is pressed. The
 * sending flag is set just before the request and cleared by the callback, which blocks a second
 * send in between. Missing fields are tinted for a while, each with its own timer.
 */
#include "app/engagement/ContactUs.h"

#include "app/net/UrlEncode.h"
#include "app/net/VeltoWebRequest.h"
#include "app/shell/AppSettings.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"

namespace velto {

// The address must already end where the first parameter can follow, for example in "?", because
// no separator is added. Encoding keeps an "&" in the message from cutting it short.
std::string ContactUs::BuildRequest(const std::string& url, const std::string& name, const std::string& email,
                                    const std::string& message, const std::string& contact) {
    return url + "name=" + UrlEncode(name) + "&email=" + UrlEncode(email) + "&message=" + UrlEncode(message) +
           "&contact=" + UrlEncode(contact);
}

void ContactUs::Start() {
    for (const Ref<InputField>& field : {_nameInputField, _emailInputField, _contactNumberInputField, _messageInputField}) {
        if (!field) continue;
        // The listener keeps its own reference, since the loop variable is gone by the time the
        // user types.
        Ref<InputField> watched = field;
        field->OnValueChanged().AddListener([watched](const std::string&) { KeepEndInView(watched); });
    }
}

void ContactUs::KeepEndInView(const Ref<InputField>& field) {
    Text* text = field ? field->TextComponent() : nullptr;
    if (!text || !text->GetNode()) return;
    const Rect box = text->GetNode()->Transform().GetRect();
    // Text that outgrows its box is aligned to the end being typed: 300 wide in a box of 200 goes
    // right, and back to left once it fits. Multi-line fields do the same with bottom and top.
    if (field->LineType() == InputLineType::SingleLine)
        text->SetAlignment(text->PreferredWidth() > box.width ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
    else
        text->SetAlignment(text->PreferredHeight() > box.height ? TextAnchor::LowerLeft : TextAnchor::UpperLeft);
}

std::string ContactUs::TextOf(const Ref<InputField>& field) { return field ? field->GetText() : std::string(); }

void ContactUs::SubmitInquiry() {
    // The contact number is optional; it is sent empty when nothing was typed.
    if (TextOf(_nameInputField).empty() || TextOf(_emailInputField).empty() || TextOf(_messageInputField).empty()) {
        OnError();
        if (auto* toast = Platform::Find<Toast>()) toast->Show(MISSING_FIELDS, ToastDuration::Long);
        return;
    }
    if (_isSending) return;  // a second press while the first message is on its way would send it twice
    VeltoWebRequest* web = VeltoWebRequest::Instance();
    // Returns before the sending flag is set, as no callback would come to clear it.
    if (!web) return;
    // The query carries what the person wrote: never logged.
    const std::string request = BuildRequest(AppSettings::Expand(_url), TextOf(_nameInputField),
                                             TextOf(_emailInputField), TextOf(_messageInputField),
                                             TextOf(_contactNumberInputField));
    if (auto* toast = Platform::Find<Toast>()) toast->Show(SENDING, ToastDuration::Long);
    // Set before the request is made, so that even an immediate callback finds it set and clears
    // it last.
    _isSending = true;
    Ref<ContactUs> self = this;
    web->Request(request, [self](const std::string& text) {
        // The form may be gone when the answer arrives, so the reference is tested before use.
        if (self) self->OnTextDownloaded(text);
    });
}

void ContactUs::OnTextDownloaded(const std::string& text) {
    _isSending = false;
    // The answer's content is not examined, but a transport failure is no delivered message.
    const bool failed = VeltoWebRequest::IsFailure(text);
    if (failed) Log::Info("ContactUs: the message was not sent");
    if (_prompt) _prompt->SetActive(true);
    if (_promptText) _promptText->SetText(failed ? NOT_SENT : SENT);
    if (_promptButtonText) _promptButtonText->SetText("OK");
    if (_promptButton) {
        UiEvent<>& click = _promptButton->OnClick();
        // Handlers set up in the layout are only switched off, so that OnOKButtonPressed can
        // restore them. Handlers added at run time are removed; otherwise each further message
        // would add another copy of the one below.
        for (size_t i = 0; i < click.PersistentCount(); ++i) click.SetPersistentEnabled(i, false);
        click.RemoveAllListeners();
        Ref<ContactUs> self = this;
        click.AddListener([self] {
            if (self) self->OnOKButtonPressed();
        });
    }
}

void ContactUs::OnOKButtonPressed() {
    if (_promptButton) {
        UiEvent<>& click = _promptButton->OnClick();
        for (size_t i = 0; i < click.PersistentCount(); ++i) click.SetPersistentEnabled(i, true);
    }
    if (_prompt) _prompt->SetActive(false);
}

void ContactUs::OnError() {
    if (TextOf(_nameInputField).empty()) {
        Tint(_nameInputField, MISSING_TINT);
        // Cancelling the earlier timer gives a repeated press the full highlight time again,
        // instead of letting the first reset end it early.
        CancelInvoke("ResetNameTint");
        Invoke("ResetNameTint", HIGHLIGHT_SECONDS);
    }
    if (TextOf(_messageInputField).empty()) {
        Tint(_messageInputField, MISSING_TINT);
        CancelInvoke("ResetMessageTint");
        Invoke("ResetMessageTint", HIGHLIGHT_SECONDS);
    }
    if (TextOf(_emailInputField).empty()) {
        Tint(_emailInputField, MISSING_TINT);
        CancelInvoke("ResetEmailTint");
        Invoke("ResetEmailTint", HIGHLIGHT_SECONDS);
    }
}

// One method for each field, because Invoke finds its target by name and passes no field to it.
void ContactUs::ResetNameTint() { Tint(_nameInputField, NORMAL_TINT); }
void ContactUs::ResetEmailTint() { Tint(_emailInputField, NORMAL_TINT); }
void ContactUs::ResetMessageTint() { Tint(_messageInputField, NORMAL_TINT); }

void ContactUs::Tint(const Ref<InputField>& field, Color color) {
    if (!field) return;
    if (auto* background = field->GetNode()->GetComponent<Image>()) background->SetColor(color);
}

}  // namespace velto
