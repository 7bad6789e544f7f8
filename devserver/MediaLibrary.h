#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "devserver/SampleLeague.h"

namespace velto::devserver {

struct MediaFile {
    std::string contentType;
    std::string body;
};

// The generated pictures, web pages and content packages the documents point at ("images/...", "pages/...",
// "bundles/..."). Pictures are drawn on first request, kept in memory and, with a data folder, on disk.
class MediaLibrary {
public:
    MediaLibrary(const SampleLeague& league, std::string cacheDir);

    // Nothing for a path that names no generated file.
    std::optional<MediaFile> Get(const std::string& path);

private:
    std::optional<MediaFile> Make(const std::string& path) const;
    std::optional<std::string> Picture(const std::string& path) const;
    std::optional<std::string> Page(const std::string& path) const;
    std::string LiveStreamPage() const;
    std::string SocialPage(const std::string& service) const;
    std::string VideoSitePage() const;

    const SampleLeague& _league;
    std::string _cacheDir;  // empty: memory only
    std::mutex _mutex;
    std::map<std::string, MediaFile> _cache;
};

}  // namespace velto::devserver
