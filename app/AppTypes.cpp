#include "app/AppTypes.h"

#include "app/gallery/GalleryTypes.h"
#include "app/league/LeagueTypes.h"
#include "app/league/SeasonPageTypes.h"
#include "app/shell/ShellTypes.h"
#include "engine/platform/PlatformTypes.h"
#include "engine/ui/UiTypes.h"

namespace velto {

void AppTypes::Register() {
    UiTypes::Register();
    PlatformTypes::Register();
    ShellTypes::Register();
    LeagueTypes::Register();
    SeasonPageTypes::Register();
    GalleryTypes::Register();
}

}  // namespace velto
