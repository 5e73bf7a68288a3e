#pragma once
// The standard (Penner) easing curves, chosen by number 0..31. Each gives the value between
// start and end at progress t from 0 to 1.
#include <functional>

namespace widgets {

enum class Ease {
    EaseInQuad = 0, EaseOutQuad, EaseInOutQuad,
    EaseInCubic, EaseOutCubic, EaseInOutCubic,
    EaseInQuart, EaseOutQuart, EaseInOutQuart,
    EaseInQuint, EaseOutQuint, EaseInOutQuint,
    EaseInSine, EaseOutSine, EaseInOutSine,
    EaseInExpo, EaseOutExpo, EaseInOutExpo,
    EaseInCirc, EaseOutCirc, EaseInOutCirc,
    Linear, Spring,
    EaseInBounce, EaseOutBounce, EaseInOutBounce,
    EaseInBack, EaseOutBack, EaseInOutBack,
    EaseInElastic, EaseOutElastic, EaseInOutElastic,
};
constexpr int kEaseCount = 32;

using EasingFunction = float (*)(float start, float end, float t);

// The curve with that number; Linear for numbers outside 0..31.
EasingFunction GetEasingFunction(int number);
inline EasingFunction GetEasingFunction(Ease ease) { return GetEasingFunction(int(ease)); }
float Evaluate(Ease ease, float start, float end, float t);

}  // namespace widgets
