/*
 * Passes the value straight to the engine's PercentEncode.
 */
#include "app/net/UrlEncode.h"

#include "engine/platform/UrlText.h"

namespace velto {

std::string UrlEncode(std::string_view value) { return PercentEncode(value); }

}  // namespace velto
