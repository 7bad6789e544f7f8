#pragma once
// UTF-8 text from bytes: valid text passes unchanged, each invalid sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace velto {

class Utf8 {
public:
    static bool IsValid(std::string_view bytes);
    static std::string Decode(std::string_view bytes);
    // At most `bytes` bytes of valid text, ending on a whole character.
    static std::string_view Prefix(std::string_view text, size_t bytes) {
        if (text.size() <= bytes) return text;
        size_t end = bytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        return text.substr(0, end);
    }
};

}  // namespace velto
