/*
 * Maps the recap document's entries to row records, one per game and in the document's order.
 * ListFromDocument picks out the "Play_by_Play" entries and FromEntry reads each by key; the keys
 * must match the server's uneven spelling exactly, such as "hometeamCode" beside "homeTeam".
 */
#include "app/live/GameRecapItemInfo.h"

#include "app/live/LiveDocument.h"
#include "app/platform/JsonValue.h"

namespace velto {

GameRecapItemInfo GameRecapItemInfo::FromEntry(const JsonNode& entry) {
    GameRecapItemInfo info;
    // The link serves as the game's id, and the row later derives the play-by-play address from
    // it.
    info._gameID = JsonValue::Text(entry["link"]);
    info._gameDate = JsonValue::Text(entry["date"]);
    info._gameTime = JsonValue::Text(entry["time"]);
    info._homeTeamName = JsonValue::Text(entry["homeTeam"]);
    info._homeTeamCode = JsonValue::Text(entry["hometeamCode"]);
    info._homeTeamScore = JsonValue::Int(entry["homeScore"]);
    // Family name comes first. The space is added even when a part is empty, so this text is never
    // empty itself.
    info._homeTeamPlayerName =
        JsonValue::Text(entry["homefamilyName"]) + " " + JsonValue::Text(entry["homeFirstName"]);
    info._homeTeamPlayerScore = JsonValue::Int(entry["homesPoints"]);
    info._homeTeamPlayerImageUrl = JsonValue::Text(entry["homesPhoto"]);
    info._awayTeamName = JsonValue::Text(entry["awayTeam"]);
    info._awayTeamCode = JsonValue::Text(entry["awayteamCode"]);
    info._awayTeamScore = JsonValue::Int(entry["awayScore"]);
    info._awayTeamPlayerName =
        JsonValue::Text(entry["awayfamilyName"]) + " " + JsonValue::Text(entry["awayFirstName"]);
    info._awayTeamPlayerScore = JsonValue::Int(entry["awaysPoints"]);
    info._awayTeamPlayerImageUrl = JsonValue::Text(entry["awaysPhoto"]);
    return info;
}

std::vector<GameRecapItemInfo> GameRecapItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<GameRecapItemInfo> list;
    const JsonNode games = LiveDocument::Entries(document, "Play_by_Play");
    for (int i = 0; i < games.Count(); ++i) list.push_back(FromEntry(games[i]));
    return list;
}

}  // namespace velto
