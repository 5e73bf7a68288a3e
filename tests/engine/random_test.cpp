/*
 * Pins down a seeded random stream: the exact numbers one seed gives, and how integer and float
 * ranges treat their bounds, including empty and very wide ones.
 */
#include "engine/random.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The draws of one seed are ours, not the standard library's: they are the same everywhere.
TEST(RandomStreamTest, AKnownSeedDrawsKnownValues) {
    engine::RandomStream ints(12345);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(ints.Range(0, 7));
    EXPECT_EQ(drawn, (std::vector<int>{3, 1, 0, 0, 2, 1, 1, 4}));
    // A fresh stream starts the seed's sequence again; the eight int draws have already moved the
    // first one on.
    engine::RandomStream floats(12345);
    std::vector<float> values;
    for (int i = 0; i < 4; ++i) values.push_back(floats.Range(-1.f, 1.f));
    EXPECT_EQ(values, (std::vector<float>{-0.284740508f, -0.19911474f, 0.378766656f, 0.119471192f}));
}

TEST(RandomStreamTest, RangesKeepTheirBounds) {
    engine::RandomStream r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);  // the upper bound is excluded
        sawLow |= v == -3;
        sawHigh |= v == 2;
        const float f = r.Range(0.5f, 0.75f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 0.75f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(5, 1), 5);
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MIN + 1), INT32_MIN);
    // INT32_MAX - INT32_MIN is 4294967295, which does not fit in an int, so the width must be
    // worked out in a wider or unsigned type.
    const int wide = r.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(wide, INT32_MAX);
    EXPECT_EQ(r.Range(2.f, 2.f), 2.f);
}

}  // namespace
