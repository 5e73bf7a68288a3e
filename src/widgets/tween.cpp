/*
 * Animates a property of an object by moving a factor between 0 and 1 over time. Update advances
 * the factor, Sample shapes it by the easing method and then the curve, and the OnUpdate of each
 * tween blends from and to with the result. A run begins with started_ false, so that the next
 * Update fixes its start time and delay. A run that plays once ends in Finish, which disables the
 * tween before its handlers are called.
 */
#include "widgets/tween.hpp"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/time.hpp"
#include "widgets/easing.hpp"

namespace widgets {

// --- AnimationCurve ---

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, Interpolation mode) : interpolation(mode), keys_(std::move(keys)) {
    // Evaluate searches by time and needs this order. Keys with equal times keep the order they
    // were given in.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Line(float time0, float value0, float time1, float value1) {
    // Two equal times would divide by zero, so the slope is then 0. From (0, 0) to (2, 1) it is
    // 0.5. Linear interpolation does not read it, but the tangents fit if the mode is changed.
    float slope = time1 != time0 ? (value1 - value0) / (time1 - time0) : 0;
    return AnimationCurve({{time0, value0, slope, slope}, {time1, value1, slope, slope}}, Interpolation::Linear);
}

void AnimationCurve::AddKey(Keyframe key) {
    // Finds the place after keys of the same time, which matches the stable sort in the
    // constructor.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    // An empty curve returns its input. Outside the keys the nearest end value holds.
    if (keys_.empty()) return time;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The time is now past the first key and before the last, so hi has a key on both sides and hi
    // - 1 exists.
    auto hi = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (time - a.time) / dt;
    if (interpolation == Interpolation::Linear) return a.value + (b.value - a.value) * s;
    // Cubic Hermite through both keys with their tangents.
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    // Tangents are value per unit of time while s runs from 0 to 1, hence the factor dt. With flat
    // tangents, s 0.5 gives the midpoint of the two values.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// --- UITweener ---

void ExecuteFinished(std::vector<EventDelegate>& list) {
    // The handlers run from a separate list, so one that adds to onFinished does not disturb the
    // loop. The added ones are then put after those that ran.
    std::vector<EventDelegate> running;
    running.swap(list);
    EventDelegate::Execute(running);
    for (EventDelegate& d : list) running.push_back(std::move(d));
    list = std::move(running);
}

namespace {
constexpr float kEndSlack = 1e-5f;  // float sums of frame steps land just short of 1
}

void UITweener::SetTweenFactor(float factor) { factor_ = std::clamp(factor, 0.f, 1.f); }

// Signed change of the factor per second: a duration of 0.25 gives 4 forwards and -4 backwards.
float UITweener::amountPerDelta() const { return sign_ * (duration > 0 ? 1.f / duration : 1000.f); }

// The factor is kept, so a running tween turns round from where it is. The delay is counted again
// only if the tween was disabled.
void UITweener::Play(bool forward) {
    sign_ = forward ? 1.f : -1.f;
    if (!enabled()) {
        started_ = false;
        SetEnabled(true);
    }
}

void UITweener::ResetToBeginning() {
    started_ = false;
    // The beginning of a backward run is 1. It is sampled at once so that the object shows it, but
    // the tween is not enabled here.
    factor_ = sign_ < 0 ? 1.f : 0.f;
    Sample(factor_, false);
}

void UITweener::Toggle() {
    // At 0 the only way is forward; anywhere else the direction flips. A finished forward run
    // therefore plays back, and the next call plays forward again.
    sign_ = factor_ > 0 ? -sign_ : 1.f;
    if (!enabled()) {
        started_ = false;
        SetEnabled(true);
    }
}

// Clears what an earlier run left on the component, its style, curve and handlers included. The
// method and ignoreTimeScale are not touched here.
void UITweener::SetupRun(float d, float wait) {
    started_ = false;
    duration = d;
    delay = wait;
    factor_ = 0;
    sign_ = 1;
    style = Style::Once;
    animationCurve = {};
    onFinished.clear();
    SetEnabled(true);
}

void UITweener::Sample(float factor, bool isFinished) {
    float v = std::clamp(factor, 0.f, 1.f);
    switch (method) {
        case Method::Linear: break;
        case Method::EaseIn: v = Evaluate(Ease::EaseInSine, 0, 1, v); break;
        case Method::EaseOut: v = Evaluate(Ease::EaseOutSine, 0, 1, v); break;
        case Method::EaseInOut: v = Evaluate(Ease::EaseInOutSine, 0, 1, v); break;
        case Method::BounceIn: v = Evaluate(Ease::EaseInBounce, 0, 1, v); break;
        case Method::BounceOut: v = Evaluate(Ease::EaseOutBounce, 0, 1, v); break;
    }
    // The curve takes the eased value, and its result is not clamped, so it can overshoot the
    // range 0 to 1.
    if (!animationCurve.empty()) v = animationCurve.Evaluate(v);
    OnUpdate(v, isFinished);
}

void UITweener::Update() {
    // The step and the clock must come from the same time base, or the delay and the motion would
    // run at different speeds.
    float delta = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    double now = ignoreTimeScale ? engine::Time::unscaledTime() : engine::Time::time();
    // The delay counts from the first Update of the run and not from the call that started it.
    if (!started_) {
        started_ = true;
        startTime_ = now + delay;
    }
    if (now < startTime_) return;

    factor_ += amountPerDelta() * delta;
    if (style == Style::Loop) {
        // Keeps the remainder so that no time is lost: 1.25 becomes 0.25, and -0.25 becomes 0.75.
        if (factor_ > 1 || factor_ < 0) factor_ -= std::floor(factor_);
    } else if (style == Style::PingPong) {
        // Reflects the overshoot at the end and turns round: 1.2 becomes 0.8, and -0.2 becomes
        // 0.2. Taking the fraction keeps the factor in range after a very long frame.
        if (factor_ > 1) {
            factor_ = 1 - (factor_ - std::floor(factor_));
            sign_ = -sign_;
        } else if (factor_ < 0) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            sign_ = -sign_;
        }
    }
    // Only Style::Once acts on this. A duration of zero ends at the first Update after the delay.
    bool ended = duration <= 0 || (sign_ > 0 && factor_ >= 1 - kEndSlack) || (sign_ < 0 && factor_ <= kEndSlack);
    if (style == Style::Once && ended)
        Finish();
    else
        Sample(factor_, false);
}

