#pragma once
// One entry of a drop-down menu: the team it stands for.

#include <string>

#include "engine/core/Core.h"

namespace velto {

class DropdownItem final : public Component {
public:
    int ID() const { return _id; }
    const std::string& TeamName() const { return _teamName; }

private:
    int _id = 0;
    std::string _teamName;

    VELTO_COMPONENT(DropdownItem, Component, FIELDS(_id, _teamName));
};

}  // namespace velto
