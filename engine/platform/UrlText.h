#pragma once
// Small address texts shared by the HTTP client, the address opener and the clients that build queries.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace velto {

// Schemes compare without regard to letter case ("HTTPS://" is a web address too).
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// One query value percent-encoded as UTF-8 bytes: ASCII letters, digits and "-._~" stay, every other byte is
// written as %XX, so no value can add a parameter or end the query.
inline std::string PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const unsigned char c : value) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace velto
