/*
 * Addresses are sorted into remote, local file or refused, and whatever matches no rule is
 * refused. Folders and file paths go through the same normalising step, which works on the text
 * alone, so that a plain prefix comparison can decide whether a file lies below an allowed folder.
 */
#include "engine/platform/UrlPolicy.h"

#include "engine/platform/UrlText.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace velto {

namespace {

std::string Normalise(std::string_view path) {
    return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

void UrlPolicy::AllowFileFolder(const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return;
    std::string normal = Normalise(folder);
    // The closing slash stops a sibling from matching: "/data/app/" is no prefix of
    // "/data/apples/x".
    if (normal.back() != '/') normal.push_back('/');
    if (std::find(_fileFolders.begin(), _fileFolders.end(), normal) == _fileFolders.end()) _fileFolders.push_back(normal);
}

bool UrlPolicy::IsRemote(std::string_view url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

UrlPolicy::Kind UrlPolicy::Classify(std::string_view url, std::string* path) const {
    if (IsRemote(url)) return Kind::Remote;
    if (!StartsWithNoCase(url, "file://")) return Kind::Refused;
    const std::string_view local = url.substr(7);
    // Only plain absolute paths the app built: no host part, no escapes, no query, no climbing out.
    if (local.empty() || local.front() != '/' || local.find_first_of("%?#") != std::string_view::npos ||
        local.find('\0') != std::string_view::npos) {
        return Kind::Refused;
    }
    // Normalised before comparing, so "/data/app/../x" is judged as "/data/x".
    const std::string normal = Normalise(local);
    for (const auto& folder : _fileFolders) {
        // The path must be longer than the folder, so the folder itself is refused.
        if (normal.size() > folder.size() && normal.compare(0, folder.size(), folder) == 0) {
            if (path) *path = normal;
            return Kind::LocalFile;
        }
    }
    return Kind::Refused;
}

}  // namespace velto
