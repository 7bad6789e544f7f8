/*
 * Turns the entry list document into plain records and words their outcome for display. The
 * message decides first: an entry with a message is ongoing, whatever its winner flag says.
 */
#include "app/engagement/RaffleEntryInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

const char* RaffleEntryInfo::ResultText() const {
    if (IsOngoing()) return "ONGOING";
    return _isWinner ? "WIN" : "LOSE";
}

std::vector<RaffleEntryInfo> RaffleEntryInfo::ListFromDocument(const JsonNode& document) {
    std::vector<RaffleEntryInfo> entries;
    const JsonNode list = document["User Entries"];
    entries.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const JsonNode entry = list[i];
        RaffleEntryInfo info;
        info._raffleId = JsonValue::Text(entry["raffleId"]);
        // Only 1 wins; a 0 or a 2 reads as not won.
        info._isWinner = JsonValue::Int(entry["winner"]) == 1;
        info._message = JsonValue::Text(entry["message"]);
        info._description = JsonValue::Text(entry["description"]);
        entries.push_back(std::move(info));
    }
    return entries;
}

}  // namespace velto
