#pragma once

#include <filesystem>
#include <string>

namespace velto::devserver {

// Files that replace generated answers: DIR/<path> for any query, or DIR/<path>@<query> for that query only.
class OverrideDirectory {
public:
    enum class Result { None, Found, Refused };

    // False when the folder does not exist.
    bool Open(const std::string& dir);
    bool IsOpen() const { return !_root.empty(); }

    // path without the leading "/"; a path that would leave the folder, by ".." or by a link, is refused.
    Result Resolve(const std::string& path, const std::string& query, std::filesystem::path& file) const;

    static bool EscapesRoot(const std::string& path);  // ".." segments, backslashes, NUL

private:
    std::filesystem::path _root;  // canonical
};

}  // namespace velto::devserver
