/*
 * Builds the same record from two kinds of JSON entry, field by field, so the grid and the
 * standings can share one team type. Fields that a source does not fill keep their defaults.
 */
#include "app/league/TeamItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

// Both labels stay when a name is empty: "Ann" and "" give "HEAD COACH: Ann", then "ASST. COACH: "
// on the second line.
std::string TeamItemInfo::CoachesText(const std::string& headCoach, const std::string& assistantCoach) {
    return "HEAD COACH: " + headCoach + "\nASST. COACH: " + assistantCoach;
}

TeamItemInfo TeamItemInfo::FromTeamsJson(const JsonNode& entry) {
    TeamItemInfo info;
    info._id = JsonValue::Int(entry["id"]);
    info._teamId = JsonValue::Int(entry["teamId"]);
    info._teamName = JsonValue::Text(entry["teamName"]);
    info._teamNickname = JsonValue::Text(entry["teamNickname"]);
    info._teamCode = JsonValue::Text(entry["teamCode"]);
    info._teamLogoURL = JsonValue::Text(entry["t1"]);
    info._description = CoachesText(JsonValue::Text(entry["head_coach"]), JsonValue::Text(entry["ast_coach"]));
    return info;
}

// Leaves _teamId at 0 and _teamNickname empty.
TeamItemInfo TeamItemInfo::FromStandingsJson(const JsonNode& entry) {
    TeamItemInfo info;
    info._id = JsonValue::Int(entry["id"]);
    info._teamName = JsonValue::Text(entry["teamName"]);
    info._teamCode = JsonValue::Text(entry["teamCode"]);
    info._teamLogoURL = JsonValue::Text(entry["t1"]);
    info._description = JsonValue::Text(entry["description"]);
    return info;
}

}  // namespace velto
