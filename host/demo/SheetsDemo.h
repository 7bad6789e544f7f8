#pragma once
// The demo of the phone's system sheets as the desktop draws them: the share sheet, the toast, opening an
// installed and a missing app, and the notification permission. Its buttons call these methods by name; what
// came of each shows in `_outcome`, whether notifications are allowed in `_permissionStatus`. A Back press that
// reaches the demo says so, which shows that an open sheet or dialog keeps it from the app.

#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"

namespace velto {

class Text;

class SheetsDemo final : public Component {
public:
    void Share();
    void ShowToast();
    void OpenInstalledApp();
    void OpenMissingApp();
    void AskPermission();

protected:
    void Start() override;
    void Update() override;

private:
    void OpenApp(const std::string& packageName);
    void ShowOutcome(const std::string& text);
    void ShowPermissionStatus();

    std::string _shareSubject;     // layout
    std::string _shareText;        // layout
    std::string _chooserTitle;     // layout
    std::string _toastText;        // layout
    std::string _installedPackage; // layout
    std::string _missingPackage;   // layout
    Ref<Text> _outcome;
    Ref<Text> _permissionStatus;

    VELTO_COMPONENT(SheetsDemo, Component,
                    FIELDS(_shareSubject, _shareText, _chooserTitle, _toastText, _installedPackage, _missingPackage,
                           _outcome, _permissionStatus),
                    METHODS(Share, ShowToast, OpenInstalledApp, OpenMissingApp, AskPermission));
};

}  // namespace velto
