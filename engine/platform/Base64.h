#pragma once
// Base64 with the standard alphabet and padding.

#include <optional>
#include <string>
#include <string_view>

namespace velto {

class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    // Nothing for text that is not padded standard Base64.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace velto
