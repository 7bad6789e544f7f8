/*
 * Turns the two parsed schedule documents into plain records. The dates read from the first serve
 * as lookup keys into the second, so they must be passed on unchanged, and their order decides the
 * order of the resulting list.
 */
#include "app/league/ScheduleItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

ScheduleItemInfo::Match ScheduleItemInfo::Match::FromJson(const JsonNode& game) {
    Match match;
    match._homeTeamName = JsonValue::Text(game["homeTeam"]);
    match._awayTeamName = JsonValue::Text(game["awayTeam"]);
    match._homeTeamCode = JsonValue::Text(game["homeCode"]);
    match._awayTeamCode = JsonValue::Text(game["awayCode"]);
    match._homeTeamLogoURL = JsonValue::Text(game["homeImage"]);
    match._awayTeamLogoURL = JsonValue::Text(game["awayImage"]);
    match._time = JsonValue::Text(game["time"]);
    match._homeScore = JsonValue::Int(game["homeScore"]);
    match._awayScore = JsonValue::Int(game["awayScore"]);
    return match;
}

std::vector<std::string> ScheduleItemInfo::DatesFromDocument(const JsonNode& datesDocument) {
    std::vector<std::string> dates;
    const JsonNode days = datesDocument["Days"];
    if (!days.IsArray()) return dates;
    dates.reserve(static_cast<size_t>(days.Count()));
    // Entries are taken without filtering or removing duplicates; a date listed twice yields two
    // records later.
    for (int i = 0; i < days.Count(); ++i) dates.push_back(JsonValue::Text(days[i]["date"]));
    return dates;
}

std::vector<ScheduleItemInfo> ScheduleItemInfo::ListFromDocument(const JsonNode& scheduleDocument,
                                                                 const std::vector<std::string>& dates) {
    std::vector<ScheduleItemInfo> items;
    const JsonNode byDate = scheduleDocument["Date"];
    for (const std::string& key : dates) {
        // Only the first group under "Location" is read. The whole chain of lookups is checked
        // once, by the array test that follows.
        const JsonNode games = byDate[key]["Location"][0];
        if (!games.IsArray() || games.Count() == 0) continue;  // one missing date must not hide the rest of the month
        ScheduleItemInfo info;
        info._date = key;
        // The venue comes from game 0 and stands for the whole date; the count check above
        // guarantees that this game exists.
        info._location = JsonValue::Text(games[0]["location"]);
        info._matches.reserve(static_cast<size_t>(games.Count()));
        // Games keep the document's order, which is also the order of the rows built from them.
        for (int i = 0; i < games.Count(); ++i) info._matches.push_back(Match::FromJson(games[i]));
        items.push_back(std::move(info));
    }
    return items;
}

}  // namespace velto
