#include "app/engagement/NotificationsItemInfo.h"

#include "app/platform/JsonValue.h"

namespace velto {

std::vector<NotificationsItemInfo> NotificationsItemInfo::ListFromDocument(const JsonNode& document) {
    std::vector<NotificationsItemInfo> infos;
    const JsonNode list = document["Notifications"];
    infos.reserve(static_cast<size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        const JsonNode element = list[i];
        infos.push_back({JsonValue::Text(element["title"]), JsonValue::Text(element["content"]),
                         JsonValue::Text(element["date_created"])});
    }
    return infos;
}

}  // namespace velto
