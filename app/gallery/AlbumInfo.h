#pragma once
// One album as the albums document lists it.

#include <string>
#include <vector>

#include "engine/platform/Json.h"

namespace velto {

struct AlbumInfo {
    int _albumID = 0;              // "id": the album's photos are fetched with it
    std::string _albumName;        // "title"
    std::string _dateCreated;      // "date_created", shown as sent
    std::string _imageURL;         // "image": the cover picture
    int _albumPhotosCount = 0;     // "counter"

    static AlbumInfo FromJson(const JsonNode& entry);
    // The entries of "Albums" in document order; none when the document has no such array.
    static std::vector<AlbumInfo> ListFromDocument(const JsonNode& document);
};

}  // namespace velto
