#include "app/league/StandingsTeamItemInfo.h"

#include "app/league/LeagueJson.h"
#include "app/league/NumberFormat.h"

namespace velto {

std::string StandingsTeamItemInfo::Percentage(const JsonNode& standings) {
    // Rounded on the digits as sent, so "1.45" shows 1.5 rather than the float's 1.4.
    return NumberFormat::F1(standings.IsText() && !standings.IsNull() ? standings.View() : std::string_view()) + "%";
}

StandingsTeamItemInfo StandingsTeamItemInfo::FromJson(const JsonNode& entry) {
    StandingsTeamItemInfo info;
    info._id = LeagueJson::Int(entry["id"]);
    info._competitionId = LeagueJson::Int(entry["competitionId"]);
    info._competitorId = LeagueJson::Int(entry["competitorId"]);
    info._wins = LeagueJson::Int(entry["won"]);
    info._loses = LeagueJson::Int(entry["lost"]);
    info._percentage = Percentage(entry["standings"]);
    info._streak = LeagueJson::Int(entry["streak"]);
    info._last5 = LeagueJson::Text(entry["last5"]);
    info._position = LeagueJson::Int(entry["position"]);
    info._teamName = LeagueJson::Text(entry["teamName"]);
    info._teamCode = LeagueJson::Text(entry["teamCode"]);
    info._teamLogoURL = LeagueJson::Text(entry["t1"]);
    return info;
}

}  // namespace velto
