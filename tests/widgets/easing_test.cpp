// The easing curves: ends, known midpoints and shapes.
#include <gtest/gtest.h>

#include "widgets/easing.hpp"

using namespace widgets;

namespace {

TEST(EasingTest, EveryCurveStartsAndEndsOnItsBounds) {
    for (int n = 0; n < kEaseCount; ++n) {
        auto f = GetEasingFunction(n);
        // Expo curves reach their bounds only to within 2^-10 of the change.
        float tol = (n >= int(Ease::EaseInExpo) && n <= int(Ease::EaseInOutExpo)) ? 0.01f : 1e-3f;
        // The tolerance is scaled by the change of 10, so Expo curves may miss by 0.1 and others
        // by 0.01. Starting from 10 rather than 0 also catches a curve that forgets to add its
        // start value.
        EXPECT_NEAR(f(10, 20, 0), 10, tol * 10) << "curve " << n;
        EXPECT_NEAR(f(10, 20, 1), 20, tol * 10) << "curve " << n;
    }
}

TEST(EasingTest, KnownValues) {
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.5f, 500},        {Ease::EaseInQuad, 0.5f, 250},
        {Ease::EaseOutQuad, 0.5f, 750},   {Ease::EaseInOutQuad, 0.25f, 125},
        {Ease::EaseInCubic, 0.5f, 125},   {Ease::EaseOutCubic, 0.5f, 875},
        {Ease::EaseInOutSine, 0.5f, 500}, {Ease::EaseOutBounce, 1 / 2.75f, 1000 * 7.5625f / (2.75f * 2.75f)},
        {Ease::EaseInBack, 0.5f, 1000 * 0.125f * (2.70158f - 2 * 1.70158f)},
    };
    // At 1 / 2.75 the bounce finishes its first arc, and since 2.75 squared is 7.5625 the expected
    // value is exactly 1000. EaseInBack at one half is expected below its start, at about -87.7.
    for (auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, 0, 1000, c.t), c.expected, 0.5f) << int(c.ease);
}

TEST(EasingTest, BackAndElasticOvershootButBounceStaysInside) {
    auto range = [](Ease e) {
        float lo = 1e9f, hi = -1e9f;
        // Samples both ends and 99 points between, enough to find how far a curve strays outside 0
        // to 1.
        for (int i = 0; i <= 100; ++i) {
            float v = Evaluate(e, 0, 1, i / 100.f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    EXPECT_LT(range(Ease::EaseInBack).first, -0.05f);
    EXPECT_GT(range(Ease::EaseOutBack).second, 1.05f);
    EXPECT_GT(range(Ease::EaseOutElastic).second, 1.1f);
    auto [lo, hi] = range(Ease::EaseOutBounce);
    EXPECT_GE(lo, -1e-4f);
    EXPECT_LE(hi, 1 + 1e-4f);
}

TEST(EasingTest, NumbersOutsideTheTableAreLinear) {
    // Below and above the table the result is 10 * 0.3 = 3, so a bad number still yields a
    // callable curve.
    EXPECT_EQ(GetEasingFunction(-1)(0, 10, 0.3f), 3.f);
    EXPECT_EQ(GetEasingFunction(32)(0, 10, 0.3f), 3.f);
}

}  // namespace
