/*
 * Settles what an object asks for when several of its components have an opinion. Each enabled
 * ILayoutElement is asked in turn; the highest priority with a non-negative answer wins, and equal
 * priorities give the larger value. GetSizes repeats these rules for all three sizes in a single
 * pass, so a change to the rules in GetLayoutProperty must be made there too.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"

namespace velto {

float LayoutUtility::GetLayoutProperty(const Node& node, int axis, int which, float fallback) {
    int bestPriority = -2147483647;
    float value = fallback;
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        auto* element = c->As<ILayoutElement>();
        if (!element || !c->Enabled()) continue;
        const int priority = element->LayoutPriority();
        if (priority < bestPriority) continue;
        const float v = which == Min ? element->MinSize(axis)
                        : which == Preferred ? element->PreferredSize(axis)
                                             : element->FlexibleSize(axis);
        // Skipped before the priority is recorded, so an element of priority 1 answering -1 does
        // not hide one of priority 0 asking for 80.
        if (v < 0) continue;
        if (priority > bestPriority) {
            bestPriority = priority;
            value = v;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

float LayoutUtility::GetMinSize(const Node& node, int axis) { return GetLayoutProperty(node, axis, Min, 0); }

float LayoutUtility::GetPreferredSize(const Node& node, int axis) {
    // A minimum of 50 with a preferred size of 30 gives 50.
    return std::max(GetLayoutProperty(node, axis, Min, 0), GetLayoutProperty(node, axis, Preferred, 0));
}

float LayoutUtility::GetFlexibleSize(const Node& node, int axis) { return GetLayoutProperty(node, axis, Flexible, 0); }

LayoutUtility::Sizes LayoutUtility::GetSizes(const Node& node, int axis) {
    constexpr int kNone = -2147483647;
    // Each size tracks its own best priority, so the minimum may come from one component and the
    // preferred size from another.
    int best[3] = {kNone, kNone, kNone};
    float value[3] = {0, 0, 0};
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        auto* element = c->As<ILayoutElement>();
        if (!element || !c->Enabled()) continue;
        const int priority = element->LayoutPriority();
        const float v[3] = {element->MinSize(axis), element->PreferredSize(axis), element->FlexibleSize(axis)};
        for (int k = 0; k < 3; ++k) {
            if (priority < best[k] || v[k] < 0) continue;
            if (priority > best[k]) {
                best[k] = priority;
                value[k] = v[k];
            } else if (v[k] > value[k]) {
                value[k] = v[k];
            }
        }
    }
    return {value[0], std::max(value[0], value[1]), value[2]};
}

bool LayoutUtility::TakesPart(const Node& node) {
    if (!node.ActiveSelf()) return false;
    // One enabled LayoutElement with the flag set is enough to leave the object out; a disabled
    // one does not count.
    for (size_t i = 0; i < node.ComponentCount(); ++i)
        if (auto* e = node.ComponentAt(i)->As<LayoutElement>(); e && e->Enabled() && e->IgnoreLayout()) return false;
    return true;
}

}  // namespace velto
