#pragma once
// A sign-in provider's consent sheet on the system overlay, as the desktop stand-ins draw it: the provider's
// heading, a line of text, one button per choice ("Continue as Ana Cruz") and a last button that backs out
// ("Cancel", or "OK" after a failure). Each Show rebuilds the sheet, so its height always fits its buttons.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace velto {

class Node;

class ConsentSheet {
public:
    // `name` names the overlay object (flows can find it by id); `accent` colours the choice buttons.
    ConsentSheet(std::string name, std::string heading, Color accent);
    ~ConsentSheet();
    ConsentSheet(const ConsentSheet&) = delete;
    ConsentSheet& operator=(const ConsentSheet&) = delete;

    // Buttons run their callback on release; the sheet stays until the next Show or Close.
    void Show(const std::string& message, const std::vector<std::string>& choices,
              std::function<void(size_t choice)> onChoice, const std::string& backLabel, std::function<void()> onBack);
    void Close();
    bool IsOpen() const { return static_cast<bool>(_scrim); }

private:
    std::string _name;
    std::string _heading;
    Color _accent;
    Ref<Node> _scrim;
};

}  // namespace velto
