#pragma once
// One team as the teams document (a grid cell) or a standings entry describes it.

#include <string>

#include "engine/platform/Json.h"

namespace velto {

struct TeamItemInfo {
    int _id = 0;                // "id": the roster is fetched with it
    int _teamId = 0;            // "teamId", carried
    std::string _teamName;      // "teamName"
    std::string _teamNickname;  // "teamNickname", carried
    std::string _teamCode;      // "teamCode": logo-list key and logo file name
    std::string _description;   // the coaching staff shown on the team panel
    std::string _teamLogoURL;   // "t1", carried

    // An entry of the teams document; the description is the two coach lines.
    static TeamItemInfo FromTeamsJson(const JsonNode& entry);
    // A standings entry: its "description" is shown as sent.
    static TeamItemInfo FromStandingsJson(const JsonNode& entry);
    static std::string CoachesText(const std::string& headCoach, const std::string& assistantCoach);
};

}  // namespace velto
