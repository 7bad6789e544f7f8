#include "engine/ui/UiTypes.h"

#include <algorithm>
#include <vector>

#include "engine/core/PhysicsTypes.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InteractionTypes.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/ui/WebView.h"

namespace velto {

namespace {

// The drawn and laid-out types of the toolkit; the pressable ones are InteractionTypes'.
const std::vector<const TypeInfo*>& DrawnToolkitTypes() {
    static const std::vector<const TypeInfo*> types = {
        &Canvas::StaticType(),          &CanvasGroup::StaticType(),           &ContentSizeFitter::StaticType(),
        &GridLayoutGroup::StaticType(), &HorizontalLayoutGroup::StaticType(), &Image::StaticType(),
        &LayoutElement::StaticType(),   &Mask::StaticType(),                  &ParticleSystem::StaticType(),
        &Text::StaticType(),            &VerticalLayoutGroup::StaticType(),   &WebView::StaticType()};
    return types;
}

}  // namespace

void UiTypes::Register() {
    // Static libraries drop object files nothing refers to; naming each type here keeps them registered.
    for (const TypeInfo* type : DrawnToolkitTypes()) TypeRegistry::Add(*type);
    // The pressable widgets (buttons, input fields, scroll views) keep their own list.
    InteractionTypes::Register();
    // Scene files place physics bodies and colliders beside the widgets.
    PhysicsTypes::Register();
}

bool UiTypes::IsToolkitType(const TypeInfo& type) {
    const auto& drawn = DrawnToolkitTypes();
    const auto& pressable = InteractionTypes::Types();
    return std::find(drawn.begin(), drawn.end(), &type) != drawn.end() ||
           std::find(pressable.begin(), pressable.end(), &type) != pressable.end();
}

}  // namespace velto
