#pragma once
// One of the league's other apps, as the league-apps document lists it.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct VeltoGameItemInfo {
    std::string _appBundleID;  // the package name on the device and in the store
    std::string _appleID;      // the other platform's store identifier (kept, not used)
    std::string _appName;
    std::string _appLogoUrl;
    std::string _publisherName;
    std::string _appDescription;

    static VeltoGameItemInfo FromEntry(const JsonNode& entry);
    static std::vector<VeltoGameItemInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
