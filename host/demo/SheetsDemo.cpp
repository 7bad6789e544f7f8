/*
 * Calls the platform's share sheet, toast, app launcher and permission request, and writes what
 * was done into one outcome line. Only the permission request answers later, through callbacks;
 * the other actions write their line straight after the call.
 */
#include "host/demo/SheetsDemo.h"

#include "engine/platform/Platform.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"

namespace velto {

void SheetsDemo::Start() { ShowPermissionStatus(); }

void SheetsDemo::Update() {
    // Polled each frame; a press shows up here only if nothing consumed it earlier.
    if (Input::GetKeyDown(Key::Escape)) ShowOutcome("Back reached the app");
}

void SheetsDemo::Share() {
    Platform::ShareSheet().Share(_shareSubject, _shareText, _chooserTitle);
    ShowOutcome("Share sheet opened");
}

void SheetsDemo::ShowToast() {
    Platform::Toast().Show(_toastText, ToastDuration::Long);
    ShowOutcome("Long toast shown");
}

void SheetsDemo::OpenInstalledApp() { OpenApp(_installedPackage); }

void SheetsDemo::OpenMissingApp() { OpenApp(_missingPackage); }

void SheetsDemo::OpenApp(const std::string& packageName) {
    // Launch's result alone picks the message: false is shown as not installed.
    if (Platform::Packages().Launch(packageName)) ShowOutcome("Launched " + packageName);
    else ShowOutcome(packageName + " is not installed");
}

void SheetsDemo::AskPermission() {
    ShowOutcome("Asking for notifications");
    // The answer may come after this demo is gone (a scene change); the callbacks check their handle.
    Ref<SheetsDemo> self(this);
    // Builds one callback per answer, differing only in its text. The outcome pointer may be kept
    // because it points to string literals, which live as long as the program.
    auto answer = [self](const char* outcome) {
        return [self, outcome](const std::string&) {
            if (!self) return;
            self->ShowOutcome(outcome);
            // The status is read again from the platform rather than inferred from which callback
            // ran.
            self->ShowPermissionStatus();
        };
    };
    Platform::Permissions().Request(Permissions::POST_NOTIFICATIONS,
                                    {.granted = answer("Notifications: granted"),
                                     .denied = answer("Notifications: denied"),
                                     .deniedAndDontAskAgain = answer("Notifications: denied, don't ask again")});
}

void SheetsDemo::ShowOutcome(const std::string& text) {
    if (_outcome) _outcome->SetText(text);
}

void SheetsDemo::ShowPermissionStatus() {
    if (!_permissionStatus) return;
    _permissionStatus->SetText(Platform::Permissions().HasUserAuthorized(Permissions::POST_NOTIFICATIONS)
                                   ? "Notifications are allowed"
                                   : "Notifications are not allowed");
}

}  // namespace velto
