/*
 * Valid input is copied unchanged after one check by simdjson. Otherwise the decoder walks the
 * bytes, keeps each well-formed sequence and puts U+FFFD in place of each byte that starts none,
 * so the result is always valid UTF-8.
 */
#include "engine/platform/Utf8.h"

#include <simdjson.h>

namespace velto {

bool Utf8::IsValid(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

std::string Utf8::Decode(std::string_view bytes) {
    if (IsValid(bytes)) return std::string(bytes);
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    // Only a first guess: each bad byte grows to three, and the string reallocates if needed.
    out.reserve(bytes.size() + 8);
    size_t i = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const auto continuation = [&](size_t k) { return k < bytes.size() && (byte(k) & 0xC0) == 0x80; };
    while (i < bytes.size()) {
        const unsigned char c = byte(i);
        size_t length = 0;
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // Lead bytes C0 and C1 are left out because they could only begin overlong forms.
            length = continuation(i + 1) ? 2 : 0;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // No overlong forms, no surrogates.
            const bool second = i + 1 < bytes.size() && (c == 0xE0 ? byte(i + 1) >= 0xA0 : true) &&
                                (c == 0xED ? byte(i + 1) < 0xA0 : true);
            length = second && continuation(i + 1) && continuation(i + 2) ? 3 : 0;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // After F0 the second byte starts at 90 to bar overlong forms; after F4 it stays below
            // 90, which caps the result at U+10FFFF.
            const bool second = i + 1 < bytes.size() && (c == 0xF0 ? byte(i + 1) >= 0x90 : true) &&
                                (c == 0xF4 ? byte(i + 1) < 0x90 : true);
            length = second && continuation(i + 1) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
        }
        if (length == 0) {
            out += kReplacement;
            // Moves on by one byte only, so a good character after a broken sequence is kept: E2
            // 82 41 gives two replacements, then "A".
            ++i;
        } else {
            out.append(bytes.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace velto
