#pragma once
// Audio for tests and scripted runs: clips with lengths a test names (or read from WAV files of a folder),
// players that play on the engine's virtual clock and record what was asked of them, so a test can follow a
// playlist track by track.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ClockAudio.h"

namespace velto {

class TestAudioPlayer final : public ClockAudioPlayer {
public:
    struct PlayCall {
        std::string clip;  // empty for a null clip
        bool loop = false;
        double at = 0;     // the engine's unscaled clock
    };

    void Play(const AudioClipPtr& clip, bool loop) override;
    void Stop() override;
    void SetVolume(float volume) override;
    void SetMuted(bool muted) override;

    const std::vector<PlayCall>& Plays() const { return _plays; }
    // "play NAME", "play NAME loop", "stop", "mute", "unmute", in call order (volume changes are in Volumes()).
    const std::vector<std::string>& Calls() const { return _calls; }
    // Every volume set, clamped as the player applies it.
    const std::vector<float>& Volumes() const { return _volumes; }

private:
    std::vector<PlayCall> _plays;
    std::vector<std::string> _calls;
    std::vector<float> _volumes;
};

class TestAudio final : public Audio {
public:
    // `soundFolder` may be empty: then only clips named with AddClip exist.
    explicit TestAudio(std::string soundFolder = {}) : _files(std::move(soundFolder)) {}

    // A clip of `seconds` under `name`; replaces a clip of that name for later loads.
    AudioClipPtr AddClip(const std::string& name, double seconds);

    AudioClipPtr Load(const std::string& name) override;
    std::shared_ptr<AudioPlayer> CreatePlayer() override;
    std::string Describe() const override { return "test"; }

    // Every player made so far, oldest first; they stay here after their owners are gone.
    const std::vector<std::shared_ptr<TestAudioPlayer>>& Players() const { return _players; }
    const std::vector<std::string>& Loads() const { return _loads; }

private:
    WavClipFolder _files;
    std::map<std::string, AudioClipPtr> _scripted;
    std::vector<std::shared_ptr<TestAudioPlayer>> _players;
    std::vector<std::string> _loads;
};

}  // namespace velto
