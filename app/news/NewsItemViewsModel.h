#pragma once
// One article of the news document as the News tab's rows and article page show it. The values are the plain
// texts of the document (a quotation mark or line break in a headline shows as itself); anything missing or
// null reads as empty.

#include <string>

#include "engine/platform/Json.h"

namespace velto {

struct NewsItemViewsModel {
    std::string title;
    std::string date;
    std::string thumbUrl;
    std::string content;
    std::string mainUrl;

    static NewsItemViewsModel FromEntry(const JsonNode& entry);
};

}  // namespace velto