void UITweener::Finish() {
    // Snaps to the exact end, so neither the slack nor an overshoot shows in the final value.
    factor_ = sign_ > 0 ? 1.f : 0.f;
    Sample(factor_, true);
    // Disabled before the handlers run, so that a handler may start the next run.
    started_ = false;
    SetEnabled(false);
    // Put back afterwards, since a handler may lead to another tween finishing inside this one.
    UITweener* before = current;
    current = this;
    ExecuteFinished(onFinished);
    current = before;
}

// --- the tweens ---

namespace {
// Unclamped so that a curve can carry a position or scale past its target. Alpha and colour clamp
// their own results.
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// From the current value to target; a zero duration jumps there at once.
template <class T, class V> T* BeginTo(engine::SceneObject* o, float duration, V target, float delay, bool world = false) {
    auto* t = UITweener::Begin<T>(o, duration, delay);
    // Must come before value(), which reads worldSpace to choose the position it returns.
    if constexpr (std::is_same_v<T, TweenPosition>) t->worldSpace = world;
    t->from = t->value();
    t->to = target;
    // Sampled here and not through Finish, so onFinished is not run on this path.
    if (duration <= 0) {
        t->Sample(1, true);
        t->SetEnabled(false);
    }
    return t;
}
}  // namespace

UIRect* TweenAlpha::rect() const { return GetComponent<UIRect>(); }
// Without a UIRect the value reads as 1 and setting it does nothing.
float TweenAlpha::value() const {
    UIRect* r = rect();
    return r ? r->alpha() : 1.f;
}
void TweenAlpha::SetValue(float a) {
    if (UIRect* r = rect()) r->SetAlpha(a);
}
void TweenAlpha::OnUpdate(float f, bool) { SetValue(std::clamp(LerpUnclamped(from, to, f), 0.f, 1.f)); }
TweenAlpha* TweenAlpha::Begin(engine::SceneObject* o, float duration, float alpha, float delay) {
    return BeginTo<TweenAlpha>(o, duration, alpha, delay);
}

