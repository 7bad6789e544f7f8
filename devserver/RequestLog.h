#pragma once

#include <map>
#include <string>

namespace velto::devserver {

// The query of a request as it goes into the log: credentials and identifiers replaced by "***",
// control characters escaped so a value cannot forge a second log line.
std::string MaskedQuery(const std::multimap<std::string, std::string>& params);

// One log line: method, path with masked query, status, milliseconds.
std::string RequestLogLine(const std::string& method, const std::string& path,
                           const std::multimap<std::string, std::string>& params, int status, long long milliseconds);

bool IsMaskedKey(const std::string& key);

}  // namespace velto::devserver
