#pragma once
// One transaction as the transactions document lists it.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct TransactionItemInfo {
    static constexpr const char* DEFAULT_LOGO = "default";

    std::string _date;         // "date_posted", shown as sent
    std::string _description;  // "content", shown as sent
    std::string _teamLogo;     // "logo" when a team is named ("teamId" not 0), else "default"

    static TransactionItemInfo FromJson(const JsonNode& entry);
    // The entries of "Transactions", in display order; none for a missing document.
    static std::vector<TransactionItemInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
