// Tweens and the tween player: timing under time scales, delays, directions, shaping, and the
// finished event that fires exactly once per run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/time.hpp"
#include "support/frame_driver.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/toggle.hpp"
#include "widgets/tween.hpp"
#include "widgets/widget.hpp"

using namespace widgets;
using engine::SceneObject;
using engine::Time;

namespace {

// 60 frames a second: a 1 s tween moves 1/60 per frame from its first frame.
class TweenTest : public ::testing::Test {
protected:
    // The time scale is static, and some tests end with the clock slowed or frozen. Without this
    // reset the next test's tweens could stand still.
    void TearDown() override { Time::SetTimeScale(1); }

    // An object with a plain widget whose alpha starts at 0.
    SceneObject* Widget(const std::string& name = "w") {
        SceneObject* o = SceneObject::Create(name);
        // Matches the start value used by Fade, so the alpha equals the tween's factor from before
        // the first frame until the end.
        o->AddComponent<UIWidget>()->SetAlpha(0);
        return o;
    }
    // The tween needs no explicit play call: once added, it runs as the driver advances frames.
    // Callers can still set delay, style or time source before the first frame.
    TweenAlpha* Fade(SceneObject* o, float duration, int* finished = nullptr) {
        auto* t = o->AddComponent<TweenAlpha>();
        t->from = 0;
        t->to = 1;
        t->duration = duration;
        // The handler keeps the pointer, so the counter must outlive the tween's last run. This
        // handler is the first in the list, and handlers added later by a test see the count
        // already raised.
        if (finished) t->onFinished.emplace_back([finished] { ++*finished; });
        return t;
    }
    // The object must carry a UIWidget, as the result of the lookup is used without a check.
    static float Alpha(SceneObject* o) { return o->GetComponent<UIWidget>()->alpha(); }

