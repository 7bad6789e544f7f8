/*
 * Collects the buttons below this component and hangs the same click listener on each.
 */
#include "app/ui/ButtonHelper.h"

#include "app/shell/PageManager.h"
#include "engine/ui/Button.h"

namespace velto {

void ButtonHelper::InitializeButtons() {
    const auto buttons = GetComponentsInChildren<Button>(true);
    Log::Info("ButtonHelper: " + std::to_string(buttons.size()) + " buttons also check the account details");
    for (Button* button : buttons)
        button->OnClick().AddListener([] {
            // Looked up at each tap, so the listener uses the navigator of that moment.
            if (PageManager* navigator = PageManager::Instance()) navigator->GetCurrentAccountDetails();
        });
}

}  // namespace velto
