#pragma once
// Sound on the desktop through SDL2_mixer. The device opens once per process and stays open while the
// service, a clip or a player still needs it. Clips are decoded whole into memory once (WAV, or OGG where
// SDL_mixer has it), every player gets a mixer channel of its own, and volume and mute are the channel's
// volume, so muting keeps the player's volume for unmuting. Headless runs name the "dummy" driver: the same
// code runs, in real time, with no sound card.

#include <memory>
#include <string>

#include "engine/platform/Audio.h"
#include "engine/platform/ClockAudio.h"

namespace velto {

struct MixerAudioOptions {
    std::string soundFolder = "assets/sounds";
    std::string driver;  // SDL's audio driver; empty: SDL's own choice (and the user's SDL_AUDIODRIVER)
    int frequency = 44100;
    int bufferSamples = 1024;  // about 23 ms at 44100 Hz: a tap is heard with the touch
};

class MixerAudio final : public Audio {
public:
    class Device;

    // Null, with SDL's reason in `error`, when the audio device does not open.
    static std::unique_ptr<MixerAudio> Open(const MixerAudioOptions& options, std::string& error);
    // The mixer, or, when no device opens, the silent service (one log line says so); never null.
    static std::unique_ptr<Audio> OpenOrSilent(const MixerAudioOptions& options);

    explicit MixerAudio(std::shared_ptr<Device> device, std::string soundFolder);
    ~MixerAudio() override;

    AudioClipPtr Load(const std::string& name) override;
    std::shared_ptr<AudioPlayer> CreatePlayer() override;
    std::string Describe() const override;

    // Mixer channels in use by players now.
    int ChannelsInUse() const;

private:
    std::shared_ptr<Device> _device;
    WavClipFolder _clips;
};

// One mixer channel.
class MixerPlayer final : public AudioPlayer {
public:
    explicit MixerPlayer(std::shared_ptr<MixerAudio::Device> device);
    ~MixerPlayer() override;
    MixerPlayer(const MixerPlayer&) = delete;
    MixerPlayer& operator=(const MixerPlayer&) = delete;

    void Play(const AudioClipPtr& clip, bool loop) override;
    void Stop() override;
    bool IsPlaying() const override;
    void SetVolume(float volume) override;
    void SetMuted(bool muted) override;

    int Channel() const { return _channel; }

private:
    void ApplyVolume();

    std::shared_ptr<MixerAudio::Device> _device;
    AudioClipPtr _clip;  // kept while it may play: its samples must outlive the channel's use of them
    int _channel;
    float _volume = 1;
    bool _muted = false;
};

}  // namespace velto
