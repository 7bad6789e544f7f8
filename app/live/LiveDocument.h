#pragma once
// Reading the live documents: each holds one array under a fixed key, of which the pages read entries in order.
// Anything but a non-empty array there reads as no entries.

#include <string>
#include <string_view>

#include "app/platform/JsonValue.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Json.h"

namespace velto {

class LiveDocument {
public:
    // The entries under `key`, or a missing node when there are none.
    static JsonNode Entries(const JsonNode& document, std::string_view key) {
        const JsonNode list = document[key];
        return list.IsArray() && list.Count() > 0 ? list : JsonNode();
    }

    // A document-supplied address the app may open: http or https only. Blanks become %20; everything else
    // stays as written, so an address that is already escaped is not escaped again.
    static std::string WebAddress(std::string_view url) {
        // Blanks around the address are the document's padding, not part of it.
        while (!url.empty() && (url.front() == ' ' || url.front() == '\t')) url.remove_prefix(1);
        while (!url.empty() && (url.back() == ' ' || url.back() == '\t')) url.remove_suffix(1);
        std::string out = EscapeBlanks(url);
        return Browser::IsWebAddress(out) ? out : std::string();
    }

    // A complete address as written, but for blanks, which become %20.
    static std::string EscapeBlanks(std::string_view url) {
        std::string out;
        out.reserve(url.size());
        for (const char c : url) {
            if (c == ' ') out += "%20";
            else out += c;
        }
        return out;
    }
};

}  // namespace velto