    testing_support::FrameDriver driver;
};

TEST_F(TweenTest, TimeScaleFreezesOnlyTweensOnScaledTime) {
    struct Case {
        bool ignoreTimeScale;
        float timeScale;
        float afterHalfSecond;  // then another half second at time scale 1
        float afterOneSecond;
    } cases[] = {
        {true, 0, 0.5f, 1},    {false, 0, 0, 0.5f},     {false, 1, 0.5f, 1},
        {false, 0.5f, 0.25f, 0.75f}, {true, 0.5f, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ignoreTimeScale " << c.ignoreTimeScale << ", time scale " << c.timeScale);
        SceneObject* o = Widget();
        Fade(o, 1)->ignoreTimeScale = c.ignoreTimeScale;
        Time::SetTimeScale(c.timeScale);
        driver.Seconds(0.5);
        EXPECT_NEAR(Alpha(o), c.afterHalfSecond, 0.01f);
        Time::SetTimeScale(1);
        driver.Seconds(0.5);
        EXPECT_NEAR(Alpha(o), c.afterOneSecond, 0.01f);
        // Removes the case's tween so that it does not run on through the following cases.
        SceneObject::Destroy(o);
    }
}

// Each wait of 2 s is four times the duration, so a tween that kept firing after its end would
// push the count past one per run.
TEST_F(TweenTest, OnceTweenFinishesOncePerRunAndSwitchesItselfOff) {
    SceneObject* o = Widget();
    int finished = 0;
    UITweener* seenCurrent = nullptr;
    TweenAlpha* t = Fade(o, 0.5f, &finished);
    // UITweener::current names the tween only while its handlers run. It is recorded here and must
    // be null again once the frames are done.
    t->onFinished.emplace_back([&] { seenCurrent = UITweener::current; });

    driver.Seconds(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(seenCurrent, t);
    EXPECT_EQ(UITweener::current, nullptr);
    EXPECT_FALSE(t->isActiveAndEnabled());
    EXPECT_FLOAT_EQ(Alpha(o), 1);

    // Playing again also switches the tween back on, after it disabled itself at the end of the
    // first run.
    t->PlayReverse();
    EXPECT_TRUE(t->isActiveAndEnabled());
    driver.Seconds(2);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(Alpha(o), 0);

    // The usual restart: forward, back to the beginning, forward.
    t->PlayForward();
    t->ResetToBeginning();
    t->PlayForward();
    driver.Seconds(0.25);
    // 0.25 s of a 0.5 s run gives 0.5, so the restart really began at 0.
    EXPECT_NEAR(Alpha(o), 0.5f, 0.01f);
    driver.Seconds(2);
    EXPECT_EQ(finished, 3);
}

// The replay happens while the tween is still reporting its end. The new run must survive the
// switching off that follows a finished run, and must report its own end once.
TEST_F(TweenTest, HandlerThatReplaysStartsANewRunThatFinishesOnItsOwn) {
    SceneObject* o = Widget();
    int finished = 0;
    TweenAlpha* t = Fade(o, 0.25f, &finished);
    // Back and forth three times from the finished handler, as a chained animation does.
    t->onFinished.emplace_back([&] {
        // The counter was raised before this runs. After run 1 the direction is forward, so
        // Play(false) goes back; after run 2 Play(true) goes forward; after run 3 the count is 3
        // and nothing restarts, leaving alpha at 1.
        if (finished < 3) t->Play(t->direction() != UITweener::Direction::Forward);
    });
    driver.Seconds(0.5);
    EXPECT_EQ(finished, 2);  // 0.25 s per run
    driver.Seconds(2);
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(t->enabled());
    EXPECT_FLOAT_EQ(Alpha(o), 1);
}

// At 1.5 s the two styles agree on alpha 0.5 but for different reasons: the ping-pong has turned
// round at 1 and come back, the loop has jumped to 0 and is climbing again. Only the direction
// tells them apart.
TEST_F(TweenTest, LoopAndPingPongRunOnWithoutFinishing) {
    SceneObject* ping = Widget("ping");
    SceneObject* loop = Widget("loop");
    int finished = 0;
    TweenAlpha* p = Fade(ping, 1, &finished);
    p->style = UITweener::Style::PingPong;
    TweenAlpha* l = Fade(loop, 1, &finished);
    l->style = UITweener::Style::Loop;

    driver.Seconds(0.75);
    EXPECT_NEAR(Alpha(ping), 0.75f, 0.01f);
    EXPECT_EQ(p->direction(), UITweener::Direction::Forward);
    driver.Seconds(0.75);  // 1.5 s: past the end, coming back
    EXPECT_NEAR(Alpha(ping), 0.5f, 0.01f);
    EXPECT_EQ(p->direction(), UITweener::Direction::Reverse);
    EXPECT_NEAR(Alpha(loop), 0.5f, 0.01f);
    EXPECT_EQ(l->direction(), UITweener::Direction::Forward);
    driver.Seconds(1);  // 2.5 s: past the start, going out again
    EXPECT_NEAR(Alpha(ping), 0.5f, 0.01f);
    EXPECT_EQ(p->direction(), UITweener::Direction::Forward);
    driver.Seconds(5);
    // Both tweens share this counter. After 7.5 s each has passed an end several times, and none
    // of those counts as finishing.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(p->enabled());
    EXPECT_TRUE(l->enabled());
}

// The forward run ends after 1 s and the tween then idles for 0.5 s, which must not shorten the
// way back: 0.25 s of reverse gives 0.75, and 0.5 s more gives 0.25.
TEST_F(TweenTest, PlayReverseFromTheEndWalksBackOverTheWholeDuration) {
    SceneObject* o = Widget();
    int finished = 0;
    TweenAlpha* t = Fade(o, 1, &finished);
    driver.Seconds(1.5);
    ASSERT_EQ(finished, 1);

    t->PlayReverse();
    driver.Seconds(0.25);
    EXPECT_NEAR(Alpha(o), 0.75f, 0.01f);
    EXPECT_EQ(t->direction(), UITweener::Direction::Reverse);
    driver.Seconds(0.5);
    EXPECT_NEAR(Alpha(o), 0.25f, 0.01f);
    EXPECT_EQ(finished, 1);
    driver.Seconds(0.5);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(Alpha(o), 0);
    EXPECT_FLOAT_EQ(t->tweenFactor(), 0);
}

// With a delay and a duration of 0.5 s each, a run takes 1 s in total, and for the first half of
// it the alpha stays at the run's starting value.
TEST_F(TweenTest, DelayHoldsEachRunsStart) {
    SceneObject* o = Widget();
    int finished = 0;
    TweenAlpha* t = Fade(o, 0.5f, &finished);
    t->delay = 0.5f;
    driver.Seconds(0.4);
    EXPECT_FLOAT_EQ(Alpha(o), 0);
    driver.Seconds(0.35);  // 0.25 s into the movement
    // One frame moves this fade by about 0.033 (1/60 of a second over 0.5 s), so the tolerance is
    // just under one frame.
    EXPECT_NEAR(Alpha(o), 0.5f, 0.03f);

    // Reset while moving: back to the start, and the delay counts again.
    t->ResetToBeginning();
    EXPECT_FLOAT_EQ(Alpha(o), 0);
    driver.Seconds(0.4);
    EXPECT_FLOAT_EQ(Alpha(o), 0);
    // Together with the 0.4 s before, 1.1 s have passed since the reset, more than delay plus
    // duration. The interrupted run never reported, so the count is 1.
    driver.Seconds(0.7);
    EXPECT_EQ(finished, 1);

    // A new run waits again.
    t->PlayForward();
    t->ResetToBeginning();
    t->PlayForward();
    EXPECT_FLOAT_EQ(Alpha(o), 0);
    driver.Seconds(0.4);
    EXPECT_FLOAT_EQ(Alpha(o), 0);
    driver.Seconds(1);
    EXPECT_EQ(finished, 2);

    // On scaled time, a frozen clock never ends the delay.
    t->ignoreTimeScale = false;
    // The reverse run starts from alpha 1, the end of the last forward run. The value staying at 1
    // shows that the movement has not begun.
    t->PlayReverse();
    Time::SetTimeScale(0);
    driver.Seconds(2);
    EXPECT_FLOAT_EQ(Alpha(o), 1);
    EXPECT_EQ(finished, 2);
}

// The method is applied first and the curve to its result; an empty curve leaves the method's
// value as it is.
TEST_F(TweenTest, MethodAndCurveShapeTheFactor) {
    using M = UITweener::Method;
    using I = AnimationCurve::Interpolation;
    struct Case {
        const char* name;
        M method;
        AnimationCurve curve;
        // Smooth keys with flat tangents follow 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 =
        // 0.15625. For bounce in, 0.1 is mirrored to 0.9, where bounce out gives about 0.988,
        // leaving 0.012. Results may pass 1: the curve that ends at 2 turns 0.707 into 1.414.
        float factor, expected;
    } cases[] = {
        {"linear", M::Linear, {}, 0.25f, 0.25f},
        {"ease in", M::EaseIn, {}, 0.5f, 1 - std::cos(engine::kPi / 4)},
        {"ease out", M::EaseOut, {}, 0.5f, std::sin(engine::kPi / 4)},
        {"ease in out", M::EaseInOut, {}, 0.25f, (1 - std::cos(engine::kPi / 4)) / 2},
        {"bounce out lands", M::BounceOut, {}, 1 / 2.75f, 1},
        {"bounce in mirrors bounce out", M::BounceIn, {}, 0.1f, 1 - (7.5625f * (0.9f - 2.25f / 2.75f) * (0.9f - 2.25f / 2.75f) + 0.9375f)},
        {"linear keys", M::Linear, AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}}, I::Linear), 0.75f, 0.5f},
        {"smooth flat keys", M::Linear, AnimationCurve({{0, 0}, {1, 1}}, I::Smooth), 0.25f, 0.15625f},
        {"smooth unit tangents", M::Linear, AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}}, I::Smooth), 0.3f, 0.3f},
        {"curve after method", M::EaseOut, AnimationCurve::Line(0, 0, 1, 2), 0.5f, 2 * std::sin(engine::kPi / 4)},
        {"curve holds past its keys", M::Linear, AnimationCurve({{0.2f, 0.1f}, {0.6f, 0.9f}}, I::Linear), 0.9f, 0.9f},
    };
    SceneObject* o = SceneObject::Create("moved");
    auto* t = o->AddComponent<TweenPosition>();
    // The tween is sampled by hand, so it is switched off and time plays no part.
    t->SetEnabled(false);
    t->from = {0, 0, 0};
    // A range of 1000 units turns the tolerance of 0.5 below into 0.0005 of the factor.
    t->to = {1000, 0, 0};
    for (Case& c : cases) {
        // Method and curve are both set on every pass, since one tween serves all cases and would
        // otherwise keep the previous shape.
        t->method = c.method;
        t->animationCurve = c.curve;
        t->Sample(c.factor, false);
        EXPECT_NEAR(o->transform().localPosition().x, 1000 * c.expected, 0.5f) << c.name;
    }
}

