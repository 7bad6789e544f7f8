/*
 * Times sounds by the engine's unscaled clock instead of playing them, and loads a folder's clips
 * into a cache by name. A clip's length, measured from WAV data or set by the decoder given,
 * decides when IsPlaying ends.
 */
#include "engine/platform/ClockAudio.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace velto {

void ClockAudioPlayer::Play(const AudioClipPtr& clip, bool loop) {
    _clip = clip;
    _loop = loop;
    _playing = clip != nullptr;
    _startedAt = Time::UnscaledNow();
}

bool ClockAudioPlayer::IsPlaying() const {
    // A clip without length counts as ended at once, even when it loops.
    if (!_playing || !_clip || _clip->Length() <= 0) return false;
    // Due within the clock's slack, as timed waits are, so a wait of the clip's length sees it ended.
    return _loop || Time::UnscaledNow() - _startedAt + TIME_SLACK < _clip->Length();
}

std::optional<double> WavClipFolder::WavLength(const std::string& path, std::string& error) {
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &samples, &bytes)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_FreeWAV(samples);
    // 44100 Hz with 2 channels of 16 bits gives 176400 bytes a second, so 352800 bytes last 2
    // seconds.
    const double bytesPerSecond = static_cast<double>(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
    if (bytesPerSecond <= 0) {
        error = "no sample rate";
        return std::nullopt;
    }
    return bytes / bytesPerSecond;
}

AudioClipPtr WavClipFolder::Load(const std::string& name) {
    if (auto it = _clips.find(name); it != _clips.end()) return it->second;
    AudioClipPtr clip;
    if (const auto path = Audio::FindSoundFile(_folder, name)) {
        std::string error;
        if (_decode) {
            clip = _decode(name, *path, error);
        } else if (const auto length = WavLength(*path, error)) {
            clip = std::make_shared<AudioClip>(name, *length);
        }
        if (!clip) Log::Warning("Sound \"" + name + "\" does not load: " + error);
    } else {
        Log::Warning("Sound \"" + name + "\" not found in " + _folder);
    }
    // Null is stored too, so a file that appears later under a failed name is not picked up by
    // this object.
    _clips[name] = clip;
    return clip;
}

}  // namespace velto
