/*
 * Encodes a captured frame as PNG or JPEG and writes it into an album folder under the configured
 * one. SafeName first reduces the album and file names to a limited set of characters. A failure
 * to capture, encode or write ends in a logged warning, and the caller gets no result.
 */
#include "engine/platform/Screenshots.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Images.h"
#include "engine/platform/Platform.h"

namespace velto {

std::string Screenshots::SafeName(const std::string& name) {
    constexpr size_t kMaxLength = 80;
    std::string out;
    for (char c : name) {
        if (out.size() == kMaxLength) break;
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '_' || c == '-') out.push_back(c);
    }
    return out.empty() ? "screenshot" : out;
}

void DesktopScreenshots::SaveToAlbum(const std::string& name, const std::string& album, const std::string& fileType) {
    const Texture frame = _capture ? _capture() : Texture();
    if (frame.width <= 0 || frame.height <= 0) {
        Log::Warning("Screenshots: there is no frame to save");
        return;
    }
    // Only the exact text "png" selects PNG; "PNG" gives a .jpg file.
    const bool png = fileType == "png";
    const std::string bytes = png ? Platform::Images().EncodePng(frame) : Platform::Images().EncodeJpeg(frame);
    const std::string folder = _folder + "/" + SafeName(album);
    Files& files = Platform::Files();
    // An empty encoding stops here, before a folder is created.
    if (bytes.empty() || !files.CreateFolder(folder) ||
        !files.WriteAll(folder + "/" + SafeName(name) + (png ? ".png" : ".jpg"), bytes)) {
        Log::Warning("Screenshots: the screenshot could not be saved");
    }
}

}  // namespace velto
