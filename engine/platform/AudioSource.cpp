/*
 * Keeps volume and mute in the component and gives them to a player that Player() makes on first
 * use, so settings made before the first sound still reach it.
 */
#include "engine/platform/AudioSource.h"

#include "engine/platform/Platform.h"

namespace velto {

// A volume set without SetVolume, as a layout may, is clamped before a player gets it: 1.5 becomes
// 1.
void AudioSource::Awake() { _volume = Audio::ClampVolume(_volume); }

AudioPlayer* AudioSource::Player() {
    if (!_player) {
        auto* audio = Platform::Find<Audio>();
        // Nothing is remembered here, so the next call looks for the service again.
        if (!audio) return nullptr;
        _player = audio->CreatePlayer();
        _player->SetVolume(_volume);
        _player->SetMuted(_mute);
    }
    return _player.get();
}

void AudioSource::Play() { PlayOnceOrLoop(_clip, _loop); }

void AudioSource::PlayOnce(const AudioClipPtr& clip) { PlayOnceOrLoop(clip, false); }

void AudioSource::PlayOnceOrLoop(const AudioClipPtr& clip, bool loop) {
    if (auto* player = Player()) player->Play(clip, loop);
}

void AudioSource::Stop() {
    // Uses _player, not Player(): stopping must not create a player.
    if (_player) _player->Stop();
}

bool AudioSource::IsPlaying() const { return _player && _player->IsPlaying(); }

void AudioSource::SetVolume(float volume) {
    _volume = Audio::ClampVolume(volume);
    if (_player) _player->SetVolume(_volume);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    if (_player) _player->SetMuted(mute);
}

// A source on a hidden object falls silent, as the object it belongs to is gone from the screen.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { _player.reset(); }

}  // namespace velto
