#pragma once
// One photo of an album: its place in the album's "Images" and its address.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct PhotoInfo {
    int _photoID = 0;       // index in "Images", from 0
    std::string _photoURL;  // "image"

    // The entries of "Images" in document order; none when the document has no such array.
    static std::vector<PhotoInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
