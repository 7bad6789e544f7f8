#pragma once
// Registers the component types of the schedule, player profile, stat leaders and transactions pages by name,
// so scene and prefab files can create them even when no code of the program refers to them. Safe to call
// more than once.

namespace velto {

class SeasonPageTypes {
public:
    static void Register();
};

}  // namespace velto
