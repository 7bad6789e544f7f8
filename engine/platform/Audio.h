#pragma once
// The platform's sound: clips by name from the app's sounds folder and players that play them. A player is
// one voice: playing again cuts off what it played, so a quick second tap sound replaces the first. The app
// reaches players through the AudioSource component its layout holds, not through this interface.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/AudioClip.h"

namespace velto {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Plays `clip` from its start (on and on with `loop`), cutting off what this player played; a null clip
    // only stops.
    virtual void Play(const AudioClipPtr& clip, bool loop) = 0;
    virtual void Stop() = 0;
    // True from Play until the clip has played out (a looping clip never does) or Stop.
    virtual bool IsPlaying() const = 0;
    // 0..1. Muting silences the player and keeps its volume for unmuting.
    virtual void SetVolume(float volume) = 0;
    virtual void SetMuted(bool muted) = 0;
};

class Audio {
public:
    virtual ~Audio() = default;

    // The sound NAME of the sounds folder, loaded once and shared; null, with one log line per name, when it
    // is missing, is not a sound file, or the name would leave the folder.
    virtual AudioClipPtr Load(const std::string& name) = 0;
    virtual std::shared_ptr<AudioPlayer> CreatePlayer() = 0;
    // What makes the sound, for the log and the audio demo ("SDL_mixer (pulseaudio, 44100 Hz)", "silent").
    virtual std::string Describe() const = 0;

    // A sound name stays inside the sounds folder: no absolute path, no "..", no backslash or colon.
    static bool IsSoundName(std::string_view name);
    // The file a sound name stands for in `folder`: NAME itself, NAME.wav or NAME.ogg, the first that exists.
    static std::optional<std::string> FindSoundFile(const std::string& folder, std::string_view name);
    // Volumes outside 0..1 (and NaN) are clamped, so a fade can overshoot without harm.
    static float ClampVolume(float volume);
};

}  // namespace velto
