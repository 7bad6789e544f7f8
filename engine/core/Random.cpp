/*
 * Integer and float draws all advance one shared generator, so reseeding restarts both, and an
 * extra draw shifts later results.
 */
#include "engine/core/Random.h"

#include <random>

namespace velto {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}

}  // namespace

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Negated so that a NaN bound also returns here.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
    // 24 random bits give every float step in 0..1 with both ends reachable.
    return static_cast<float>(Generator()() >> 8) / static_cast<float>((1u << 24) - 1);
}

}  // namespace velto
