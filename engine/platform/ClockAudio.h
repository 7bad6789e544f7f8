#pragma once
// Sound without a sound card: players that "play" on the engine's unscaled clock (playing until the clip's
// length has passed), and the silent service the desktop falls back to when no audio device opens. Clip
// lengths still come from the files, so a playlist keeps its timing.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/Audio.h"

namespace velto {

class ClockAudioPlayer : public AudioPlayer {
public:
    void Play(const AudioClipPtr& clip, bool loop) override;
    void Stop() override { _playing = false; }
    bool IsPlaying() const override;
    void SetVolume(float volume) override { _volume = Audio::ClampVolume(volume); }
    void SetMuted(bool muted) override { _muted = muted; }

    const AudioClipPtr& Clip() const { return _clip; }
    bool Loop() const { return _loop; }
    float Volume() const { return _volume; }
    bool Muted() const { return _muted; }

private:
    AudioClipPtr _clip;
    bool _loop = false;
    bool _playing = false;
    double _startedAt = 0;
    float _volume = 1;
    bool _muted = false;
};

// The clips of a sound folder, each loaded once per name (a failure is remembered and logged once too). By
// default a clip is only its length, read from a WAV file; a player's service decodes its own kind instead.
class WavClipFolder {
public:
    // A clip from the file at `path`, or null with the reason in `error`.
    using Decode = std::function<AudioClipPtr(const std::string& name, const std::string& path, std::string& error)>;

    explicit WavClipFolder(std::string folder, Decode decode = {})
        : _folder(std::move(folder)), _decode(std::move(decode)) {}
    AudioClipPtr Load(const std::string& name);
    const std::string& Folder() const { return _folder; }

    // Seconds of sound in a WAV file; nullopt (with SDL's reason in `error`) when it does not decode.
    static std::optional<double> WavLength(const std::string& path, std::string& error);

private:
    std::string _folder;
    Decode _decode;
    std::map<std::string, AudioClipPtr> _clips;
};

class SilentAudio final : public Audio {
public:
    explicit SilentAudio(std::string soundFolder) : _clips(std::move(soundFolder)) {}
    AudioClipPtr Load(const std::string& name) override { return _clips.Load(name); }
    std::shared_ptr<AudioPlayer> CreatePlayer() override { return std::make_shared<ClockAudioPlayer>(); }
    std::string Describe() const override { return "silent (no audio device)"; }

private:
    WavClipFolder _clips;
};

}  // namespace velto
