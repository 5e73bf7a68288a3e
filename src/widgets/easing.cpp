/*
 * Maps a time t from 0 to 1 onto a value between s and e by one of a fixed set of curves. The
 * functions keep no state, so a caller can go to any t in any order and change the end value
 * between calls. Callers get a curve by number through GetEasingFunction, and the order of kCurves
 * is that numbering. The Back, Elastic and Spring curves leave the range between s and e on the
 * way, so a value computed from them must tolerate that.
 */
#include "widgets/easing.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace widgets {
namespace {

constexpr float kPi = 3.14159265358979f;

// The "In" form starts slowly: from 0 to 100, t = 0.5 gives 25, where OutQuad gives 75.
float InQuad(float s, float e, float t) { return (e - s) * t * t + s; }
float OutQuad(float s, float e, float t) { return -(e - s) * t * (t - 2) + s; }
float InOutQuad(float s, float e, float t) {
    float c = e - s;
    // Doubling t gives each half its own 0..1 run over half the change: from 0 to 100, t = 0.25
    // gives 12.5 and t = 0.75 gives 87.5.
    t *= 2;
    if (t < 1) return c / 2 * t * t + s;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + s;
}
float InCubic(float s, float e, float t) { return (e - s) * t * t * t + s; }
float OutCubic(float s, float e, float t) {
    // Shifts t to -1..0, so the cube rises from -1 to 0 and the +1 lifts it to 0..1; t = 0.5 gives
    // 0.875 of the change.
    t -= 1;
    return (e - s) * (t * t * t + 1) + s;
}
float InOutCubic(float s, float e, float t) {
    float c = e - s;
    t *= 2;
    if (t < 1) return c / 2 * t * t * t + s;
    // Shifting by 2 puts the second half at -1..0; at the join it gives -1 + 2 = 1 times c / 2,
    // the same value the first half ends on.
    t -= 2;
    return c / 2 * (t * t * t + 2) + s;
}
float InQuart(float s, float e, float t) { return (e - s) * t * t * t * t + s; }
float OutQuart(float s, float e, float t) {
    t -= 1;
    // An even power is positive on both sides of 0, hence the leading minus that the cubic and
    // quintic forms don't have.
    return -(e - s) * (t * t * t * t - 1) + s;
}
float InOutQuart(float s, float e, float t) {
    float c = e - s;
    t *= 2;
    if (t < 1) return c / 2 * t * t * t * t + s;
    t -= 2;
    return -c / 2 * (t * t * t * t - 2) + s;
}
float InQuint(float s, float e, float t) { return (e - s) * t * t * t * t * t + s; }
float OutQuint(float s, float e, float t) {
    t -= 1;
    return (e - s) * (t * t * t * t * t + 1) + s;
}
float InOutQuint(float s, float e, float t) {
    float c = e - s;
    t *= 2;
    if (t < 1) return c / 2 * t * t * t * t * t + s;
    t -= 2;
    return c / 2 * (t * t * t * t * t + 2) + s;
}
float InSine(float s, float e, float t) { return -(e - s) * std::cos(t * kPi / 2) + (e - s) + s; }
float OutSine(float s, float e, float t) { return (e - s) * std::sin(t * kPi / 2) + s; }
float InOutSine(float s, float e, float t) { return -(e - s) / 2 * (std::cos(kPi * t) - 1) + s; }
// Starts 1/1024 of the change away from s, since 2^-10 isn't 0: from 0 to 100 the first value is
// about 0.1. It ends exactly on e; OutExpo has the same small gap at its end instead.
float InExpo(float s, float e, float t) { return (e - s) * std::pow(2.f, 10 * (t - 1)) + s; }
float OutExpo(float s, float e, float t) { return (e - s) * (-std::pow(2.f, -10 * t) + 1) + s; }
float InOutExpo(float s, float e, float t) {
    float c = e - s;
    t *= 2;
    if (t < 1) return c / 2 * std::pow(2.f, 10 * (t - 1)) + s;
    t -= 1;
    return c / 2 * (-std::pow(2.f, -10 * t) + 2) + s;
}
// The root needs t within -1..1; beyond that the result is NaN.
float InCirc(float s, float e, float t) { return -(e - s) * (std::sqrt(1 - t * t) - 1) + s; }
float OutCirc(float s, float e, float t) {
    t -= 1;
    return (e - s) * std::sqrt(1 - t * t) + s;
}
float InOutCirc(float s, float e, float t) {
    float c = e - s;
    t *= 2;
    if (t < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + s;
    t -= 2;
    return c / 2 * (std::sqrt(1 - t * t) + 1) + s;
}
float Linear(float s, float e, float t) { return s + (e - s) * t; }
float Spring(float s, float e, float t) {
    // A t above 1 would raise a negative base to a fractional power below, which is NaN.
    t = std::clamp(t, 0.f, 1.f);
    t = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
    return s + (e - s) * t;
}
float OutBounce(float s, float e, float t) {
    float c = e - s;
    // Four parabolas, each touching the full change where it meets the next. 7.5625 is 2.75
    // squared, so the first one reaches exactly 1 at t = 1 / 2.75; the later ones dip to 0.75,
    // 0.9375 and 0.984375.
    if (t < 1 / 2.75f) return c * (7.5625f * t * t) + s;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + .75f) + s;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + .9375f) + s;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + .984375f) + s;
}
// OutBounce played backwards and upside down, so the small bounces come first.
float InBounce(float s, float e, float t) { return (e - s) - OutBounce(0, e - s, 1 - t) + s; }
float InOutBounce(float s, float e, float t) {
    float c = e - s;
    if (t < 0.5f) return InBounce(0, c, t * 2) * 0.5f + s;
    return OutBounce(0, c, t * 2 - 1) * 0.5f + c * 0.5f + s;
}
constexpr float kBack = 1.70158f;
// Backs away before it advances: from 0 to 100, t = 0.5 gives about -8.8.
float InBack(float s, float e, float t) { return (e - s) * t * t * ((kBack + 1) * t - kBack) + s; }
float OutBack(float s, float e, float t) {
    t -= 1;
    return (e - s) * (t * t * ((kBack + 1) * t + kBack) + 1) + s;
}
float InOutBack(float s, float e, float t) {
    float c = e - s, k = kBack * 1.525f;
    t *= 2;
    if (t < 1) return c / 2 * (t * t * ((k + 1) * t - k)) + s;
    t -= 2;
    return c / 2 * (t * t * ((k + 1) * t + k) + 2) + s;
}
// Elastic: period 0.3 (0.45 for in-out) and amplitude equal to the change.
float InElastic(float s, float e, float t) {
    float c = e - s, p = 0.3f, q = p / 4;
    // The formula leaves a small remainder at t = 0, so the ends are returned as given.
    if (t <= 0) return s;
    if (t >= 1) return e;
    t -= 1;
    // The shift q is a quarter period, which puts the sine at its peak when t reaches 1, so the
    // curve arrives at e without a jump.
    return -(c * std::pow(2.f, 10 * t) * std::sin((t - q) * (2 * kPi) / p)) + s;
}
float OutElastic(float s, float e, float t) {
    float c = e - s, p = 0.3f, q = p / 4;
    if (t <= 0) return s;
    if (t >= 1) return e;
    return c * std::pow(2.f, -10 * t) * std::sin((t - q) * (2 * kPi) / p) + e;
}
float InOutElastic(float s, float e, float t) {
    float c = e - s, p = 0.45f, q = p / 4;
    if (t <= 0) return s;
    if (t >= 1) return e;
    // Maps t to -1..1: the swing grows up to 0 and dies away after it, and both halves give the
    // midpoint at 0.
    t = t * 2 - 1;
    if (t < 0) return -0.5f * (c * std::pow(2.f, 10 * t) * std::sin((t - q) * (2 * kPi) / p)) + s;
    return c * std::pow(2.f, -10 * t) * std::sin((t - q) * (2 * kPi) / p) * 0.5f + e;
}

// An entry's place is its number, for instance 21 for Linear, so moving one changes the curve
// behind every stored number. An entry missing from the end would leave a null pointer there.
constexpr std::array<EasingFunction, kEaseCount> kCurves = {
    InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InQuart, OutQuart,
    InOutQuart, InQuint, OutQuint, InOutQuint, InSine, OutSine, InOutSine, InExpo,
    OutExpo, InOutExpo, InCirc, OutCirc, InOutCirc, Linear, Spring, InBounce,
    OutBounce, InOutBounce, InBack, OutBack, InOutBack, InElastic, OutElastic, InOutElastic,
};

}  // namespace

EasingFunction GetEasingFunction(int number) {
    // An unknown number falls back to Linear, so the result can be called without a null check.
    if (number < 0 || number >= kEaseCount) return Linear;
    return kCurves[size_t(number)];
}

float Evaluate(Ease ease, float start, float end, float t) { return GetEasingFunction(ease)(start, end, t); }

}  // namespace widgets
