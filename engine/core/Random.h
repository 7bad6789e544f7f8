#pragma once
// Uniform random numbers from one seedable generator (tests fix the seed).

#include <cstdint>

namespace velto {

class Random {
public:
    static void Seed(uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);  // minInclusive when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // 0..1
};

}  // namespace velto
