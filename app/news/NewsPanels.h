#pragma once
// The list / article switch both news tabs use: the panel that goes away folds to zero width, the other
// opens to full size, over 0.4 s with the tab's easing, or at once while the tab is hidden.

#include <string>

#include "engine/core/Core.h"

namespace velto {

class NewsPanels {
public:
    static void Switch(Node* shown, Node* folded, float seconds, const std::string& easing, bool animate);
    // Scrolls an article's content back to its top.
    static void ToTop(Node* content);
};

}  // namespace velto
