#pragma once
// The platform's address opener (browser or app store). Only web addresses are opened; the store scheme is
// accepted only where the app opens its own store page, so a document can never choose what gets launched.

#include <string>
#include <string_view>

namespace velto {

class Browser {
public:
    virtual ~Browser() = default;

    // Opens an http or https address; false (and a log line) when the address is refused or nothing opens it.
    bool OpenUrl(const std::string& url);
    // Same, also accepting the store scheme ("market://"), for the app's own listing page.
    bool OpenStoreUrl(const std::string& url);

    // An absolute http(s) address with a host part and no blanks or control characters.
    static bool IsWebAddress(std::string_view url);
    static bool IsStoreAddress(std::string_view url);

protected:
    // Opens an address that passed the policy.
    virtual bool Launch(const std::string& url) = 0;
};

}  // namespace velto
