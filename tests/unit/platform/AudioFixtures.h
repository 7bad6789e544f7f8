/*
 * Writes small sound files into a throwaway folder and records log lines. AudioTempFolder makes
 * its folder on construction and deletes it on destruction; WriteWav builds the bytes in memory
 * and hands them to WriteFile, which puts them under assets/sounds. AudioLogLines swaps the log's
 * sink for its own and puts the old one back at the end of its life.
 */
#pragma once
// What the audio tests share: a temporary sounds folder with WAV files written on the spot, and the log lines
// a test caused.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace velto::test {

class AudioTempFolder {
public:
    AudioTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velto-audio-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable buffer.
        _path = ::mkdtemp(pattern.data());
    }
    ~AudioTempFolder() {
        std::error_code ec;
        // The error_code overload reports a failed delete instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the folder while the first owner still uses it.
    AudioTempFolder(const AudioTempFolder&) = delete;
    AudioTempFolder& operator=(const AudioTempFolder&) = delete;

    const std::string& Path() const { return _path; }
    std::string Sounds() const {
        std::filesystem::create_directories(_path + "/assets/sounds");
        return _path + "/assets/sounds";
    }

    // A sine of `seconds` as a PCM WAV file (8 or 16 bit) in the sounds folder.
    std::string WriteWav(const std::string& file, double seconds, int rate = 22050, int channels = 1,
                         int bits = 16) const {
        const auto frames = static_cast<uint32_t>(std::lround(seconds * rate));
        const uint32_t bytesPerFrame = static_cast<uint32_t>(channels * bits / 8);
        std::string data;
        for (uint32_t i = 0; i < frames; ++i) {
            const double s = 0.5 * std::sin(2 * 3.14159265 * 440 * i / rate);
            for (int c = 0; c < channels; ++c) {
                // 8-bit WAV samples are unsigned around 128, 16-bit ones signed around 0; at half
                // amplitude they reach at most 191 and 16383.
                if (bits == 8) data.push_back(static_cast<char>(static_cast<uint8_t>(128 + s * 127)));
                else AppendLe(data, static_cast<uint16_t>(static_cast<int16_t>(s * 32767)), 2);
            }
        }
        std::string wav = "RIFF";
        // The RIFF size counts everything after its own field: 36 bytes of header plus the
        // samples, so 1323 mono 16-bit frames give 36 + 2646 = 2682.
        AppendLe(wav, static_cast<uint32_t>(36 + data.size()), 4);
        wav += "WAVEfmt ";
        AppendLe(wav, 16, 4);
        AppendLe(wav, 1, 2);  // PCM
        AppendLe(wav, static_cast<uint32_t>(channels), 2);
        AppendLe(wav, static_cast<uint32_t>(rate), 4);
        AppendLe(wav, static_cast<uint32_t>(rate) * bytesPerFrame, 4);
        AppendLe(wav, bytesPerFrame, 2);
        AppendLe(wav, static_cast<uint32_t>(bits), 2);
        wav += "data";
        AppendLe(wav, static_cast<uint32_t>(data.size()), 4);
        return WriteFile(file, wav + data);
    }

    std::string WriteFile(const std::string& file, const std::string& bytes) const {
        const std::string path = Sounds() + "/" + file;
        // The stream is a temporary, so the file is closed by the end of this statement and can be
        // read as soon as the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    static void AppendLe(std::string& out, uint32_t value, int bytes) {
        // Lowest byte first whatever the machine's own order: 22050 (0x5622) in 2 bytes becomes
        // 0x22, 0x56.
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    std::string _path;
};

// Collects log lines while alive.
class AudioLogLines {
public:
    AudioLogLines()
        : _old(Log::SetSink([this](LogLevel, std::string_view line) { _lines.emplace_back(line); })) {}
    ~AudioLogLines() { Log::SetSink(_old); }
    // The installed sink holds the this pointer, so the object must stay where it was built.
    AudioLogLines(const AudioLogLines&) = delete;
    AudioLogLines& operator=(const AudioLogLines&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    // Counts lines that contain the part, not occurrences: two hits in one line add 1.
    size_t Count(std::string_view part) const {
        size_t n = 0;
        for (const auto& line : _lines) n += line.find(part) != std::string::npos;
        return n;
    }
    void Clear() { _lines.clear(); }

private:
    Log::Sink _old;
    std::vector<std::string> _lines;
};

// A RIFF header that promises more than the file holds, and a text file wearing a sound's name.
inline constexpr char kCorruptWavHeader[] = "RIFF\x24\x00\x10\x00WAVEfmt \x10\x00\x00\x00\x01\x00";
// The header holds zero bytes, so its length is passed explicitly; a plain C-string conversion
// would stop at the first one. The - 1 drops the literal's own terminator.
inline const std::string kCorruptWav =
    std::string(kCorruptWavHeader, sizeof kCorruptWavHeader - 1) + "garbage where the format should be";
inline const std::string kNotASound = "<html>not a sound</html>";

}  // namespace velto::test
