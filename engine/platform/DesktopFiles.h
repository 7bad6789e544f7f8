#pragma once
// Files on a POSIX desktop: a per-user data folder (owner-only), writes through a temporary file and a rename.

#include "engine/platform/Files.h"

namespace velto {

class DesktopFiles final : public Files {
public:
    // `dataFolder` is created owner-only when missing.
    DesktopFiles(std::string dataFolder, std::string streamingAssetsFolder);

    // The desktop's per-user data folder for the app ($XDG_DATA_HOME or ~/.local/share), from SDL.
    static std::string DefaultDataFolder();

    std::string PersistentDataFolder() const override { return _dataFolder; }
    std::string StreamingAssetsFolder() const override { return _streamingAssetsFolder; }
    bool FileExists(const std::string& path) const override;
    bool FolderExists(const std::string& path) const override;
    bool CreateFolder(const std::string& path) override;
    std::optional<std::string> ReadAll(const std::string& path) const override;
    bool WriteAll(const std::string& path, std::string_view bytes) override;
    bool Remove(const std::string& path) override;

private:
    std::string _dataFolder;
    std::string _streamingAssetsFolder;
};

}  // namespace velto
