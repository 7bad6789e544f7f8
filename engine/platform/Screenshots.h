#pragma once
// Saves a capture of the screen into a named album of the device's photo gallery. Fire and forget: the call
// returns at once and nothing reports the outcome to the caller.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Texture.h"

namespace velto {

class Screenshots {
public:
    virtual ~Screenshots() = default;
    // `fileType` is "jpeg" or "png".
    virtual void SaveToAlbum(const std::string& name, const std::string& album, const std::string& fileType) = 0;

    // Keeps a picture name to letters, digits, "_" and "-" (at most 80 of them), so a name built from stored
    // or downloaded values can never leave the album folder.
    static std::string SafeName(const std::string& name);
};

// The desktop gallery: "<folder>/<album>/<name>.<jpg|png>"; `capture` gives the last frame.
class DesktopScreenshots final : public Screenshots {
public:
    using Capture = std::function<Texture()>;
    DesktopScreenshots(Capture capture, std::string folder) : _capture(std::move(capture)), _folder(std::move(folder)) {}
    void SaveToAlbum(const std::string& name, const std::string& album, const std::string& fileType) override;

private:
    Capture _capture;
    std::string _folder;
};

class TestScreenshots final : public Screenshots {
public:
    struct Shot {
        std::string name, album, fileType;
    };
    void SaveToAlbum(const std::string& name, const std::string& album, const std::string& fileType) override {
        _shots.push_back({name, album, fileType});
    }
    const std::vector<Shot>& Shots() const { return _shots; }

private:
    std::vector<Shot> _shots;
};

}  // namespace velto
