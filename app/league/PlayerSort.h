#pragma once
// A letter header of the players list: shows one initial and is keyed by it.

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Text.h"

namespace velto {

class PlayerSort final : public Component {
public:
    void SetInfo(const std::string& letter);
    const std::string& Letter() const { return _key; }

private:
    Ref<Text> _letter;
    std::string _key;

    VELTO_COMPONENT(PlayerSort, Component, FIELDS(_letter), METHODS(SetInfo));
};

}  // namespace velto
