/*
 * Checks an address before it reaches the platform's Launch: OpenUrl lets http and https through,
 * OpenStoreUrl the market scheme as well. The log line for a refusal leaves the address out.
 */
#include "engine/platform/Browser.h"

#include "engine/platform/UrlText.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace velto {

namespace {

bool HasBlanksOrControls(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and
        // would count as blanks.
        return u <= 0x20 || u == 0x7F;
    });
}

// The part after "scheme://" must start with a host name character, never a path or an option.
bool HasHost(std::string_view rest) {
    // A "[" opens an IPv6 host.
    return !rest.empty() && (std::isalnum(static_cast<unsigned char>(rest.front())) || rest.front() == '[');
}

}  // namespace

bool Browser::IsWebAddress(std::string_view url) {
    if (HasBlanksOrControls(url)) return false;
    if (StartsWithNoCase(url, "https://")) return HasHost(url.substr(8));
    if (StartsWithNoCase(url, "http://")) return HasHost(url.substr(7));
    return false;
}

bool Browser::IsStoreAddress(std::string_view url) {
    return !HasBlanksOrControls(url) && StartsWithNoCase(url, "market://") && url.size() > 9;
}

bool Browser::OpenUrl(const std::string& url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Browser: refused to open an address that is not a web address");
        return false;
    }
    return Launch(url);
}

bool Browser::OpenStoreUrl(const std::string& url) {
    if (!IsWebAddress(url) && !IsStoreAddress(url)) {
        Log::Warning("Browser: refused to open a store address of an unknown kind");
        return false;
    }
    return Launch(url);
}

}  // namespace velto
