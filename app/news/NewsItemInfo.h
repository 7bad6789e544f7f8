#pragma once
// A plain news row's record (Baseline tab, events list): plain texts of the hosting list's document.

#include <string>

#include "engine/platform/Json.h"

namespace velto {

struct NewsItemInfo {
    std::string _title;
    std::string _thumbUrl;  // picture address
    std::string _url;       // web address, shared
    std::string _date;
    std::string _shortDescription;
    std::string _content;

    // A Baseline document entry.
    static NewsItemInfo FromBaselineEntry(const JsonNode& entry);
};

}  // namespace velto
