/*
 * Vets sound names, finds their files, limits volumes and fills clip fields from scene data. A
 * clip field asks its source first and the installed audio service second.
 */
#include "engine/platform/Audio.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace velto {

bool Audio::IsSoundName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find("..") != std::string_view::npos) return false;
    // Names get joined to a folder path, so backslashes, drive colons and embedded NULs are
    // refused along with the absolute and parent paths above.
    return name.find_first_of("\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::string> Audio::FindSoundFile(const std::string& folder, std::string_view name) {
    if (!IsSoundName(name)) return std::nullopt;
    // The exact name wins: "click" is tried as "click", then "click.wav", then "click.ogg".
    for (const char* ext : {"", ".wav", ".ogg"}) {
        const std::string path = folder + "/" + std::string(name) + ext;
        // With an error code, a path that cannot be examined counts as not found instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

float Audio::ClampVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    return volume < 1 ? volume : 1;
}

bool FieldTraits<std::shared_ptr<AudioClip>>::Load(AudioClipPtr& to, const FieldSource& source) {
    // Cleared first, so a null, empty or failed load leaves no earlier clip behind.
    to.reset();
    if (source.IsNull()) return true;
    const std::optional<std::string> name = source.GetString();
    if (!name) return source.Fail("expected a sound name");
    if (name->empty()) return true;
    to = source.ResolveAsset<AudioClip>();
    if (to) return true;
    if (auto* audio = Platform::Find<Audio>()) to = audio->Load(*name);
    else Log::Warning("Sound \"" + *name + "\" stays silent: no audio service is installed");
    return true;  // a missing sound is no reason to refuse the scene; Load has logged it
}

}  // namespace velto
