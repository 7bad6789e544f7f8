#pragma once
// Which addresses the HTTP client may fetch: http and https anywhere, "file://" only below allowed folders.

#include <string>
#include <string_view>
#include <vector>

namespace velto {

class UrlPolicy {
public:
    void AllowFileFolder(const std::string& folder);

    enum class Kind { Remote, LocalFile, Refused };
    // For LocalFile, `path` receives the local path.
    Kind Classify(std::string_view url, std::string* path = nullptr) const;

    static bool IsRemote(std::string_view url);

private:
    std::vector<std::string> _fileFolders;  // normalised, each ending in "/"
};

}  // namespace velto
