#pragma once
// The menu's "Scan & Win" entry: a signed-out user is asked to sign in first; a user whose profile lacks a
// first name, a last name or a mobile number is told which, over the account details overlay; everyone else
// goes to the scanner. A profile that was never fetched is fetched first and decided when it arrives.

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class QRCodeEntry final : public Component {
public:
    static constexpr const char* SCANNER_SCENE = "Scanner";
    static constexpr float PROMPT_SECONDS = 0.25f;
    static constexpr float DETAILS_WAIT_SECONDS = 10;
    static constexpr const char* DETAILS_HEADING = "Please fill up the following field(s) to participate:";
    static constexpr const char* NO_DETAILS_TITLE = "Scan & Win";
    static constexpr const char* NO_DETAILS_TEXT =
        "Couldn't load your account details. Please check your internet connection.";

    void OpenQRCPage();
    void DisplayQRPrompt(bool state);
    // The sign-in-first prompt's "Sign In": closes it and opens the sign-in overlay.
    void SignInFromQRPrompt();
    void HideIncDetailPrompt();

    // The missing-details text, or empty when nothing is missing.
    static std::string MissingDetailsText(const std::string& firstName, const std::string& lastName,
                                          const std::string& mobile);

protected:
    void OnDisable() override { _waitingForDetails = false; }

private:
    void DecideWithDetails();
    Routine _WaitForDetails();

    Ref<Node> _qrPrompt;           // layout: the sign-in-first prompt
    Ref<Node> _qrIncDetailPrompt;  // layout: the missing-details prompt
    Ref<Text> _qrIncDetailTxt;     // layout
    float _detailsWaitSeconds = DETAILS_WAIT_SECONDS;

    bool _waitingForDetails = false;

    VELTO_COMPONENT(QRCodeEntry, Component, FIELDS(_qrPrompt, _qrIncDetailPrompt, _qrIncDetailTxt, _detailsWaitSeconds),
                    METHODS(OpenQRCPage, DisplayQRPrompt, SignInFromQRPrompt, HideIncDetailPrompt));
};

}  // namespace velto
