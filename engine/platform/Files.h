#pragma once
// The file system as the app uses it: its folders, folder creation, and whole-file read and write.

#include <optional>
#include <string>
#include <string_view>

namespace velto {

class Files {
public:
    virtual ~Files() = default;

    // The app's persistent, private and writable data folder (no closing "/").
    virtual std::string PersistentDataFolder() const = 0;
    // The read-only assets that ship with the app (no closing "/").
    virtual std::string StreamingAssetsFolder() const = 0;

    virtual bool FileExists(const std::string& path) const = 0;
    virtual bool FolderExists(const std::string& path) const = 0;
    // Creates the folder and any missing parents; true when it exists afterwards.
    virtual bool CreateFolder(const std::string& path) = 0;
    // The whole file, or nothing when it is missing or unreadable.
    virtual std::optional<std::string> ReadAll(const std::string& path) const = 0;
    // Replaces the file as a whole: readers see the old or the new content, never a part, and a failed
    // write (full disk, killed process) leaves the old file as it was.
    virtual bool WriteAll(const std::string& path, std::string_view bytes) = 0;
    virtual bool Remove(const std::string& path) = 0;
};

}  // namespace velto
