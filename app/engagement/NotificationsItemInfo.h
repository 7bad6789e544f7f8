#pragma once
// One announcement of the notifications page.

#include <string>

#include "engine/platform/Json.h"

namespace velto {

struct NotificationsItemInfo {
    std::string _title;
    std::string _content;
    std::string _date;  // as the backend formats it

    // One element of the document's "Notifications"; what it lacks stays empty.
    static NotificationsItemInfo FromJson(const JsonNode& element);
};

}  // namespace velto
