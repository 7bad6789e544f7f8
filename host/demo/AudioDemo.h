#pragma once
// The audio demo scene: tap sounds on one player, a two-track playlist on another, one mute switch for both,
// and lines that say what plays. The texts change only when the state does, so idle frames draw nothing.

#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/platform/AudioSource.h"
#include "engine/ui/Text.h"

namespace velto {

class AudioDemo final : public Component {
public:
    void PlayTap();
    void PlayBackTap();
    void PlayMusic();
    void NextTrack();
    void StopMusic();
    void ToggleMute();

    // "Playing: track 1 (9.0 s)", "Music stopped".
    std::string MusicLine() const;

protected:
    void Start() override;
    void Update() override;

private:
    void PlayTapClip(const AudioClipPtr& clip);
    void ShowState();

    Ref<AudioSource> _buttonAudioSource;           // layout
    Ref<AudioSource> _backgroundMusicAudioSource;  // layout
    AudioClipPtr _normalButtonAudioClip;           // layout
    AudioClipPtr _backButtonAudioClip;             // layout
    std::vector<AudioClipPtr> _backgroundMusicAudioClips;  // layout
    Ref<Text> _deviceText, _musicText, _muteText, _volumeText, _tapText;  // layout
    Ref<Text> _muteLabel;  // layout: the mute button's label, "Mute" or "Unmute"

    size_t _track = 0;
    AudioClipPtr _lastTap;
    bool _shownPlaying = false;  // what the music line showed, so Update redraws only on a change

    VELTO_COMPONENT(AudioDemo, Component,
                    FIELDS(_buttonAudioSource, _backgroundMusicAudioSource, _normalButtonAudioClip,
                           _backButtonAudioClip, _backgroundMusicAudioClips, _deviceText, _musicText, _muteText,
                           _volumeText, _tapText, _muteLabel),
                    METHODS(PlayTap, PlayBackTap, PlayMusic, NextTrack, StopMusic, ToggleMute));
};

}  // namespace velto
