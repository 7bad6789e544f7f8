#pragma once
// A sound the app ships with (assets/sounds/NAME.wav or .ogg): its name and length. Clips are shared assets,
// loaded once by the platform's Audio service; a player keeps the clip it plays alive.
//
// In scene files a sound field names the clip as a picture field names its picture: "clip": "tap" finds
// assets/sounds/tap.wav (or tap.ogg, or the exact file name given). A loader's own resolver for AudioClip
// (`SceneFileLoader::AddAssetResolver<AudioClip>`) answers first, then the platform's Audio service. A sound that
// is missing or does not decode leaves the field empty with one log line; the scene still loads, as it does
// with a missing picture.

#include <memory>
#include <string>
#include <utility>

#include "engine/core/FieldTraits.h"

namespace velto {

class AudioClip {
public:
    AudioClip(std::string name, double lengthSeconds) : _name(std::move(name)), _length(lengthSeconds) {}
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    // Seconds of one play-through; what a playlist waits before the next track.
    double Length() const { return _length; }

private:
    std::string _name;
    double _length;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Keep this next to AudioClip: every field of this type must see it, or the generic asset form would be used.
template <>
struct FieldTraits<std::shared_ptr<AudioClip>> {
    static void Copy(const AudioClipPtr& from, AudioClipPtr& to, const ObjectRemap&) { to = from; }
    static bool Load(AudioClipPtr& to, const FieldSource& source);
};

}  // namespace velto
