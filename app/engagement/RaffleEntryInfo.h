#pragma once
// One raffle entry of the signed-in user, as the entry list document gives it; read by the entry check after
// sign-in and by the scan history.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct RaffleEntryInfo {
    std::string _raffleId;
    bool _isWinner = false;    // "winner" is exactly 1
    std::string _message;      // non-empty: the draw has not decided this entry yet
    std::string _description;  // of the raffle

    bool IsOngoing() const { return !_message.empty(); }
    // "ONGOING", "WIN" or "LOSE", as the history shows it.
    const char* ResultText() const;
    // What the history's detail panel says: the message while undecided, else the raffle's description.
    const std::string& DetailText() const { return IsOngoing() ? _message : _description; }

    // The entries of a document in order; none when it holds no "User Entries".
    static std::vector<RaffleEntryInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
