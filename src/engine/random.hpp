#pragma once
// Seeded random streams, so that the same seed and input give the same game.
// Integer ranges exclude the upper bound; float ranges include both ends.
#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 1) : gen_(seed) {}
    void Seed(uint64_t seed) { gen_.seed(seed); }
    // Our own range functions over the engine's bits: the standard distributions draw different
    // sequences in different standard libraries, and a seed must give the same game everywhere.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
        // Draws below 2^64 mod span are refused so that every result is equally likely.
        const uint64_t refused = (0 - span) % span;
        uint64_t bits;
        do bits = gen_();
        while (bits < refused);
        return int(int64_t(minInclusive) + int64_t(bits % span));
    }
    float Range(float minInclusive, float maxInclusive) {
        if (!(maxInclusive > minInclusive)) return minInclusive;
        // 24 bits over 2^24 - 1 steps reach both ends exactly.
        constexpr float kSteps = float((1u << 24) - 1);
        const float t = float(gen_() >> 40) / kSteps;
        const float v = minInclusive + (maxInclusive - minInclusive) * t;
        return v < maxInclusive ? v : maxInclusive;
    }
    float value() { return Range(0.f, 1.f); }
    uint64_t Next() { return gen_(); }

private:
    std::mt19937_64 gen_;
};

// The engine's shared stream, seeded from the start-up options.
class Random {
public:
    static void InitState(uint64_t seed) { stream().Seed(seed); }
    static int Range(int minInclusive, int maxExclusive) { return stream().Range(minInclusive, maxExclusive); }
    static float Range(float minInclusive, float maxInclusive) { return stream().Range(minInclusive, maxInclusive); }
    static float value() { return stream().value(); }
    static RandomStream& stream() {
        static RandomStream s;
        return s;
    }
};

}  // namespace engine
