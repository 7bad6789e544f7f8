#pragma once
// Percent-encoding of one query value as UTF-8: everything but letters, digits and "-._~" becomes %XX.
// Every request builder passes each value through it.

#include <string>
#include <string_view>

namespace velto {

std::string UrlEncode(std::string_view value);

}  // namespace velto
