#pragma once
// One finished game of the recap document.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct GameRecapItemInfo {
    std::string _gameID;  // the address of the game's play-by-play page
    std::string _gameDate;
    std::string _gameTime;
    std::string _homeTeamName;
    std::string _homeTeamCode;
    int _homeTeamScore = 0;
    std::string _homeTeamPlayerName;  // family name, a space, first name
    int _homeTeamPlayerScore = 0;
    std::string _homeTeamPlayerImageUrl;
    std::string _awayTeamName;
    std::string _awayTeamCode;
    int _awayTeamScore = 0;
    std::string _awayTeamPlayerName;
    int _awayTeamPlayerScore = 0;
    std::string _awayTeamPlayerImageUrl;

    static GameRecapItemInfo FromEntry(const JsonNode& entry);
    // Every game of a recap document in order; none for anything that is not one.
    static std::vector<GameRecapItemInfo> ListFromDocument(const JsonNode& document);

};

}  // namespace velto
