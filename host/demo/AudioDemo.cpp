/*
 * Plays tap sounds and music on two separate players and reports their state in text lines. The
 * public actions change a player and then reach ShowState, which reads the players afresh and
 * rewrites the lines. Update catches what no button caused, such as a track running out, by
 * comparing the player with _shownPlaying.
 */
#include "host/demo/AudioDemo.h"

#include <charconv>
#include <cmath>

#include "engine/platform/Platform.h"

namespace velto {

namespace {

// Locale-free, so the demo reads the same in every window and flow.
std::string AudioDemoSeconds(double seconds, int decimals) {
    // to_chars writes no terminating null, so the string is cut at result.ptr; 9 with one decimal
    // gives "9.0 s".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr) + " s";
}

}  // namespace

void AudioDemo::Start() {
    if (_deviceText) {
        auto* audio = Platform::Find<Audio>();
        _deviceText->SetText("Sound: " + (audio ? audio->Describe() : std::string("none")));
    }
    ShowState();
}

void AudioDemo::Update() {
    const bool playing = _backgroundMusicAudioSource && _backgroundMusicAudioSource->IsPlaying();
    // ShowState stores the new value in _shownPlaying, so one change causes one rewrite.
    if (playing != _shownPlaying) ShowState();
}

// The tap player is stopped before the next tap, so quick taps cut each other off instead of piling up.
void AudioDemo::PlayTapClip(const AudioClipPtr& clip) {
    // Without a tap player nothing is recorded either, and the last tap line stays as it is.
    if (!_buttonAudioSource) return;
    if (_buttonAudioSource->IsPlaying()) _buttonAudioSource->Stop();
    _buttonAudioSource->PlayOnce(clip);
    _lastTap = clip;
    ShowState();
}

void AudioDemo::PlayTap() { PlayTapClip(_normalButtonAudioClip); }

void AudioDemo::PlayBackTap() { PlayTapClip(_backButtonAudioClip); }

void AudioDemo::PlayMusic() {
    // The empty check must stay ahead of the modulo below, which would otherwise divide by zero.
    if (!_backgroundMusicAudioSource || _backgroundMusicAudioClips.empty()) return;
    _backgroundMusicAudioSource->SetClip(_backgroundMusicAudioClips[_track % _backgroundMusicAudioClips.size()]);
    _backgroundMusicAudioSource->Play();
    ShowState();
}

void AudioDemo::NextTrack() {
    if (_backgroundMusicAudioClips.empty()) return;
    // Wraps at the end of the list: with two clips _track goes 0, 1, 0. The new track starts even
    // if the music was stopped.
    _track = (_track + 1) % _backgroundMusicAudioClips.size();
    PlayMusic();
}

void AudioDemo::StopMusic() {
    if (_backgroundMusicAudioSource) _backgroundMusicAudioSource->Stop();
    ShowState();
}

void AudioDemo::ToggleMute() {
    // The music player's flag decides for both, so the two players cannot drift apart.
    const bool mute = !(_backgroundMusicAudioSource && _backgroundMusicAudioSource->Mute());
    if (_backgroundMusicAudioSource) _backgroundMusicAudioSource->SetMute(mute);
    if (_buttonAudioSource) _buttonAudioSource->SetMute(mute);
    ShowState();
}

std::string AudioDemo::MusicLine() const {
    if (!_backgroundMusicAudioSource || !_backgroundMusicAudioSource->IsPlaying()) return "Music stopped";
    const AudioClipPtr& clip = _backgroundMusicAudioSource->Clip();
    // _track counts from zero but is shown from one; a missing clip counts as 0 seconds.
    return "Playing: track " + std::to_string(_track + 1) + " (" + AudioDemoSeconds(clip ? clip->Length() : 0, 1) + ")";
}

void AudioDemo::ShowState() {
    _shownPlaying = _backgroundMusicAudioSource && _backgroundMusicAudioSource->IsPlaying();
    if (_musicText) _musicText->SetText(MusicLine());
    const bool muted = _backgroundMusicAudioSource && _backgroundMusicAudioSource->Mute();
    if (_muteText) _muteText->SetText(muted ? "Muted" : "Sound on");
    if (_muteLabel) _muteLabel->SetText(muted ? "Unmute" : "Mute");
    // Rounded to the nearest percent: a volume of 0.756 shows as 76%.
    if (_volumeText && _backgroundMusicAudioSource)
        _volumeText->SetText("Music volume " +
                             std::to_string(std::lround(_backgroundMusicAudioSource->Volume() * 100)) + "%");
    if (_tapText)
        _tapText->SetText(_lastTap ? "Last tap: " + _lastTap->Name() + " (" + AudioDemoSeconds(_lastTap->Length(), 2) + ")"
                                   : "No tap yet");
}

}  // namespace velto