TEST_F(TweenTest, EachTweenDrivesItsProperty) {
    SceneObject* parent = SceneObject::Create("parent");
    // The offset parent separates local from world coordinates: world x = 10 is local x = 10 - 100
    // = -90.
    parent->transform().SetLocalPosition({100, 0, 0});
    struct Case {
        const char* name;
        std::function<void(SceneObject*)> begin;
        std::function<void(SceneObject*)> check;
    } cases[] = {
        {"alpha", [](SceneObject* o) { TweenAlpha::Begin(o, 0.5f, 0.25f); },
         [](SceneObject* o) { EXPECT_FLOAT_EQ(o->GetComponent<UIWidget>()->alpha(), 0.25f); }},
        {"local position", [](SceneObject* o) { TweenPosition::Begin(o, 0.5f, {10, 20, 0}); },
         [](SceneObject* o) { EXPECT_EQ(o->transform().localPosition(), Vec3(10, 20, 0)); }},
        {"world position", [](SceneObject* o) { TweenPosition::Begin(o, 0.5f, {10, 20, 0}, true); },
         [](SceneObject* o) {
             EXPECT_EQ(o->transform().position(), Vec3(10, 20, 0));
             EXPECT_EQ(o->transform().localPosition(), Vec3(-90, 20, 0));
         }},
        {"scale", [](SceneObject* o) { TweenScale::Begin(o, 0.5f, {2, 3, 1}); },
         [](SceneObject* o) { EXPECT_EQ(o->transform().localScale(), Vec3(2, 3, 1)); }},
        {"rotation", [](SceneObject* o) { TweenRotation::Begin(o, 0.5f, 270); },
         [](SceneObject* o) { EXPECT_FLOAT_EQ(o->transform().localRotation(), 270); }},
        {"colour", [](SceneObject* o) { TweenColor::Begin(o, 0.5f, Color(1, 0, 0, 0.5f)); },
         [](SceneObject* o) { EXPECT_EQ(o->GetComponent<UIWidget>()->color(), Color(1, 0, 0, 0.5f)); }},
        {"width", [](SceneObject* o) { TweenWidth::Begin(o, 0.5f, 300); },
         [](SceneObject* o) { EXPECT_EQ(o->GetComponent<UIWidget>()->width(), 300); }},
        {"height", [](SceneObject* o) { TweenHeight::Begin(o, 0.5f, 40); },
         [](SceneObject* o) { EXPECT_EQ(o->GetComponent<UIWidget>()->height(), 40); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create(c.name, parent);
        // The alpha, colour, width and height cases read their result from this widget.
        o->AddComponent<UIWidget>();
        c.begin(o);
        // Slightly longer than the 0.5 s duration, so each check sees the final value. The checks
        // are exact or nearly so: a tween must land on its target, not just come close.
        driver.Seconds(0.6);
        c.check(o);
        // Looks the tween up by its base class, so the same check works for every kind in the
        // table.
        UITweener* t = o->GetComponent<UITweener>();
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->enabled());
    }
}

// The second Begin arrives halfway, at alpha 0.5, and takes that as its new start. Going to 0 in
// 0.5 s, it reaches 0.25 after 0.25 s. Reusing the component also keeps two tweens from driving
// the same alpha.
TEST_F(TweenTest, BeginReusesTheTweenForAFreshRunFromTheCurrentValue) {
    SceneObject* o = Widget();
    int stale = 0;
    TweenAlpha* first = TweenAlpha::Begin(o, 1, 1);
    first->onFinished.emplace_back([&] { ++stale; });
    driver.Seconds(0.5);
    TweenAlpha* second = TweenAlpha::Begin(o, 0.5f, 0);
    EXPECT_EQ(second, first);
    EXPECT_EQ(o->GetComponents<TweenAlpha>().size(), 1u);
    EXPECT_NEAR(second->from, 0.5f, 0.01f);
    driver.Seconds(0.25);
    EXPECT_NEAR(Alpha(o), 0.25f, 0.02f);
    driver.Seconds(0.5);
    EXPECT_FLOAT_EQ(Alpha(o), 0);
    EXPECT_EQ(stale, 0);  // the earlier run's handlers went with it

    // A zero duration jumps at once.
    TweenAlpha* now = TweenAlpha::Begin(o, 0, 0.75f);
    // No frame has run since Begin, so the value is applied within the call itself.
    EXPECT_FLOAT_EQ(Alpha(o), 0.75f);
    EXPECT_FALSE(now->enabled());
}

// --- the tween player ---

class PlayTweenTest : public TweenTest {
protected:
    // Builds a target with a 0.5 s fade and a child with two tweens of default duration. The tests
    // rely on that default lying between 0.6 and 1.1 s, so the scale ends after the fade.
    void SetUp() override {
        target = Widget("target");
        child = Widget("child");
        child->transform().SetParent(&target->transform());
        alpha = Fade(target, 0.5f);
        scale = child->AddComponent<TweenScale>();
        scale->to = {2, 2, 1};
        other = child->AddComponent<TweenPosition>();
        other->to = {50, 0, 0};
        // The player is left on its default group, so this tween must stay untouched although it
        // sits on the same object as the scale.
        other->tweenGroup = 1;
        // New tweens run by themselves, so all three are stopped until the player starts them. The
        // list type is spelled out because the pointers have different types and share only the
        // base class.
        for (UITweener* t : std::initializer_list<UITweener*>{alpha, scale, other}) t->SetEnabled(false);
        player = SceneObject::Create("button")->AddComponent<UIPlayTween>();
        player->tweenTarget = target;
        player->includeChildren = true;
        // Registered before any handler a test adds, so those read a count that already includes
        // the run being reported.
        player->onFinished.emplace_back([this] {
            ++finished;
            seen = UIPlayTween::current;
        });
    }
    SceneObject *target = nullptr, *child = nullptr;
    TweenAlpha* alpha = nullptr;
    TweenScale* scale = nullptr;
    TweenPosition* other = nullptr;
    UIPlayTween* player = nullptr;
    int finished = 0;
    UIPlayTween* seen = nullptr;
};

TEST_F(PlayTweenTest, PlaysItsGroupAndReportsOnceTheLastTweenEnds) {
    // OnClick works here without further setup, so the test also relies on clicking being the
    // default trigger.
    player->OnClick();
    driver.Seconds(0.6);
    EXPECT_FLOAT_EQ(Alpha(target), 1);
    EXPECT_FALSE(alpha->enabled());
    EXPECT_TRUE(scale->enabled());
    EXPECT_FALSE(other->enabled());  // another group
    EXPECT_EQ(finished, 0);
    driver.Seconds(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(seen, player);
    EXPECT_EQ(child->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_EQ(child->transform().localPosition(), Vec3(0, 0, 0));

    // Back again; a replay before the end counts only the new run.
    player->Play(false);
    driver.Seconds(0.3);
    // The second call carries on from where the tweens are: 0.3 + 0.4 s is enough for the 0.5 s
    // fade to reach 0, while a rewind would leave it at 0.2. Two calls in the same direction still
    // produce a single report, once the scale is back.
    player->Play(false);
    driver.Seconds(0.4);  // the fade is back, the scale is not
    EXPECT_FLOAT_EQ(Alpha(target), 0);
    EXPECT_EQ(finished, 1);
    driver.Seconds(2);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(Alpha(target), 0);
    EXPECT_EQ(child->transform().localScale(), Vec3(1, 1, 1));
}

TEST_F(PlayTweenTest, WithoutChildrenOnlyTheTargetsOwnTweensCount) {
    player->includeChildren = false;
    player->Play(true);
    driver.Seconds(0.6);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(scale->enabled());
    EXPECT_EQ(child->transform().localScale(), Vec3(1, 1, 1));
}

// Every wait of 1.1 s is long enough for the slower tween, the child's scale, to finish.
TEST_F(PlayTweenTest, DisablesAndEnablesTheTargetAsConfigured) {
    player->disableWhenFinished = UIPlayTween::DisableCondition::DisableAfterReverse;
    player->Play(true);
    driver.Seconds(1.1);
    EXPECT_TRUE(target->activeSelf());  // forward does not disable
    player->Play(false);
    driver.Seconds(1.1);
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(target->activeSelf());

    player->Play(true);  // DoNothing: an inactive target stays as it is
    driver.Seconds(1.1);
    EXPECT_FALSE(target->activeSelf());
    EXPECT_EQ(finished, 2);

    player->ifDisabledOnPlay = UIPlayTween::EnableCondition::EnableThenPlay;
    player->Play(true);
    // The target is active as soon as Play returns, before any frame. The run then goes forward,
    // so the disable condition does not apply at its end.
    EXPECT_TRUE(target->activeSelf());
    driver.Seconds(1.1);
    EXPECT_EQ(finished, 3);
    EXPECT_TRUE(target->activeSelf());
}

TEST_F(PlayTweenTest, ReplayFromItsFinishedHandlerReportsEachRunOnce) {
    player->includeChildren = false;
    player->onFinished.emplace_back([this] {
        // An odd count plays back and an even one forward: run 1 is forward, run 2 back, run 3
        // forward, run 4 back. At 4 the chain stops with the alpha at 0.
        if (finished < 4) player->Play(finished % 2 == 0);
    });
    player->Play(true);
    // Without the child each run takes 0.5 s, so the reports fall near 0.5 s and 1 s, each just
    // before a check.
    driver.Seconds(0.55);
    EXPECT_EQ(finished, 1);
    driver.Seconds(0.5);
    EXPECT_EQ(finished, 2);
    driver.Seconds(3);
    EXPECT_EQ(finished, 4);
    EXPECT_FLOAT_EQ(Alpha(target), 0);
}

TEST_F(PlayTweenTest, ActivateTriggerFollowsTheToggle) {
    player->includeChildren = false;
    player->trigger = UIPlayTween::Trigger::OnActivate;
    // The toggle shares the player's object, which is how its changes reach the player.
    auto* toggle = player->object().AddComponent<UIToggle>();
    player->OnClick();  // not its trigger
    // The toggle reports its starting state (off): the tween plays back to where it is.
    driver.Frames(2);
    EXPECT_FALSE(alpha->enabled());
    EXPECT_FLOAT_EQ(Alpha(target), 0);
    // The fade already stands at 0, so the run back ends at once and still counts as one report.
    // Switching on and off below adds two more, giving 3.
    EXPECT_EQ(finished, 1);

    toggle->SetValue(true);
    driver.Seconds(0.6);
    EXPECT_FLOAT_EQ(Alpha(target), 1);
    toggle->SetValue(false);
    driver.Seconds(0.6);
    EXPECT_FLOAT_EQ(Alpha(target), 0);
    EXPECT_EQ(finished, 3);
}

}  // namespace
