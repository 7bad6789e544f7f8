#pragma once
// One player as the players document, a team roster and the leader lists describe it. Every player list
// shares this record and the row that shows it (PlayerItem).

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct PlayerItemInfo {
    int _id = 0;                     // "personId": opens the profile
    int _playerRank = 0;             // 1-based rank in a leader list, 0 in plain lists
    std::string _firstName;          // "firstName"
    std::string _familyName;         // "lastName": sort and group key
    std::string _playerImageURL;     // "photo": empty means none
    std::string _playerShirtNumber;  // "jersey_number", shown as sent
    std::string _playerPosition;     // "position", shown as sent
    std::string _playerTeamLogoURL;  // "t1"
    std::string _teamName;           // "teamName"
    std::string _teamCode;           // "teamCode": filter key, logo-list key and logo file name
    float _ppg = 0;                  // "sPointsAverage"
    float _rpg = 0;                  // "sReboundsTotalAverage"
    float _apg = 0;                  // "sAssistsAverage"
    std::string _playerBio;          // carried
    std::string _statToUse;          // the ranked value's text in a leader list

    // Missing texts read as empty, missing numbers as 0; a JSON null text reads as empty.
    static PlayerItemInfo FromJson(const JsonNode& entry);
    // The entries of a document's "Players" array, in document order; none for a missing document.
    static std::vector<PlayerItemInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
