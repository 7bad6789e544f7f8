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

// ASCII letters, digits and "-._~": the bytes an address never needs to escape.
inline bool IsUnreservedUrlByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

inline void AppendPercentEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// One query value percent-encoded as UTF-8 bytes: unreserved bytes stay, every other byte is written as %XX, so
// no value can add a parameter or end the query.
inline std::string PercentEncode(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const unsigned char c : value) {
        if (IsUnreservedUrlByte(c)) out += static_cast<char>(c);
        else AppendPercentEscape(out, c);
    }
    return out;
}

}  // namespace velto
