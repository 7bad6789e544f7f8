#include "engine/ui/InteractionTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SnappingPager.h"

namespace velto {

const std::vector<const TypeInfo*>& InteractionTypes::Types() {
    static const std::vector<const TypeInfo*> types = {
        &Button::StaticType(),    &InputField::StaticType(), &RecyclingListView::StaticType(),
        &Scrollbar::StaticType(), &ScrollRect::StaticType(), &Selectable::StaticType(),
        &SnappingPager::StaticType()};
    return types;
}

void InteractionTypes::Register() {
    // Static libraries drop object files nothing refers to; naming each type here keeps them registered.
    for (const TypeInfo* type : Types()) TypeRegistry::Add(*type);
}

}  // namespace velto
