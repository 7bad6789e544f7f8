/*
 * Turns one JSON announcement into the struct's three texts, given in field order because the
 * initialisation is positional.
 */
#include "app/engagement/NotificationsItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

NotificationsItemInfo NotificationsItemInfo::FromJson(const JsonNode& element) {
    return {JsonValue::Text(element["title"]), JsonValue::Text(element["content"]),
            JsonValue::Text(element["date_created"])};
}

}  // namespace velto
