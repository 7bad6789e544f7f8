/*
 * Reads one standings entry into the record that a table row shows. Figures become whole numbers
 * and names stay text; the winning percentage is the exception, formatted here once so that the
 * row can show it unchanged.
 */
#include "app/league/StandingsTeamItemInfo.h"

#include "app/league/NumberFormat.h"
#include "app/platform/JsonValue.h"

namespace velto {

// The sign goes on after rounding: "66.666" leaves F1 as "66.7" and is returned as "66.7%", so a
// caller must not add a sign of its own.
std::string StandingsTeamItemInfo::Percentage(const JsonNode& standings) {
    // Rounded on the digits as sent, so "1.45" shows 1.5 rather than the float's 1.4.
    return NumberFormat::F1(JsonValue::Text(standings)) + "%";
}

StandingsTeamItemInfo StandingsTeamItemInfo::FromJson(const JsonNode& entry) {
    StandingsTeamItemInfo info;
    info._id = JsonValue::Int(entry["id"]);
    info._competitionId = JsonValue::Int(entry["competitionId"]);
    info._competitorId = JsonValue::Int(entry["competitorId"]);
    info._wins = JsonValue::Int(entry["won"]);
    info._loses = JsonValue::Int(entry["lost"]);
    info._percentage = Percentage(entry["standings"]);
    info._streak = JsonValue::Int(entry["streak"]);
    info._last5 = JsonValue::Text(entry["last5"]);
    info._position = JsonValue::Int(entry["position"]);
    info._teamName = JsonValue::Text(entry["teamName"]);
    info._teamCode = JsonValue::Text(entry["teamCode"]);
    info._teamLogoURL = JsonValue::Text(entry["t1"]);
    return info;
}

}  // namespace velto
