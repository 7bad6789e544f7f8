#pragma once
// One video as the videos document lists it.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct VideoItemInfo {
    std::string _title;     // "title"
    std::string _link;      // "link": the video's page, opened in the web view
    std::string _thumbUrl;  // "thumbnail"
    std::string _date;      // "date_posted", shown as sent

    static VideoItemInfo FromJson(const JsonNode& entry);
    // The entries of "Videos" in document order; none when the document has no such array.
    static std::vector<VideoItemInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
