#pragma once
// Small text checks shared by the address rules of the HTTP client and the address opener.

#include <algorithm>
#include <cctype>
#include <string_view>

namespace velto {

// Schemes compare without regard to letter case ("HTTPS://" is a web address too).
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace velto
