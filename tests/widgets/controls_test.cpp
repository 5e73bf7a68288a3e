// Buttons, toggles, progress bars, sliders and click sounds, driven through the UI camera with
// pointer input as a player would.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "support/frame_driver.hpp"
#include "support/wav.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_sound.hpp"
#include "widgets/slider.hpp"
#include "widgets/sprite.hpp"
#include "widgets/toggle.hpp"

using namespace widgets;
using engine::SceneObject;

namespace {

class ControlsTest : public ::testing::Test {
protected:
    // The body runs after the members are constructed, so the driver already exists when the first
    // scene object is created. Root, panel and camera share one object, and the boxes are created
    // below it.
    ControlsTest() {
        root = SceneObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        root->AddComponent<UIPanel>();
        root->AddComponent<UICamera>();
    }
    // A widget with a touch box, centred at (x, y) pixels from the screen's centre.
    SceneObject* Box(const std::string& name, float x, float y, int w = 100, int h = 60, SceneObject* parent = nullptr) {
        // Without a parent the box goes directly under the root. With one, x and y are relative to
        // that parent and no longer to the screen's centre.
        SceneObject* o = SceneObject::Create(name, parent ? parent : root);
        o->transform().SetLocalPosition({x, y, 0});
        o->AddComponent<UIWidget>()->SetDimensions(w, h);
        o->AddComponent<UIBoxCollider>();
        return o;
    }
    // The screen's centre is at (360, 640), so At(10, 10) is the pixel (370, 650).
    static Vec2 At(float x, float y) { return {360 + x, 640 + y}; }
    static void ExpectColor(Color actual, Color expected, float tolerance = 0.01f) {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
        EXPECT_NEAR(actual.a, expected.a, tolerance);
    }

