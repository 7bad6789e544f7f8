#pragma once
// One date of the schedule: its key as the dates document sends it, the venue and the games, read from the
// two schedule documents.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct ScheduleItemInfo {
    struct Match {
        std::string _homeTeamName;
        std::string _awayTeamName;
        std::string _homeTeamCode;     // key of the team-logo list and logo file name
        std::string _awayTeamCode;
        std::string _homeTeamLogoURL;  // carried, not shown
        std::string _awayTeamLogoURL;
        std::string _time;             // shown as sent
        int _homeScore = 0;
        int _awayScore = 0;

        static Match FromJson(const JsonNode& game);
    };

    std::string _date;      // the date key exactly as sent
    std::string _location;  // the first game's venue
    std::vector<Match> _matches;

    // The "date" of every entry of "Days", in document order; none for a missing document.
    static std::vector<std::string> DatesFromDocument(const JsonNode& datesDocument);
    // One record per listed date that the schedule document has games for, in the order of `dates`. A date
    // the document lacks, or whose first venue group is empty, is left out; later dates still show.
    static std::vector<ScheduleItemInfo> ListFromDocument(const JsonNode& scheduleDocument,
                                                          const std::vector<std::string>& dates);
};

}  // namespace velto
