#pragma once
// A player in the layout ("ButtonAudioSource", "BackgroundMusicAudioSource"): the clip, loop, volume and mute
// come with the scene file; the sound goes through the platform's Audio service. The player is made on first
// use, so a source that never plays costs nothing. Without an Audio service it stays silent.

#include <memory>

#include "engine/core/Reflection.h"
#include "engine/platform/Audio.h"

namespace velto {

class AudioSource final : public Component {
public:
    // The configured clip, looping when the layout says so; cuts off what this source played.
    void Play();
    // `clip` once, without changing the configured clip; cuts off what this source played.
    void PlayOnce(const AudioClipPtr& clip);
    void Stop();
    bool IsPlaying() const;

    const AudioClipPtr& Clip() const { return _clip; }
    void SetClip(AudioClipPtr clip) { _clip = std::move(clip); }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // 0..1; values outside are clamped. Takes effect at once, also while muted (heard after unmuting).
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Mute() const { return _mute; }
    void SetMute(bool mute);

    // The platform's player behind this source (made now if needed); null without an Audio service.
    AudioPlayer* Player();

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PlayOnceOrLoop(const AudioClipPtr& clip, bool loop);

    AudioClipPtr _clip;  // layout
    bool _loop = false;  // layout
    float _volume = 1;   // layout
    bool _mute = false;  // layout
    std::shared_ptr<AudioPlayer> _player;

    VELTO_COMPONENT(AudioSource, Component, FIELDS(_clip, _loop, _volume, _mute),
                    METHODS(Play, Stop, SetVolume, SetMute));
};

}  // namespace velto
