#pragma once

#include <cstdint>

namespace krovnik::platform {

// Where the shared generator takes its numbers from; tests substitute their own.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Integer in [minInclusive, maxExclusive); equal bounds give the lower one.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    // Float in [minInclusive, maxInclusive].
    virtual float Range(float minInclusive, float maxInclusive) = 0;
};

// PCG32: small, fast, and the same sequence on every platform for a seed.
class Pcg32 final : public RandomSource {
public:
    explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    int Range(int minInclusive, int maxExclusive) override;
    float Range(float minInclusive, float maxInclusive) override;

private:
    std::uint64_t _state = 0;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
};

// The game's one shared random generator: every draw of the game comes from it, in one sequence.
class Random {
public:
    static void InitState(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value() { return Range(0.0f, 1.0f); }

    // Draws from `source` from now on; null restores the built-in generator.
    static void SetSource(RandomSource* source);
};

}  // namespace krovnik::platform
