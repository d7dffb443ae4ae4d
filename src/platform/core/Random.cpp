/*
 * Steps a 64-bit state to make repeatable 32-bit draws, scales them to ranges, and serves the game
 * through one replaceable source. InitState seeds the built-in generator even while another source
 * is set.
 */
#include "platform/core/Random.h"

namespace krovnik::platform {

void Pcg32::Seed(std::uint64_t seed) {
    _state = 0;
    Next();
    _state += seed;
    Next();
}

std::uint32_t Pcg32::Next() {
    std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + kIncrement;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state; the mask turns a left shift by 32,
    // undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Pcg32::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Subtracting in 64 bits holds spans wider than int.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps the draw unbiased enough for a game and costs one number per draw.
    std::uint64_t r = (static_cast<std::uint64_t>(Next()) * span) >> 32u;
    // For Range(1, 7) the span is 6; a draw of 0x80000000 gives r = 3 and returns 4.
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r));
}

float Pcg32::Range(float minInclusive, float maxInclusive) {
    // 24 random bits over [0, 1], both ends reachable.
    float t = static_cast<float>(Next() >> 8u) / static_cast<float>((1u << 24u) - 1u);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

namespace {
Pcg32 g_builtin;
RandomSource* g_source = &g_builtin;
}  // namespace

void Random::InitState(std::uint64_t seed) {
    g_builtin.Seed(seed);
}
int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range uses up no draw, whatever the source.
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    return g_source->Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
    return g_source->Range(minInclusive, maxInclusive);
}
void Random::SetSource(RandomSource* source) {
    g_source = source != nullptr ? source : &g_builtin;
}

}  // namespace krovnik::platform
