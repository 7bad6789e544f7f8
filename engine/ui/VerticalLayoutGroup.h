#pragma once
// Children in a column from the top, in sibling order.

#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace velto {

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    bool IsVertical() const override { return true; }

private:
    VELTO_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup);
};

}  // namespace velto
