#include "app/net/UrlEncode.h"

#include <climits>

#include <curl/curl.h>

namespace velto {

std::string UrlEncode(std::string_view value) {
    if (value.empty() || value.size() > INT_MAX) return {};
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    if (!escaped) return {};
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

}  // namespace velto
