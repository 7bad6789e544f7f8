/*
 * Walks one hand-kept list of component types and adds each type's static description to the type
 * registry. The list is the whole mechanism: a class takes part through its include above and its
 * StaticType() entry in the loop below.
 */
#include "app/shell/ShellTypes.h"

#include "app/net/VeltoWebRequest.h"
#include "app/shell/ActiveSwitch.h"
#include "app/shell/AppSceneManager.h"
#include "app/shell/AppVersion.h"
#include "app/shell/OverlayMenu.h"
#include "app/shell/OverlayMenuButton.h"
#include "app/shell/Page.h"
#include "app/shell/PageManager.h"
#include "app/shell/SceneSwitcher.h"
#include "app/shell/SplashScreen.h"
#include "app/shell/TeamLogoStrip.h"
#include "app/ui/ButtonHelper.h"
#include "app/ui/CanvasControl.h"
#include "app/ui/ContentSizeAdapter.h"
#include "app/ui/DeviceOrientationChecker.h"
#include "app/ui/Drag.h"
#include "app/ui/FailureLine.h"
#include "app/ui/GEOIPManager.h"
#include "app/ui/GridLayoutElementFitter.h"
#include "app/ui/IPhoneXCompat.h"
#include "app/ui/LoadingAnimation.h"
#include "app/ui/OpenLinkScript.h"
#include "app/ui/RefreshIcon.h"
#include "app/ui/RichTextFitter.h"
#include "app/ui/ScrollRectSnap.h"
#include "app/ui/SizeFitter.h"
#include "app/ui/TextFitter.h"

namespace velto {

void ShellTypes::Register() {
    // The braces form a temporary array of pointers that lives until the loop ends, and each
    // pointer is dereferenced for Add. A new component needs an entry here as well as its include.
    // Leaving the entry out still compiles, but a scene that names the type then depends on
    // something else having registered it.
    for (const TypeInfo* type :
         {&VeltoWebRequest::StaticType(), &ActiveSwitch::StaticType(), &AppSceneManager::StaticType(), &AppVersion::StaticType(),
          &OverlayMenu::StaticType(), &OverlayMenuButton::StaticType(), &Page::StaticType(),
          &PageManager::StaticType(), &SceneSwitcher::StaticType(), &SplashScreen::StaticType(), &TeamLogoStrip::StaticType(),
          &ContentSizeAdapter::StaticType(), &GridLayoutElementFitter::StaticType(), &IPhoneXCompat::StaticType(),
          &LoadingAnimation::StaticType(), &RefreshIcon::StaticType(), &RichTextFitter::StaticType(),
          &SizeFitter::StaticType(), &TextFitter::StaticType(), &ButtonHelper::StaticType(),
          &CanvasControl::StaticType(), &DeviceOrientationChecker::StaticType(), &Drag::StaticType(),
          &FailureLine::StaticType(), &GEOIPManager::StaticType(), &OpenLinkScript::StaticType(),
          &ScrollRectSnap::StaticType()})
        TypeRegistry::Add(*type);
}

}  // namespace velto
