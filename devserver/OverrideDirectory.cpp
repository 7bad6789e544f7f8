/*
 * Finds the file on disk, if there is one, that replaces a generated answer. Open fixes the
 * canonical root, and Resolve compares each candidate's canonical path with it, so links and dots
 * are gone from both sides of the comparison. Until Open has succeeded, Resolve returns None for
 * every path.
 */
#include "devserver/OverrideDirectory.h"

namespace velto::devserver {

bool OverrideDirectory::Open(const std::string& dir) {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(dir, ec);
    if (ec || !std::filesystem::is_directory(root, ec)) return false;
    _root = root;
    return true;
}

bool OverrideDirectory::EscapesRoot(const std::string& path) {
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return true;
    if (!path.empty() && path.front() == '/') return true;
    // Only whole segments count: "a/../b" is refused, while "a..b/c" passes.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment == "..") return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

OverrideDirectory::Result OverrideDirectory::Resolve(const std::string& path, const std::string& query,
                                                     std::filesystem::path& file) const {
    if (_root.empty() || path.empty()) return Result::None;
    if (EscapesRoot(path)) return Result::Refused;
    // The name for the exact query goes first, so "scores" with "day=2" tries "scores@day=2"
    // before "scores". A query holding a slash, a NUL or ".." leaves just the plain name.
    std::string candidates[2];
    int count = 0;
    if (!query.empty() && query.find('/') == std::string::npos && query.find('\0') == std::string::npos &&
        query.find("..") == std::string::npos)
        candidates[count++] = path + "@" + query;
    candidates[count++] = path;
    for (int k = 0; k < count; ++k) {
        std::error_code ec;
        const std::filesystem::path candidate = _root / candidates[k];
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        const std::filesystem::path real = std::filesystem::canonical(candidate, ec);
        if (ec) continue;
        // A link inside the folder that points out of it is refused like "..".
        const std::string rootText = _root.string() + "/";
        // The slash at the end of rootText keeps a sibling such as "/data/web2" from matching the
        // root "/data/web".
        if (real.string().compare(0, rootText.size(), rootText) != 0) return Result::Refused;
        file = real;
        return Result::Found;
    }
    return Result::None;
}

}  // namespace velto::devserver
