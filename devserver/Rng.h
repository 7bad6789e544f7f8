#pragma once

#include <cstdint>
#include <string_view>

namespace velto::devserver {

// SplitMix64 with our own range mapping: the standard distributions differ between libraries,
// and the sample league must be the same everywhere for a given seed.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}

    // A stream derived from a seed and a label, so adding data in one place does not shift another.
    Rng(uint64_t seed, std::string_view label) : _state(seed) {
        for (char c : label) _state = (_state ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        Next();
    }

    uint64_t Next() {
        uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi], both included.
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
        return lo + static_cast<int>(Next() % span);
    }

    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

    bool Chance(double p) { return Unit() < p; }

    template <typename T, size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[static_cast<size_t>(Range(0, static_cast<int>(N) - 1))];
    }

private:
    uint64_t _state;
};

}  // namespace velto::devserver
