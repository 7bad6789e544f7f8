/*
 * File access for the desktop on POSIX calls and std::filesystem. Files are read and written
 * whole, and a write goes to a temporary file that then takes the place of the target, so a reader
 * sees the old content or the new. Failures come back as false or an empty optional; failed writes
 * and folder creation are also logged.
 */
#include "engine/platform/DesktopFiles.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace velto {

namespace fs = std::filesystem;

namespace {

// The root folder "/" stays as it is; "data//" becomes "data".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// One write may take only part of the bytes: if 60 of 100 are taken, the next call goes on with
// the other 40. On failure errno is left for the caller.
bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A rename lasts through a power cut only once the folder holding the name is synced too.
void SyncFolderOf(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

DesktopFiles::DesktopFiles(std::string dataFolder, std::string streamingAssetsFolder)
    : _dataFolder(WithoutTrailingSlash(std::move(dataFolder))),
      _streamingAssetsFolder(WithoutTrailingSlash(std::move(streamingAssetsFolder))) {
    CreateFolder(_dataFolder);
}

std::string DesktopFiles::DefaultDataFolder() {
    char* path = SDL_GetPrefPath("Velto", "Velto");
    if (!path) return (fs::temp_directory_path() / "velto").string();
    std::string folder = WithoutTrailingSlash(path);
    // SDL allocated the path, so it is freed here, after the copy is made.
    SDL_free(path);
    return folder;
}

bool DesktopFiles::FileExists(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DesktopFiles::FolderExists(const std::string& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The app's folders are its own: every folder made here, and the data folder itself, is owner-only.
bool DesktopFiles::CreateFolder(const std::string& path) {
    std::error_code ec;
    std::vector<fs::path> made;
    // Missing folders are noted before they are created, since afterwards they look like the rest.
    // For "/a/b/c" with only "/a" present, c and b are made owner-only and "/a" keeps its mode.
    for (fs::path p = fs::path(path).lexically_normal(); !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        made.push_back(p);
        if (p == p.parent_path()) break;
    }
    fs::create_directories(path, ec);
    // The result decides, so a folder that already existed is a success.
    if (!FolderExists(path)) {
        Log::Warning("Files: cannot create a folder: " + ec.message());
        return false;
    }
    for (const fs::path& p : made) ::chmod(p.c_str(), 0700);
    if (fs::path(path).lexically_normal() == fs::path(_dataFolder).lexically_normal()) ::chmod(path.c_str(), 0700);
    return true;
}

// An empty file gives an empty string; nothing is returned only when opening or reading fails.
std::optional<std::string> DesktopFiles::ReadAll(const std::string& path) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool DesktopFiles::WriteAll(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep two writers apart. The same folder keeps the rename within one
    // file system.
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Warning(std::string("Files: cannot write a file: ") + std::strerror(errno));
        return false;
    }
    const bool written = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    // Saved at once, because close may overwrite the errno of a failed write.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = written && closed ? errno : savedErrno;
        ::unlink(temp.c_str());
        Log::Warning(std::string("Files: cannot write a file: ") + std::strerror(error));
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool DesktopFiles::Remove(const std::string& path) {
    std::error_code ec;
    // Also false when there was nothing to remove.
    return fs::remove(path, ec);
}

}  // namespace velto
