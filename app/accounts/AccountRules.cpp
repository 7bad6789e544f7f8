/*
 * Sorts answer texts and URLs into accepted and refused, without keeping any state. The answer
 * tests build on Trim, IsMarkup and IsRefusal, and those that accept an answer first rule out our
 * own failure text, whose wording could otherwise match. The URL test cuts the host out of the
 * address and lets plain HTTP through only for loopback. Trim returns a view into the caller's
 * text, which must outlive it.
 */
#include "app/accounts/AccountRules.h"

#include <algorithm>
#include <cctype>

#include "app/net/VeltoWebRequest.h"

namespace velto {

namespace {

bool IsAsciiBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsLoopbackHost(std::string_view host) {
    const std::string lower = LowerAscii(host);
    if (lower == "localhost" || lower == "[::1]" || lower == "[0:0:0:0:0:0:0:1]") return true;
    // 127.0.0.0/8 written as four decimal parts.
    int parts = 0;
    size_t start = 0;
    while (start <= lower.size()) {
        const size_t dot = std::min(lower.find('.', start), lower.size());
        const std::string_view part = std::string_view(lower).substr(start, dot - start);
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
        // At most three digits get this far, so std::stoi cannot throw or overflow.
        if (std::stoi(std::string(part)) > 255) return false;
        if (parts == 0 && part != "127") return false;
        ++parts;
        start = dot + 1;
        if (dot == lower.size()) break;
    }
    return parts == 4;
}

}  // namespace

std::string_view AccountRules::Trim(std::string_view text) {
    while (!text.empty() && IsAsciiBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool AccountRules::IsMarkup(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    return !trimmed.empty() && trimmed.front() == '<';
}

bool AccountRules::IsSessionToken(std::string_view text) {
    // "0" is itself one printable word, so it has to be excluded before the character test below.
    if (VeltoWebRequest::IsFailure(text) || IsMarkup(text) || IsRefusal(text)) return false;
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty()) return false;
    return std::all_of(trimmed.begin(), trimmed.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7F;  // one word: no blanks or control characters inside
    });
}

bool AccountRules::ContainsSuccess(std::string_view text) {
    return !VeltoWebRequest::IsFailure(text) && text.find("Success") != std::string_view::npos;
}

bool AccountRules::IsWordedRefusal(std::string_view text) {
    return !VeltoWebRequest::IsFailure(text) && !IsMarkup(text) && text.find("Invalid") != std::string_view::npos;
}

bool AccountRules::IsDeletionSuccess(std::string_view text) {
    // Decided by exclusion: any other plain text, such as "1", counts as a deletion.
    return !VeltoWebRequest::IsFailure(text) && !IsBlank(text) && !IsMarkup(text) && !IsRefusal(text);
}

bool AccountRules::MayCarryPassword(std::string_view url) {
    const size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    const std::string scheme = LowerAscii(url.substr(0, colon));
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    std::string_view authority = url.substr(colon + 3);
    // Cutting at the path, query or fragment first keeps an @ further on from being taken for the
    // end of the user info.
    authority = authority.substr(0, std::min(authority.find_first_of("/?#"), authority.size()));
    // What stands before the last @ is user info: in "localhost@other" the host is "other", so
    // plain HTTP is refused.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    // An IPv6 host has colons of its own, so the bracket marks its end: "[::1]:8080" gives
    // "[::1]", the form IsLoopbackHost compares with.
    if (!host.empty() && host.front() == '[') {
        const size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        host = host.substr(0, close + 1);
    } else if (const size_t port = host.find(':'); port != std::string_view::npos) {
        host = host.substr(0, port);
    }
    return IsLoopbackHost(host);
}

size_t AccountRules::CharacterCount(std::string_view text) {
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx and are skipped, so a two-byte letter
    // such as C3 A9 counts once.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace velto
