#include "app/ui/OpenLinkScript.h"

#include "engine/platform/Browser.h"
#include "engine/platform/Platform.h"

namespace velto {

void OpenLinkScript::OnPointerClick(PointerEventData& eventData) {
    const Text* text = richText ? richText.get() : GetComponent<Text>();
    if (!text) return;
    const std::string link = text->LinkAt(eventData.position);
    if (link.empty()) return;
    // The link comes from a document: the opener accepts web addresses only.
    if (auto* browser = Platform::Find<Browser>()) browser->OpenUrl(link);
}

}  // namespace velto
