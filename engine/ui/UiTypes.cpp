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
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SnappingPager.h"

namespace velto {

void UiTypes::Register() {
    // Static libraries drop object files nothing refers to; naming each type here keeps them registered.
    for (const TypeInfo* type : {&Canvas::StaticType(), &CanvasGroup::StaticType(), &ContentSizeFitter::StaticType(),
                                 &GridLayoutGroup::StaticType(), &HorizontalLayoutGroup::StaticType(),
                                 &Image::StaticType(), &LayoutElement::StaticType(), &Mask::StaticType(),
                                 &ParticleSystem::StaticType(), &Text::StaticType(), &VerticalLayoutGroup::StaticType(),
                                 &WebView::StaticType()})
        TypeRegistry::Add(*type);
    // The pressable widgets (buttons, input fields, scroll views) keep their own list.
    InteractionTypes::Register();
    // Scene files place physics bodies and colliders beside the widgets.
    PhysicsTypes::Register();
}

bool UiTypes::IsToolkitType(const TypeInfo& type) {
    static const std::vector<const TypeInfo*> toolkit = {
        &Canvas::StaticType(), &CanvasGroup::StaticType(), &ContentSizeFitter::StaticType(),
        &GridLayoutGroup::StaticType(), &HorizontalLayoutGroup::StaticType(), &Image::StaticType(),
        &LayoutElement::StaticType(), &Mask::StaticType(), &ParticleSystem::StaticType(), &Text::StaticType(),
        &VerticalLayoutGroup::StaticType(),
        &Button::StaticType(), &InputField::StaticType(), &RecyclingListView::StaticType(),
        &Scrollbar::StaticType(), &ScrollRect::StaticType(), &Selectable::StaticType(), &SnappingPager::StaticType(),
        &WebView::StaticType()};
    return std::find(toolkit.begin(), toolkit.end(), &type) != toolkit.end();
}

}  // namespace velto
