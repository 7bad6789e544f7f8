#include "engine/platform/desktop/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/ClockAudio.h"

namespace velto {

// The opened mixer. SDL_mixer's channels are process-wide, so there is one Device at a time and everything
// that uses its channels or samples holds it.
class MixerAudio::Device {
public:
    static std::shared_ptr<Device> Acquire(const MixerAudioOptions& options, std::string& error) {
        static std::weak_ptr<Device> current;
        if (auto open = current.lock()) return open;
        if (options.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        else SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return nullptr;
        }
        Mix_Init(MIX_INIT_OGG);  // without it WAV still plays; OGG files then fail to load, each with a line
        if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.bufferSamples) != 0) {
            error = Mix_GetError();
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto device = std::shared_ptr<Device>(new Device());
        current = device;
        return device;
    }

    ~Device() {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int TakeChannel() {
        if (!_free.empty()) {
            const int channel = _free.back();
            _free.pop_back();
            return channel;
        }
        if (_used == _allocated) _allocated = Mix_AllocateChannels(std::max(8, _allocated * 2));
        return _used++;
    }

    void GiveBack(int channel) {
        Mix_HaltChannel(channel);
        Mix_Volume(channel, MIX_MAX_VOLUME);
        _free.push_back(channel);
    }

    int InUse() const { return _used - static_cast<int>(_free.size()); }
    double BytesPerSecond() const { return _bytesPerSecond; }
    const std::string& Description() const { return _description; }

private:
    Device() {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        _bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
        const char* driver = SDL_GetCurrentAudioDriver();
        _description = std::string("SDL_mixer (") + (driver ? driver : "?") + ", " + std::to_string(frequency) + " Hz)";
        _allocated = Mix_AllocateChannels(-1);
    }

    int _allocated = 0;
    int _used = 0;  // channels 0.._used-1 were handed out at least once
    std::vector<int> _free;
    double _bytesPerSecond = 0;
    std::string _description;
};

namespace {

class MixerClip final : public AudioClip {
public:
    MixerClip(std::string name, Mix_Chunk* chunk, std::shared_ptr<MixerAudio::Device> device)
        : AudioClip(std::move(name), device->BytesPerSecond() > 0 ? chunk->alen / device->BytesPerSecond() : 0),
          _chunk(chunk), _device(std::move(device)) {}
    ~MixerClip() override { Mix_FreeChunk(_chunk); }  // halts any channel still playing it

    Mix_Chunk* Chunk() const { return _chunk; }

private:
    Mix_Chunk* _chunk;
    std::shared_ptr<MixerAudio::Device> _device;
};

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(const MixerAudioOptions& options, std::string& error) {
    auto device = Device::Acquire(options, error);
    if (!device) return nullptr;
    return std::make_unique<MixerAudio>(std::move(device), options.soundFolder);
}

namespace {

// SDL_mixer converts a clip into the device's format inside a buffer sized for the conversion's widest step
// (floats, both channels, the higher rate): a 9 s mono 22 kHz track kept a 12 MB buffer for its 1.6 MB of
// samples, most of it touched while converting. The chunk owns its buffer (SDL's allocator), so it is cut
// to the samples.
void FitToSamples(Mix_Chunk& chunk) {
    if (!chunk.allocated || !chunk.abuf || chunk.alen == 0) return;
    if (void* fitted = SDL_realloc(chunk.abuf, chunk.alen)) chunk.abuf = static_cast<Uint8*>(fitted);
}

}  // namespace

std::unique_ptr<Audio> MixerAudio::OpenOrSilent(const MixerAudioOptions& options) {
    std::string error;
    if (auto mixer = Open(options, error)) {
        Log::Info("Audio: " + mixer->Describe());
        return mixer;
    }
    Log::Warning("Audio: no audio device (" + error + "); sounds stay silent");
    return std::make_unique<SilentAudio>(options.soundFolder);
}

MixerAudio::MixerAudio(std::shared_ptr<Device> device, std::string soundFolder)
    : _device(std::move(device)),
      _clips(std::move(soundFolder), [device = _device](const std::string& name, const std::string& path, std::string& error) {
          Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
          if (!chunk) {
              error = Mix_GetError();
              return AudioClipPtr();
          }
          FitToSamples(*chunk);
          return AudioClipPtr(std::make_shared<MixerClip>(name, chunk, device));
      }) {}

MixerAudio::~MixerAudio() = default;

AudioClipPtr MixerAudio::Load(const std::string& name) { return _clips.Load(name); }

std::shared_ptr<AudioPlayer> MixerAudio::CreatePlayer() { return std::make_shared<MixerPlayer>(_device); }

std::string MixerAudio::Describe() const { return _device->Description(); }

int MixerAudio::ChannelsInUse() const { return _device->InUse(); }

MixerPlayer::MixerPlayer(std::shared_ptr<MixerAudio::Device> device)
    : _device(std::move(device)), _channel(_device->TakeChannel()) {
    ApplyVolume();
}

MixerPlayer::~MixerPlayer() { _device->GiveBack(_channel); }

void MixerPlayer::Play(const AudioClipPtr& clip, bool loop) {
    auto* mixerClip = dynamic_cast<MixerClip*>(clip.get());
    if (!mixerClip) {  // null, or a clip another service made: nothing this mixer can play
        Stop();
        return;
    }
    _clip = clip;
    // Playing on the player's own channel replaces what it played: a second tap cuts the first off.
    if (Mix_PlayChannel(_channel, mixerClip->Chunk(), loop ? -1 : 0) < 0)
        Log::Warning("Sound \"" + clip->Name() + "\" does not play: " + Mix_GetError());
}

void MixerPlayer::Stop() { Mix_HaltChannel(_channel); }

bool MixerPlayer::IsPlaying() const { return Mix_Playing(_channel) != 0; }

void MixerPlayer::SetVolume(float volume) {
    _volume = Audio::ClampVolume(volume);
    ApplyVolume();
}

void MixerPlayer::SetMuted(bool muted) {
    _muted = muted;
    ApplyVolume();
}

void MixerPlayer::ApplyVolume() {
    Mix_Volume(_channel, _muted ? 0 : static_cast<int>(std::lround(_volume * MIX_MAX_VOLUME)));
}

}  // namespace velto