Vec3 TweenPosition::value() const { return worldSpace ? transform().position() : transform().localPosition(); }
void TweenPosition::SetValue(Vec3 p) {
    if (worldSpace)
        transform().SetPosition(p);
    else
        transform().SetLocalPosition(p);
}
void TweenPosition::OnUpdate(float f, bool) { SetValue(LerpUnclamped(from, to, f)); }
TweenPosition* TweenPosition::Begin(engine::SceneObject* o, float duration, Vec3 position, bool world, float delay) {
    return BeginTo<TweenPosition>(o, duration, position, delay, world);
}

Vec3 TweenScale::value() const { return transform().localScale(); }
void TweenScale::SetValue(Vec3 s) { transform().SetLocalScale(s); }
void TweenScale::OnUpdate(float f, bool) { SetValue(LerpUnclamped(from, to, f)); }
TweenScale* TweenScale::Begin(engine::SceneObject* o, float duration, Vec3 scale, float delay) {
    return BeginTo<TweenScale>(o, duration, scale, delay);
}

float TweenRotation::value() const { return transform().localRotation(); }
void TweenRotation::SetValue(float d) { transform().SetLocalRotation(d); }
// Blends the plain numbers and does not look for the shorter way round: 350 to 10 turns back
// through 180.
void TweenRotation::OnUpdate(float f, bool) { SetValue(LerpUnclamped(from, to, f)); }
TweenRotation* TweenRotation::Begin(engine::SceneObject* o, float duration, float degrees, float delay) {
    return BeginTo<TweenRotation>(o, duration, degrees, delay);
}

Color TweenColor::value() const {
    UIWidget* w = GetComponent<UIWidget>();
    return w ? w->color() : Color::White();
}
void TweenColor::SetValue(Color c) {
    if (UIWidget* w = GetComponent<UIWidget>()) w->SetColor(c);
}
// Each channel is clamped on its own, so an overshooting curve cannot leave the range 0 to 1.
void TweenColor::OnUpdate(float f, bool) {
    auto ch = [f](float a, float b) { return std::clamp(LerpUnclamped(a, b, f), 0.f, 1.f); };
    SetValue({ch(from.r, to.r), ch(from.g, to.g), ch(from.b, to.b), ch(from.a, to.a)});
}
TweenColor* TweenColor::Begin(engine::SceneObject* o, float duration, Color color, float delay) {
    return BeginTo<TweenColor>(o, duration, color, delay);
}

int TweenWidth::value() const {
    UIWidget* w = GetComponent<UIWidget>();
    return w ? w->width() : 0;
}
void TweenWidth::SetValue(int width) {
    if (UIWidget* w = GetComponent<UIWidget>()) w->SetWidth(width);
}
// Blended as floats and rounded, not cut off: halfway from 10 to 15 gives 13.
void TweenWidth::OnUpdate(float f, bool) { SetValue(int(std::lround(LerpUnclamped(float(from), float(to), f)))); }
TweenWidth* TweenWidth::Begin(engine::SceneObject* o, float duration, int width, float delay) {
    return BeginTo<TweenWidth>(o, duration, width, delay);
}

// Reads as 0 when the object has no widget, like the width.
int TweenHeight::value() const {
    UIWidget* w = GetComponent<UIWidget>();
    return w ? w->height() : 0;
}
void TweenHeight::SetValue(int height) {
    if (UIWidget* w = GetComponent<UIWidget>()) w->SetHeight(height);
}
void TweenHeight::OnUpdate(float f, bool) { SetValue(int(std::lround(LerpUnclamped(float(from), float(to), f)))); }
TweenHeight* TweenHeight::Begin(engine::SceneObject* o, float duration, int height, float delay) {
    return BeginTo<TweenHeight>(o, duration, height, delay);
}

}  // namespace widgets
