#pragma once
// One announcement of the notifications page.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct NotificationsItemInfo {
    std::string _title;
    std::string _content;
    std::string _date;  // as the backend formats it

    // The announcements of a document in order; none when it holds no "Notifications".
    static std::vector<NotificationsItemInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
