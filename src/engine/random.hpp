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
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
    }
    float Range(float minInclusive, float maxInclusive) {
        if (maxInclusive <= minInclusive) return minInclusive;
        return std::uniform_real_distribution<float>(minInclusive, std::nextafter(maxInclusive, 1e30f))(gen_);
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
