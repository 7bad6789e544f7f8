/*
 * Builds the text of a request's log line. RequestLogLine adds the query through MaskedQuery,
 * which first collects the values to hide and then writes the pairs in the multimap's key order;
 * unmasked text goes through Printable.
 */
#include "devserver/RequestLog.h"

#include <cstdio>
#include <set>

namespace velto::devserver {

namespace {

std::string Printable(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Plain char may be signed: without the cast, UTF-8 bytes from 0x80 up would be negative
        // and get escaped as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
            out += buffer;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

bool IsMaskedKey(const std::string& key) {
    return key == "password" || key == "old_password" || key == "new_password" || key == "token" || key == "uid" ||
           key == "access_token";
}

std::string MaskedQuery(const std::multimap<std::string, std::string>& params,
                        const std::set<std::string>& alsoMasked) {
    // A social account's user name is its provider id, which is also its password: a value that a masked
    // key carries is masked wherever else it appears in the query.
    std::set<std::string> secrets = alsoMasked;
    // Collected before any output, since a masked key may sort after the one that repeats its
    // value: with id=77 and uid=77, id is written first and still masked. Empty values stay out,
    // or every empty parameter would show as "***".
    for (const auto& [key, value] : params)
        if (IsMaskedKey(key) && !value.empty()) secrets.insert(value);
    std::string out;
    for (const auto& [key, value] : params) {
        if (!out.empty()) out += '&';
        out += Printable(key);
        out += '=';
        out += IsMaskedKey(key) || secrets.count(value) ? std::string("***") : Printable(value);
    }
    return out;
}

std::string RequestLogLine(const std::string& method, const std::string& path,
                           const std::multimap<std::string, std::string>& params, int status, long long milliseconds,
                           const std::set<std::string>& alsoMasked) {
    std::string line = Printable(method) + " " + Printable(path);
    if (!params.empty()) line += "?" + MaskedQuery(params, alsoMasked);
    line += " " + std::to_string(status) + " " + std::to_string(milliseconds) + "ms";
    return line;
}

}  // namespace velto::devserver
