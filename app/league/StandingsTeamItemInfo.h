#pragma once
// One team's line of the standings table.

#include <string>

#include "engine/platform/Json.h"

namespace velto {

struct StandingsTeamItemInfo {
    int _id = 0;            // "id"
    int _competitionId = 0; // "competitionId", carried
    int _competitorId = 0;  // "competitorId", carried
    int _wins = 0;          // "won"
    int _loses = 0;         // "lost"
    std::string _percentage;  // "standings" with one decimal and "%"
    int _streak = 0;        // "streak"
    std::string _last5;     // "last5", carried
    int _position = 0;      // "position", carried: rows keep document order
    std::string _teamName;  // "teamName"
    std::string _teamCode;  // "teamCode": logo lookup
    std::string _teamLogoURL;  // "t1", carried

    static StandingsTeamItemInfo FromJson(const JsonNode& entry);
    // "75" gives "75.0%", "66.666" gives "66.7%"; a missing value gives "0.0%".
    static std::string Percentage(const JsonNode& standings);
};

}  // namespace velto
