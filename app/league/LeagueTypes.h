#pragma once
// Registers the component types of the players, teams and standings pages by name, so scene and prefab files
// can create them even when no code of the program refers to them. Safe to call more than once.

namespace velto {

class LeagueTypes {
public:
    static void Register();
};

}  // namespace velto
