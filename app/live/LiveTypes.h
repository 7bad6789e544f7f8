#pragma once
// Registers the component types of the live games (check, home-page panel, live pages, recaps, league apps)
// by name, so scene and prefab files can create them. Safe to call more than once.

namespace velto {

class LiveTypes {
public:
    static void Register();
};

}  // namespace velto
