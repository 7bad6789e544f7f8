/*
 * Plays button sounds through one audio source and a chained playlist through another. Start
 * restores the saved mute state and schedules the music; each track then queues a routine that
 * waits out its length and picks the next. Update raises the music volume while the fade flag is
 * set. Muting silences both sources but does not stop the chain.
 */
#include "app/engagement/SoundManager.h"

#include <algorithm>

#include "app/platform/Util.h"
#include "engine/platform/Platform.h"

namespace velto {

void SoundManager::Awake() { _instance = this; }

void SoundManager::OnDestroy() {
    // A newer manager may already have taken the slot, so only the current instance clears it.
    if (_instance == this) _instance = nullptr;
}

void SoundManager::Start() {
    // This flag gates everything below, including the music start.
    if (!_autoPlaySoundFx) return;
    _isMuted = Platform::Prefs().GetInt(Util::MUTE) != 0;
    SetMuteState(_isMuted);
    if (_autoPlayBackgroundMusic) Invoke("StartPlayingBGMusic", MUSIC_START_DELAY);
}

void SoundManager::PlayNormalButtonSound() { PlayButtonSound(_normalButtonAudioClip); }

void SoundManager::PlayBackButtonSound() { PlayButtonSound(_backButtonAudioClip); }

void SoundManager::PlayButtonSound(const AudioClipPtr& audioClip) {
    // Static, so it plays through the current instance's source, whichever object the call came
    // from.
    SoundManager* manager = _instance;
    if (!manager || !manager->_buttonAudioSource || !audioClip) return;
    if (manager->_buttonAudioSource->IsPlaying()) manager->_buttonAudioSource->Stop();
    manager->_buttonAudioSource->PlayOnce(audioClip);
}

void SoundManager::MuteOrUnmuteSound() {
    _isMuted = !_isMuted;
    Platform::Prefs().SetInt(Util::MUTE, _isMuted ? 1 : 0);
    SetMuteState(_isMuted);
    // The switch has already taken effect by now; a failed save only logs.
    if (!Platform::Prefs().Save()) Log::Warning("SoundManager: the mute switch could not be saved");
}

void SoundManager::SetMuteState(bool state) {
    if (_soundButton) {
        if (state)
            _soundButton->MuteIcon();
        else
            _soundButton->UnMuteIcon();
    }
    if (_backgroundMusicAudioSource) _backgroundMusicAudioSource->SetMute(state);
    if (_buttonAudioSource) _buttonAudioSource->SetMute(state);
}

void SoundManager::StartPlayingBGMusic() {
    PlayBackgroundMusic(0);
    _startPlayingBGMusic = true;
}

void SoundManager::Update() {
    if (!_startPlayingBGMusic || !_backgroundMusicAudioSource) return;
    const float volume = _backgroundMusicAudioSource->Volume();
    // The step follows the frame time: from silence, 0.3 per second reaches full volume in about
    // 3.3 seconds.
    if (volume < 1) _backgroundMusicAudioSource->SetVolume(volume + Time::DeltaTime() * FADE_PER_SECOND);
    if (_backgroundMusicAudioSource->Volume() >= 1) _startPlayingBGMusic = false;
}

void SoundManager::PlayBackgroundMusic(float delay) {
    // One playlist at a time: a new start replaces the waiting step of the last one.
    StopRoutines("_PlayBackgroundMusic");
    StartRoutine(_PlayBackgroundMusic(std::max(0.0f, delay)), "_PlayBackgroundMusic");
}

int SoundManager::NextIndex() {
    const int count = static_cast<int>(_backgroundMusicAudioClips.size());
    // The range is inclusive and needs at least one clip; the calling routine checks for an empty
    // list first.
    if (_randomPlay) return std::uniform_int_distribution<int>(0, count - 1)(_random);
    // Steps before picking: with three clips and the index at 0, the picks run 1, 2, 0, 1.
    _currentAudioIdx = _currentAudioIdx + 1 >= count ? 0 : _currentAudioIdx + 1;
    return _currentAudioIdx;
}

Routine SoundManager::_PlayBackgroundMusic(double delay) {
    if (delay > 0) co_await WaitForSeconds{static_cast<float>(delay)};
    if (_backgroundMusicAudioClips.empty()) co_return;  // nothing to pick from
    PlayBackgroundMusicRand(NextIndex());
}

void SoundManager::PlayBackgroundMusicRand(int rand) {
    if (_backgroundMusicAudioClips.empty() || !_backgroundMusicAudioSource) return;
    if (rand < 0 || rand >= static_cast<int>(_backgroundMusicAudioClips.size())) return;
    const AudioClipPtr& clip = _backgroundMusicAudioClips[static_cast<size_t>(rand)];
    // An empty clip slot keeps length 0 and is passed over after MIN_TRACK_SECONDS. A clip of 180
    // seconds queues the next pick 180 seconds later.
    double length = 0;
    if (clip) {
        _backgroundMusicAudioSource->SetClip(clip);
        _backgroundMusicAudioSource->Play();
        length = clip->Length();
    }
    StopRoutines("_PlayBackgroundMusic");
    StartRoutine(_PlayBackgroundMusic(std::max(length, MIN_TRACK_SECONDS)), "_PlayBackgroundMusic");
}

}  // namespace velto
