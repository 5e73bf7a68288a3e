#pragma once
// Tweens: a factor runs from 0 to 1 (or back) over a duration and is sampled into a property.
// A Once tween that ends disables itself and fires onFinished exactly once per run.
#include <vector>

#include "engine/object.hpp"
#include "widgets/events.hpp"
#include "widgets/widget.hpp"

namespace widgets {

struct Keyframe {
    float time = 0, value = 0;
    float inTangent = 0, outTangent = 0;  // slopes, used by smooth interpolation
};

// Keyframes by time; outside the first and last key the curve holds their values.
class AnimationCurve {
public:
    enum class Interpolation { Linear, Smooth };

    AnimationCurve() = default;
    AnimationCurve(std::vector<Keyframe> keys, Interpolation interpolation = Interpolation::Smooth);
    // A straight line between two keys.
    static AnimationCurve Line(float time0, float value0, float time1, float value1);

    Interpolation interpolation = Interpolation::Smooth;
    const std::vector<Keyframe>& keys() const { return keys_; }
    void AddKey(Keyframe key);  // kept sorted by time
    bool empty() const { return keys_.empty(); }
    // An empty curve returns time unchanged.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

// Runs a finished list: one-shot delegates are dropped, and delegates that the handlers add
// meanwhile wait for the next run instead of firing in this one.
void ExecuteFinished(std::vector<EventDelegate>& list);

class UITweener : public engine::Component {
public:
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut, BounceIn, BounceOut };
    enum class Style { Once, Loop, PingPong };
    enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

    // The tween whose onFinished is running.
    static inline UITweener* current = nullptr;

    Method method = Method::Linear;
    Style style = Style::Once;
    // Applied after the method; an empty curve changes nothing.
    AnimationCurve animationCurve;
    // True: runs on unscaled time; false: scaled time, so a time scale of 0 freezes it.
    bool ignoreTimeScale = true;
    float delay = 0;     // seconds before each run starts moving
    float duration = 1;  // seconds
    int tweenGroup = 0;
    std::vector<EventDelegate> onFinished;

    float tweenFactor() const { return factor_; }
    void SetTweenFactor(float factor);
    // Factor change per second, negative while playing in reverse.
    float amountPerDelta() const;
    Direction direction() const { return sign_ < 0 ? Direction::Reverse : Direction::Forward; }

    // Enables the tween and runs it from where it is towards 1 (forward) or 0 (reverse).
    void Play(bool forward = true);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Back to the start of the current direction (0 forward, 1 reverse), sampled at once;
    // the delay counts again.
    void ResetToBeginning();
    // Plays in the other direction (forward when at the start).
    void Toggle();
    // Applies the method and curve to factor and sets the property.
    void Sample(float factor, bool isFinished);

    // The tween of type T (group 0) on o, added when missing, set up for one forward run.
    template <class T> static T* Begin(engine::SceneObject* o, float duration, float delay = 0);

    void Update() override;

protected:
    // Sets the property for the shaped factor (may leave 0..1 with bounce or a curve).
    virtual void OnUpdate(float factor, bool isFinished) = 0;

private:
    void SetupRun(float duration, float delay);
    void Finish();

    float factor_ = 0;
    float sign_ = 1;
    bool started_ = false;
    double startTime_ = 0;
};

template <class T> T* UITweener::Begin(engine::SceneObject* o, float duration, float delay) {
    T* comp = nullptr;
    for (T* t : o->GetComponents<T>())
        if (t->tweenGroup == 0) {
            comp = t;
            break;
        }
    if (!comp) comp = o->AddComponent<T>();
    static_cast<UITweener*>(comp)->SetupRun(duration, delay);
    return comp;
}

// Alpha of the UIRect (widget or panel) on the same object.
class TweenAlpha : public UITweener {
public:
    float from = 1, to = 1;
    float value() const;
    void SetValue(float alpha);
    static TweenAlpha* Begin(engine::SceneObject* o, float duration, float alpha, float delay = 0);

protected:
    void OnUpdate(float factor, bool isFinished) override;

private:
    UIRect* rect() const;
};

// Local position, or world position with worldSpace.
class TweenPosition : public UITweener {
public:
    Vec3 from{}, to{};
    bool worldSpace = false;
    Vec3 value() const;
    void SetValue(Vec3 position);
    static TweenPosition* Begin(engine::SceneObject* o, float duration, Vec3 position, bool worldSpace = false,
                                float delay = 0);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenScale : public UITweener {
public:
    Vec3 from{1, 1, 1}, to{1, 1, 1};
    Vec3 value() const;
    void SetValue(Vec3 scale);
    static TweenScale* Begin(engine::SceneObject* o, float duration, Vec3 scale, float delay = 0);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// Local rotation about z in degrees, interpolated as numbers (0 to 360 is a full turn).
class TweenRotation : public UITweener {
public:
    float from = 0, to = 0;
    float value() const;
    void SetValue(float degrees);
    static TweenRotation* Begin(engine::SceneObject* o, float duration, float degrees, float delay = 0);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

// Colour of the widget on the same object.
class TweenColor : public UITweener {
public:
    Color from = Color::White(), to = Color::White();
    Color value() const;
    void SetValue(Color c);
    static TweenColor* Begin(engine::SceneObject* o, float duration, Color color, float delay = 0);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenWidth : public UITweener {
public:
    int from = 100, to = 100;
    int value() const;
    void SetValue(int width);
    static TweenWidth* Begin(engine::SceneObject* o, float duration, int width, float delay = 0);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

class TweenHeight : public UITweener {
public:
    int from = 100, to = 100;
    int value() const;
    void SetValue(int height);
    static TweenHeight* Begin(engine::SceneObject* o, float duration, int height, float delay = 0);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

}  // namespace widgets
