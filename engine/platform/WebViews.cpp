/*
 * Turns addresses handed in by callers into text that can be loaded, followed or logged. Load
 * encodes first and checks the result, so the check sees the very text that is navigated to, while
 * ResolveLink checks after resolving, because a relative link is no web address by itself. Parsing
 * is left to libcurl's URL API, through a handle that lives for one call.
 */
#include "engine/platform/WebViews.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/Browser.h"
#include "engine/platform/UrlText.h"

namespace velto {

namespace {

// What an address may hold as written: unreserved and reserved characters (RFC 3986).
bool KeptInAddress(unsigned char c) {
    return IsUnreservedUrlByte(c) || std::string_view(":/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Owns one libcurl URL handle for a scope. curl_url can return null, so callers test `handle`
// before setting a part. Keep it uncopied: each destructor releases the handle it holds.
struct UrlHandle {
    CURLU* handle = curl_url();
    ~UrlHandle() { curl_url_cleanup(handle); }

    std::string Part(CURLUPart part) const {
        char* value = nullptr;
        // A part the address lacks, such as a port that was not written, is reported as an error
        // and becomes an empty string here.
        if (curl_url_get(handle, part, &value, 0) != CURLUE_OK || !value) return {};
        std::string text(value);
        curl_free(value);
        return text;
    }
};

}  // namespace

bool WebViewPage::Load(const std::string& url) {
    const std::string encoded = WebViews::EncodeAddress(url);
    if (!Browser::IsWebAddress(encoded)) {
        Log::Warning("WebView: refused to load an address that is not a web address");
        ShowRefused();
        return false;
    }
    Navigate(encoded);
    return true;
}

std::string WebViews::EncodeAddress(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        // A percent sign stays only in front of two hex digits: "a b%20%zz" becomes
        // "a%20b%20%25zz".
        const bool escape = c == '%' && i + 2 < url.size() && IsHex(url[i + 1]) && IsHex(url[i + 2]);
        if (KeptInAddress(c) || escape) out += static_cast<char>(c);
        else AppendPercentEscape(out, c);
    }
    return out;
}

std::string WebViews::AddressForLog(std::string_view url) {
    const std::string text(url);
    UrlHandle u;
    if (!Browser::IsWebAddress(text) || !u.handle || curl_url_set(u.handle, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return "an address that is not a web address";
    std::string out = u.Part(CURLUPART_HOST);
    const std::string port = u.Part(CURLUPART_PORT);
    if (!port.empty()) out += ":" + port;
    return out + u.Part(CURLUPART_PATH);
}

std::string WebViews::ResolveLink(const std::string& base, const std::string& link) {
    UrlHandle u;
    if (!u.handle || curl_url_set(u.handle, CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return {};
    const std::string encoded = EncodeAddress(link);
    if (encoded.empty() || curl_url_set(u.handle, CURLUPART_URL, encoded.c_str(), 0) != CURLUE_OK) return {};
    std::string resolved = u.Part(CURLUPART_URL);
    return Browser::IsWebAddress(resolved) ? resolved : std::string();
}

}  // namespace velto
