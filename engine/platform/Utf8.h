#pragma once
// UTF-8 text from bytes: valid text passes unchanged, each invalid sequence becomes U+FFFD.

#include <string>
#include <string_view>

namespace velto {

class Utf8 {
public:
    static bool IsValid(std::string_view bytes);
    static std::string Decode(std::string_view bytes);
};

}  // namespace velto