    testing_support::FrameDriver driver;
    SceneObject* root = nullptr;
};

// --- buttons ---

TEST_F(ControlsTest, ButtonColourFollowsHoverPressAndRelease) {
    SceneObject* o = Box("button", 0, 0);
    auto* widget = o->GetComponent<UIWidget>();
    const Color normal(0.2f, 0.4f, 0.6f, 1);
    // The colour is set before the button is added, because the button takes its normal colour
    // from the widget; the check after the first frame confirms it.
    widget->SetColor(normal);
    auto* button = o->AddComponent<UIButton>();
    int clicks = 0;
    UIButton* seen = nullptr;
    button->onClick.emplace_back([&] {
        ++clicks;
        // The current button is set just while its callbacks run, so it has to be copied here;
        // after the release it is null again.
        seen = UIButton::current;
    });
    driver.Frame();
    ExpectColor(button->defaultColor(), normal);

    driver.Move(At(10, 10));
    // Slightly longer than the 0.2 s blend, so the final colour has been reached and can be
    // compared closely.
    driver.Seconds(0.25);
    ExpectColor(widget->color(), button->hover);

    driver.Press(At(10, 10));
    driver.Frames(5);  // 0.1 s of the 0.2 s blend
    // Five frames of 0.02 s are half of the blend, hence the midpoint of the two colours. The
    // wider tolerance leaves room for the blend to be slightly off the exact half.
    ExpectColor(widget->color(), Color::Lerp(button->hover, button->pressed, 0.5f), 0.03f);
    driver.Seconds(0.2);
    ExpectColor(widget->color(), button->pressed);
    EXPECT_EQ(clicks, 0);

    driver.Release(At(10, 10));
    // The click comes with the release itself, before any more time passes; the check above showed
    // that holding the button does not count.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(seen, button);
    EXPECT_EQ(UIButton::current, nullptr);
    driver.Seconds(0.25);
    ExpectColor(widget->color(), button->hover);

    // This point is far outside the 100 by 60 box, so the hover ends and the colour goes back to
    // the one taken at the start.
    driver.Move(At(300, 300));
    driver.Seconds(0.25);
    ExpectColor(widget->color(), normal);
}

TEST_F(ControlsTest, DisabledButtonShowsItsColourAndIgnoresInput) {
    SceneObject* o = Box("button", 0, 0);
    auto* widget = o->GetComponent<UIWidget>();
    auto* button = o->AddComponent<UIButton>();
    int clicks = 0;
    button->onClick.emplace_back([&] { ++clicks; });
    driver.Frame();

    button->SetIsEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    // No time passes between the call and this check: disabling sets the colour directly instead
    // of blending to it.
    ExpectColor(widget->color(), button->disabledColor);
    driver.Tap(At(0, 0));
    // Longer than a blend, so a colour change wrongly started by the tap would have become visible
    // by now.
    driver.Seconds(0.3);
    EXPECT_EQ(clicks, 0);
    ExpectColor(widget->color(), button->disabledColor);
    EXPECT_EQ(button->state(), UIButtonColor::State::Disabled);

    button->SetIsEnabled(true);
    // The widget was given no colour of its own, so its normal colour is white, and it returns at
    // once.
    ExpectColor(widget->color(), Color::White());
    driver.Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
}

// --- toggles ---

class ToggleTest : public ControlsTest {
protected:
    // Builds a toggle whose mark is a child widget. The group and the starting state are assigned
    // after the component is added, so tests run a frame before they read the state.
    UIToggle* Toggle(const std::string& name, float x, float y, int group, bool startsActive = false) {
        SceneObject* o = Box(name, x, y);
        SceneObject* mark = SceneObject::Create(name + " mark", o);
        mark->AddComponent<UIWidget>()->SetDimensions(40, 40);
        auto* t = o->AddComponent<UIToggle>();
        t->group = group;
        t->startsActive = startsActive;
        t->activeSprite = mark->GetComponent<UIWidget>();
        // The name is captured by value because the parameter may be gone when the callback runs.
        // Each change adds the name and the new state, so "a- b+ " records the order of the
        // changes too.
        t->onChange.emplace_back([this, name] { changes += name + (UIToggle::current->value() ? "+ " : "- "); });
        return t;
    }
    static float MarkAlpha(UIToggle* t) { return t->activeSprite->alpha(); }
    std::string changes;
};

TEST_F(ToggleTest, TurningOneOnTurnsTheRestOfItsGroupOff) {
    UIToggle* a = Toggle("a", -200, 0, 1, true);
    UIToggle* b = Toggle("b", 0, 0, 1);
    UIToggle* c = Toggle("c", 200, 0, 1);
    driver.Frame();
    EXPECT_TRUE(a->value());
    EXPECT_FALSE(b->value());
    EXPECT_FLOAT_EQ(MarkAlpha(a), 1);
    EXPECT_FLOAT_EQ(MarkAlpha(b), 0);
    EXPECT_EQ(UIToggle::GetActiveToggle(1), a);
    // Drops whatever the start-up logged, so the next check sees the changes made by the tap
    // alone.
    changes.clear();

    driver.Tap(At(0, 0));
    EXPECT_TRUE(b->value());
    EXPECT_FALSE(a->value());
    EXPECT_FALSE(c->value());
    // The toggle that was on reports first and the new one after it. Toggle c was already off, so
    // it does not report.
    EXPECT_EQ(changes, "a- b+ ");
    // The value changes at once while the mark's alpha needs time, so the two are checked
    // separately.
    EXPECT_LT(MarkAlpha(b), 1);  // fading in
    driver.Seconds(0.2);
    EXPECT_FLOAT_EQ(MarkAlpha(b), 1);
    EXPECT_FLOAT_EQ(MarkAlpha(a), 0);
    EXPECT_EQ(UIToggle::GetActiveToggle(1), b);

    // The one that is on stays on, by click or by code.
    changes.clear();
    driver.Tap(At(0, 0));
    // A group keeps one toggle on, so turning off the active one is refused without a callback;
    // another has to be turned on instead.
    b->SetValue(false);
    EXPECT_TRUE(b->value());
    EXPECT_EQ(changes, "");
}

TEST_F(ToggleTest, GroupStaysExclusiveAcrossHiddenTogglesAndUngroupedOnesTurnOff) {
    UIToggle* a = Toggle("a", -200, 0, 1, true);
    UIToggle* b = Toggle("b", 200, 0, 1);
    UIToggle* free = Toggle("free", 0, -200, 0);
    driver.Frame();
    // The hidden toggle still has to be turned off when b is tapped, or two toggles of the group
    // would be on once it is shown again.
    a->object().SetActive(false);  // a hidden tab
    driver.Tap(At(200, 0));
    EXPECT_TRUE(b->value());
    EXPECT_FALSE(a->value());
    EXPECT_EQ(UIToggle::GetActiveToggle(1), b);

    driver.Tap(At(0, -200));
    EXPECT_TRUE(free->value());
    // Group 0 means no group, so a second tap can turn this toggle off, which is refused inside a
    // group.
    driver.Tap(At(0, -200));
    EXPECT_FALSE(free->value());
    EXPECT_TRUE(b->value());  // another group
}

// --- progress bars and sliders ---

TEST_F(ControlsTest, StepsSnapTheValue) {
    // With n steps the values are n - 1 equal gaps apart, so 5 steps give multiples of 0.25.
    // Setting 0.3 is 1.2 gaps, rounded to 1, or 0.25; 0.4 is 1.6 gaps, rounded to 2, or 0.5. With
    // 3 steps the border lies at 0.75, between 0.74 and 0.76. Counts of 0 and 1 do not snap, and
    // input outside 0 to 1 is clamped.
    struct Case {
        int steps;
        float set, expected;
    } cases[] = {
        {0, 0.33f, 0.33f}, {1, 0.33f, 0.33f}, {5, 0.3f, 0.25f}, {5, 0.4f, 0.5f},
        {3, 0.74f, 0.5f},  {3, 0.76f, 1},     {5, -1, 0},       {5, 2, 1},
    };
    auto* bar = SceneObject::Create("bar")->AddComponent<UIProgressBar>();
    for (const Case& c : cases) {
        bar->numberOfSteps = c.steps;
        // Each case starts from the same value, so its result does not depend on the case before
        // it.
        bar->SetValue(0.5f);
        bar->SetValue(c.set);
        EXPECT_FLOAT_EQ(bar->value(), c.expected) << c.steps << " steps, set " << c.set;
    }
}

TEST_F(ControlsTest, ChangeRunsOnlyWhenTheSteppedValueMoves) {
    auto* bar = SceneObject::Create("bar")->AddComponent<UIProgressBar>();
    bar->numberOfSteps = 5;
    // Set before the callback is added, so reaching the starting value is not recorded.
    bar->SetValue(0.25f);
    std::vector<float> seen;
    bar->onChange.emplace_back([&] { seen.push_back(UIProgressBar::current->value()); });
    // 0.3 snaps back to 0.25, the value already held, so the callback must stay quiet even though
    // the input differs.
    bar->SetValue(0.3f);
    bar->SetValue(0.25f);
    EXPECT_TRUE(seen.empty());
    bar->SetValue(0.4f);
    bar->SetValue(1);
    // The callbacks see the snapped value: 0.4 was set but 0.5 is reported.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(UIProgressBar::current, nullptr);
}

TEST_F(ControlsTest, SliderTakesTheValueUnderThePointerInEachDirection) {
    using D = UIProgressBar::FillDirection;
    struct Case {
        D direction;
        float expected;  // pressed a quarter of the way from the left (or bottom) end
    } cases[] = {{D::LeftToRight, 0.25f}, {D::RightToLeft, 0.75f}, {D::BottomToTop, 0.25f}, {D::TopToBottom, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        bool horizontal = c.direction == D::LeftToRight || c.direction == D::RightToLeft;
        // The long side, 400 pixels, follows the fill direction, so the bar runs from -200 to 200
        // along it.
        int w = horizontal ? 400 : 40, h = horizontal ? 40 : 400;
        SceneObject* o = Box("slider", 0, 0, w, h);
        SceneObject* fg = SceneObject::Create("fill", o);
        auto* fill = fg->AddComponent<UIWidget>();
        fill->SetDimensions(w, h);
        SceneObject* thumb = SceneObject::Create("thumb", o);
        auto* slider = o->AddComponent<UISlider>();
        slider->fillDirection = c.direction;
        slider->backgroundWidget = o->GetComponent<UIWidget>();
        slider->foregroundWidget = fill;
        slider->thumb = thumb;
        driver.Frame();
        EXPECT_FLOAT_EQ(slider->value(), 1);

        // On that axis -100 is (-100 + 200) / 400 = 0.25 of the way from the left or bottom end.
        // The two reversed directions measure from the other end and give 0.75.
        Vec2 quarter = horizontal ? Vec2(-100, 0) : Vec2(0, -100);
        driver.Press(At(quarter.x, quarter.y));
        EXPECT_NEAR(slider->value(), c.expected, 0.01f);
        // The thumb sits under the pointer; the fill covers the value from its starting edge.
        EXPECT_NEAR(thumb->transform().localPosition().x, quarter.x, 0.5f);
        EXPECT_NEAR(thumb->transform().localPosition().y, quarter.y, 0.5f);
        auto corners = fill->worldCorners();  // bottom-left, top-left, top-right, bottom-right
        // The start is the edge the fill grows from and the end is the one that moves. Subtracting
        // the screen's centre makes both comparable with the pointer position. From right to left
        // the fill runs from 200 down to -100, which is 300 of 400 pixels, or 0.75.
        float start = 0, end = 0;
        switch (c.direction) {
            case D::LeftToRight: start = corners[0].x - 360, end = corners[2].x - 360; break;
            case D::RightToLeft: start = corners[2].x - 360, end = corners[0].x - 360; break;
            case D::BottomToTop: start = corners[0].y - 640, end = corners[2].y - 640; break;
            case D::TopToBottom: start = corners[2].y - 640, end = corners[0].y - 640; break;
        }
        float edge = c.direction == D::LeftToRight || c.direction == D::BottomToTop ? -200.f : 200.f;
        EXPECT_NEAR(start, edge, 0.5f);
        EXPECT_NEAR(end, horizontal ? quarter.x : quarter.y, 1.f);

        // Dragging past the end clamps.
        Vec2 past = horizontal ? Vec2(300, 0) : Vec2(0, 300);
        // Four moves take the pointer from the quarter point to 100 pixels beyond the end of the
        // bar, so the last ones lie outside the slider while it still holds the drag.
        for (int i = 1; i <= 4; ++i) driver.Move(At(quarter.x + (past.x - quarter.x) * i / 4, quarter.y + (past.y - quarter.y) * i / 4));
        driver.Release(At(past.x, past.y));
        // The right or top end is full for the directions that start at 0.25 and empty for the
        // reversed ones.
        EXPECT_FLOAT_EQ(slider->value(), c.expected < 0.5f ? 1.f : 0.f);
        // The next slider is built in the same place, so this one has to be gone first or it could
        // take the touches.
        SceneObject::Destroy(o);
        driver.Frame();
    }
}

TEST_F(ControlsTest, SliderWithStepsSnapsThumbAndFilledSprite) {
    SceneObject* o = Box("slider", 0, 0, 400, 40);
    SceneObject* fg = SceneObject::Create("fill", o);
    auto* fill = fg->AddComponent<UISprite>();
    fill->SetDimensions(400, 40);
    // A filled sprite shows the value through its fill amount and keeps its size, which is why the
    // width is still 400 at the end.
    fill->SetType(UIBasicSprite::Type::Filled);
    SceneObject* thumb = SceneObject::Create("thumb", o);
    auto* slider = o->AddComponent<UISlider>();
    slider->numberOfSteps = 5;
    slider->foregroundWidget = fill;
    slider->thumb = thumb;
    driver.Frame();

    driver.Tap(At(-70, 0));  // 0.325 of the way: the nearest step is 0.25
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    EXPECT_EQ(fill->fillDirection(), UIBasicSprite::FillDirection::Horizontal);
    EXPECT_FALSE(fill->invert());
    // The thumb goes to the snapped value and not to the pointer: 0.25 of 400 pixels from -200 is
    // -100, though the tap was at -70.
    EXPECT_NEAR(thumb->transform().localPosition().x, -100, 0.5f);
    EXPECT_EQ(fill->width(), 400);
}

// --- click sounds ---

TEST_F(ControlsTest, ClickSoundPlaysOnItsTriggerOnlyWhileEnabled) {
    using T = UIPlaySound::Trigger;
    struct Case {
        T trigger;
        const char* playsOn;  // the step after which the one play is logged
    } cases[] = {{T::OnClick, "release"}, {T::OnPress, "press"}, {T::OnRelease, "release"}, {T::OnHover, "move"}};
    auto clip = engine::AudioClip::FromBytes(testing_support::MakeWav(8000, 1, 16, 800), "click");
    ASSERT_NE(clip, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playsOn);
        SceneObject* o = Box("button", 0, 0);
        o->AddComponent<UIButton>();
        auto* sound = o->AddComponent<UIPlaySound>();
        sound->audioClip = clip;
        sound->trigger = c.trigger;
        // The pointer starts outside the button so that the first step really enters it. The log
        // is cleared after this move, which keeps earlier sounds out of the count.
        driver.Move(At(300, 300));
        engine::Audio::ClearPlayLog();
        std::string when;
        // Runs one step and adds its name if the play log grew. A sound played on two steps would
        // give a joined text such as "pressrelease" and fail the comparison.
        auto step = [&](const char* name, auto action) {
            size_t before = engine::Audio::PlayLog().size();
            action();
            if (engine::Audio::PlayLog().size() > before) when += name;
        };
        step("move", [&] { driver.Move(At(0, 0)); });
        step("press", [&] { driver.Press(At(0, 0)); });
        step("release", [&] { driver.Release(At(0, 0)); });
        EXPECT_EQ(when, c.playsOn);
        // Needed beside the text check, because two plays within one step add its name just once.
        ASSERT_EQ(engine::Audio::PlayLog().size(), 1u);
        EXPECT_EQ(engine::Audio::PlayLog()[0].clip, "click");

        // Switched off (as the effects option does), or on a disabled button: silent.
        sound->SetEnabled(false);
        // Leaving, entering and tapping covers the four triggers, so the silence does not depend
        // on which one this case uses.
        driver.Move(At(300, 300));
        driver.Move(At(0, 0));
        driver.Tap(At(0, 0));
        // The sound is switched on again first, so the silence that follows comes from the
        // disabled button. The log must still hold the single play from before.
        sound->SetEnabled(true);
        o->GetComponent<UIButton>()->SetIsEnabled(false);
        driver.Move(At(300, 300));
        driver.Move(At(0, 0));
        driver.Tap(At(0, 0));
        EXPECT_EQ(engine::Audio::PlayLog().size(), 1u);
        SceneObject::Destroy(o);
        driver.Frame();
    }
}

}  // namespace
