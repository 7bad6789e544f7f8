#pragma once

#include <map>
#include <set>
#include <string>

namespace velto::devserver {

// The query of a request as it goes into the log: credentials and identifiers replaced by "***",
// control characters escaped so a value cannot forge a second log line.
// Values in `alsoMasked` are masked under any key.
std::string MaskedQuery(const std::multimap<std::string, std::string>& params,
                        const std::set<std::string>& alsoMasked = {});

// One log line: method, path with masked query, status, milliseconds.
std::string RequestLogLine(const std::string& method, const std::string& path,
                           const std::multimap<std::string, std::string>& params, int status, long long milliseconds,
                           const std::set<std::string>& alsoMasked = {});

bool IsMaskedKey(const std::string& key);

}  // namespace velto::devserver
