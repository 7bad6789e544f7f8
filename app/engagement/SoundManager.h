#pragma once
// Tap sounds and the endless background playlist, both silenced by one mute switch kept in the preferences
// ("Mute"). Bound to controls in the layout. The manager lives with its scene; the one created last is the
// instance, so each load of the main scene brings its own.

#include <random>
#include <vector>

#include "app/engagement/SoundButton.h"
#include "engine/core/Core.h"
#include "engine/platform/AudioSource.h"

namespace velto {

class SoundManager final : public Component {
public:
    static constexpr float MUSIC_START_DELAY = 7;
    static constexpr float FADE_PER_SECOND = 0.3f;
    // A track of no length would start the next one every frame.
    static constexpr double MIN_TRACK_SECONDS = 0.1;

    static SoundManager* Instance() { return _instance; }

    void PlayNormalButtonSound();
    void PlayBackButtonSound();
    static void PlayButtonSound(const AudioClipPtr& audioClip);
    void MuteOrUnmuteSound();
    void SetMuteState(bool state);
    void StartPlayingBGMusic();
    void PlayBackgroundMusic(float delay);
    void PlayBackgroundMusicRand(int rand);

    bool IsMuted() const { return _isMuted; }
    int CurrentAudioIdx() const { return _currentAudioIdx; }
    bool IsFadingIn() const { return _startPlayingBGMusic; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine _PlayBackgroundMusic(double delay);
    int NextIndex();

    static inline SoundManager* _instance = nullptr;

    AudioClipPtr _normalButtonAudioClip, _backButtonAudioClip;   // layout
    Ref<AudioSource> _buttonAudioSource;                         // layout
    std::vector<AudioClipPtr> _backgroundMusicAudioClips;        // layout
    Ref<AudioSource> _backgroundMusicAudioSource;                // layout
    Ref<SoundButton> _soundButton;                               // layout
    bool _isMuted = false;
    bool _autoPlayBackgroundMusic = false;  // layout
    bool _autoPlaySoundFx = false;          // layout
    bool _randomPlay = false;               // layout
    int _currentAudioIdx = 0;
    bool _startPlayingBGMusic = false;
    std::mt19937 _random{std::random_device{}()};

    VELTO_COMPONENT(SoundManager, Component,
                    FIELDS(_normalButtonAudioClip, _backButtonAudioClip, _buttonAudioSource,
                           _backgroundMusicAudioClips, _backgroundMusicAudioSource, _soundButton,
                           _autoPlayBackgroundMusic, _autoPlaySoundFx, _randomPlay),
                    METHODS(PlayNormalButtonSound, PlayBackButtonSound, MuteOrUnmuteSound, SetMuteState,
                            StartPlayingBGMusic, PlayBackgroundMusic, PlayBackgroundMusicRand));
};

}  // namespace velto
