/*
 * Passes one registration call on to the toolkit's, the platform's and each app subsystem's
 * registrar, and resets the static state that would otherwise carry over from one run to the next.
 */
#include "app/AppTypes.h"

#include "app/accounts/AccountsManager.h"
#include "app/accounts/AccountsTypes.h"
#include "app/engagement/PromoTypes.h"
#include "app/engagement/RaffleTypes.h"
#include "app/gallery/GalleryTypes.h"
#include "app/league/LeagueTypes.h"
#include "app/league/SeasonPageTypes.h"
#include "app/live/LiveTypes.h"
#include "app/news/NewsTypes.h"
#include "app/shell/ShellTypes.h"
#include "app/ui/DeviceOrientationChecker.h"
#include "engine/platform/PlatformTypes.h"
#include "engine/ui/UiTypes.h"

namespace velto {

void AppTypes::Register() {
    UiTypes::Register();
    PlatformTypes::Register();
    ShellTypes::Register();
    LeagueTypes::Register();
    SeasonPageTypes::Register();
    PromoTypes::Register();
    AccountsTypes::Register();
    RaffleTypes::Register();
    LiveTypes::Register();
    NewsTypes::Register();
    GalleryTypes::Register();
}

void AppTypes::BeginProcess() {
    AccountsManager::SetShouldDisplayLoginPrompt(true);
    // This list is static, so whatever the previous run subscribed would still be called in the
    // new one. It goes before the orientation is reset and checking is switched on again.
    DeviceOrientationChecker::OnOrientationChange().clear();
    DeviceOrientationChecker::orientation = DeviceOrientation::Unknown;
    DeviceOrientationChecker::startChecking = true;
}

}  // namespace velto
