#pragma once
// The views of one row of a recycling list: its root object, the item it shows now, and whatever views the
// adapter looked up in it (a subclass adds those).

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace velto {

class ViewsHolder {
public:
    virtual ~ViewsHolder() = default;

    int itemIndex = -1;  // the item shown; changes when the row is recycled
    int viewType = 0;    // the kind of row (GetItemViewType); a recycled row only shows items of its kind
    Ref<Node> root;
};

}  // namespace velto
