#include "app/league/TeamItemInfo.h"

#include "app/league/LeagueJson.h"

namespace velto {

std::string TeamItemInfo::CoachesText(const std::string& headCoach, const std::string& assistantCoach) {
    return "HEAD COACH: " + headCoach + "\nASST. COACH: " + assistantCoach;
}

TeamItemInfo TeamItemInfo::FromTeamsJson(const JsonNode& entry) {
    TeamItemInfo info;
    info._id = LeagueJson::Int(entry["id"]);
    info._teamId = LeagueJson::Int(entry["teamId"]);
    info._teamName = LeagueJson::Text(entry["teamName"]);
    info._teamNickname = LeagueJson::Text(entry["teamNickname"]);
    info._teamCode = LeagueJson::Text(entry["teamCode"]);
    info._teamLogoURL = LeagueJson::Text(entry["t1"]);
    info._description = CoachesText(LeagueJson::Text(entry["head_coach"]), LeagueJson::Text(entry["ast_coach"]));
    return info;
}

TeamItemInfo TeamItemInfo::FromStandingsJson(const JsonNode& entry) {
    TeamItemInfo info;
    info._id = LeagueJson::Int(entry["id"]);
    info._teamName = LeagueJson::Text(entry["teamName"]);
    info._teamCode = LeagueJson::Text(entry["teamCode"]);
    info._teamLogoURL = LeagueJson::Text(entry["t1"]);
    info._description = LeagueJson::Text(entry["description"]);
    return info;
}

}  // namespace velto
