/*
 * Records what is asked of the audio layer while the clock-driven player does the playing. Each
 * player method calls its base first and then notes the call; TestAudio finds clips by name and
 * keeps the players it makes.
 */
#include "engine/platform/TestAudio.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace velto {

void TestAudioPlayer::Play(const AudioClipPtr& clip, bool loop) {
    ClockAudioPlayer::Play(clip, loop);
    const std::string name = clip ? clip->Name() : std::string();
    _plays.push_back({name, loop, Time::UnscaledNow()});
    _calls.push_back("play " + name + (loop ? " loop" : ""));
}

void TestAudioPlayer::Stop() {
    ClockAudioPlayer::Stop();
    _calls.emplace_back("stop");
}

void TestAudioPlayer::SetVolume(float volume) {
    ClockAudioPlayer::SetVolume(volume);
    // Read back from the player, so the record holds the volume as applied, not as requested.
    _volumes.push_back(Volume());
}

void TestAudioPlayer::SetMuted(bool muted) {
    ClockAudioPlayer::SetMuted(muted);
    _calls.emplace_back(muted ? "mute" : "unmute");
}

AudioClipPtr TestAudio::AddClip(const std::string& name, double seconds) {
    auto clip = std::make_shared<AudioClip>(name, seconds);
    _scripted[name] = clip;
    return clip;
}

AudioClipPtr TestAudio::Load(const std::string& name) {
    // Noted before the lookup, so names that are not found are recorded too.
    _loads.push_back(name);
    // Clips added by a test win over files of the same name in the folder.
    if (auto it = _scripted.find(name); it != _scripted.end()) return it->second;
    if (_files.Folder().empty()) {
        Log::Warning("Sound \"" + name + "\" not found (no test clip of that name)");
        return nullptr;
    }
    return _files.Load(name);
}

std::shared_ptr<AudioPlayer> TestAudio::CreatePlayer() {
    auto player = std::make_shared<TestAudioPlayer>();
    _players.push_back(player);
    return player;
}

}  // namespace velto
