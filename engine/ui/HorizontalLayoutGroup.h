#pragma once
// Children in a row from the left, in sibling order.

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace velto {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool IsVertical() const override { return false; }

private:
    VELTO_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup);
};

}  // namespace velto
