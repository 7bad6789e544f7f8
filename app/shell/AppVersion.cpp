/*
 * Writes AppInfo's version into the node's Text on enable, if it has one.
 */
#include "app/shell/AppVersion.h"

#include "app/shell/AppInfo.h"
#include "engine/ui/Text.h"

namespace velto {

void AppVersion::OnEnable() {
    if (auto* text = GetComponent<Text>()) text->SetText(AppInfo::Version());
}

}  // namespace velto
