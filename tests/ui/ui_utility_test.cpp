// The UI utilities at work on a few objects: UI_MYSET's eased count-up and follow (with the
// zero-duration and dead-target cases), the music and effects switches, and ZOOM_SCROLL's drag
// against the finger, its soft edge and the presses that start no drag.
#include <cmath>
#include <string>
#include <vector>

#include "app/std.hpp"
#include "engine/audio.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/time.hpp"
#include "ui/audio_source_extension.hpp"
#include "ui/ui_myset.hpp"
#include "ui/ui_play_sound_extension.hpp"
#include "ui/zoom_scroll.hpp"
#include "ui_fixture.hpp"
#include "widgets/button.hpp"
#include "widgets/label.hpp"
#include "widgets/play_sound.hpp"

using namespace ui_test;
using engine::Vec3;

namespace {

// Runs the UI helpers frame by frame and checks what they leave on labels, transforms, sounds and
// audio sources. UtilityTest adds exact frame times and fresh STD options to the UI scene, and
// DragTest adds a main camera and an object that ZOOM_SCROLL moves. A test sets up its objects,
// lets the driver run frames and then reads the result, since the helpers do their work during
// frames. Options and time scale are shared by the whole process, so the fixture puts them back
// after each test.
constexpr int kLinear = int(widgets::Ease::Linear);

// Frames of 1/64 s: sums of frame times are exact, so "after 0.5 s" is exactly half-way.
engine::EngineOptions ExactFrames() {
    engine::EngineOptions o;
    // 1/64 is a power of two, so 32 frames add up to 0.5 with no rounding. A step such as 1/60 has
    // no exact binary form, and the count-up could then show a neighbour of 500.
    o.frameTime = 1.0 / 64;
    return o;
}

class UtilityTest : public UiTest {
public:
    UtilityTest() : UiTest(ExactFrames()) { STD::Reset(); }
    ~UtilityTest() override {
        // One test stops time; left at 0, the scale would carry over to whatever runs next.
        engine::Time::SetTimeScale(1);
        STD::Reset();
    }

    // Puts the label and UI_MYSET on the same object, which is how Text finds the label again from
    // the counter. The optional pointer hands the label to a test that wants to destroy it.
    UI_MYSET* Counter(widgets::UILabel** label = nullptr) {
        SceneObject* o = SceneObject::Create("Counter", parentObject);
        auto* l = o->AddComponent<widgets::UILabel>();
        if (label) *label = l;
        return o->AddComponent<UI_MYSET>();
    }
    static std::string Text(UI_MYSET* m) { return m->GetComponent<widgets::UILabel>()->text(); }
};

TEST_F(UtilityTest, ACountUpToAThousandShowsFiveHundredHalfWayAndTheEndNumberAfter) {
    UI_MYSET* counter = Counter();
    driver.Frame();
    // The arguments are the easing, the end number and the duration in seconds. With linear easing
    // over 1 s, 32 frames give 500 and 48 give 750.
    counter->UTIL_숫자추적(kLinear, 1000, 1);
    driver.Seconds(0.5);
    EXPECT_EQ(Text(counter), "500");
    driver.Seconds(0.25);
    EXPECT_EQ(Text(counter), "750");
    // This passes the end, at about 1.05 s, so the number has to stop at 1000 instead of running
    // on; the five further frames check that it stays.
    driver.Seconds(0.3);
    EXPECT_EQ(Text(counter), "1000");
    driver.Frames(5);
    EXPECT_EQ(Text(counter), "1000");
}

TEST_F(UtilityTest, AZeroDurationEndsAtOnceEvenWithTimeStopped) {
    // With the scale at 0 no scaled time passes, and the duration is 0 as well. A plain elapsed /
    // duration would be 0 / 0, which is NaN, so the end has to be reached without that division.
    engine::Time::SetTimeScale(0);
    UI_MYSET* counter = Counter();
    SceneObject* target = SceneObject::Create("Target", parentObject);
    target->transform().SetLocalPosition({120, -40, 0});
    SceneObject* mover = SceneObject::Create("Mover", parentObject);
    auto* follow = mover->AddComponent<UI_MYSET>();
    driver.Frame();
    counter->UTIL_숫자추적(kLinear, 250, 0);
    // The follow takes its easing and duration from SetEasing, so this call comes before the
    // follow starts.
    follow->SetEasing(kLinear, 0);
    follow->UTIL_X추적(target);
    driver.Frame();
    EXPECT_EQ(Text(counter), "250");
    const Vec3 p = mover->transform().localPosition();
    EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y));
    EXPECT_EQ(p.x, 120);
    // Only X was followed, yet y arrives too: when a follow ends, it puts the object on the target
    // in both axes.
    EXPECT_EQ(p.y, -40);
}

TEST_F(UtilityTest, AFollowGoesTowardsAMovingTargetAndEndsOnIt) {
    for (bool alongX : {true, false}) {
        SCOPED_TRACE(alongX ? "x" : "y");
        SceneObject* target = SceneObject::Create("Target", parentObject);
        SceneObject* mover = SceneObject::Create("Mover", parentObject);
        auto* follow = mover->AddComponent<UI_MYSET>();
        driver.Frame();
        follow->SetEasing(kLinear, 1);
        alongX ? follow->UTIL_X추적(target) : follow->UTIL_Y추적(target);
        float last = 0;
        for (int i = 1; i <= 64; ++i) {
            // The goal moves 2 units a frame, from 102 to 228, so a follow that kept the target's
            // first position would miss it at the end.
            const float goal = 100.f + float(i) * 2;
            target->transform().SetLocalPosition(alongX ? Vec3{goal, 7, 0} : Vec3{7, goal, 0});
            driver.Frame();
            const Vec3 p = mover->transform().localPosition();
            const float along = alongX ? p.x : p.y;
            // Frame 64 completes the 1 s duration. Until then the object must gain on every frame,
            // stay short of the goal and keep its other axis at 0, although the target's is 7.
            if (i < 64) {
                EXPECT_GT(along, last);
                EXPECT_LT(along, goal);
                EXPECT_EQ(alongX ? p.y : p.x, 0) << "the other axis stays";
            }
            last = along;
        }
        driver.Frames(2);
        // Whole positions are compared, so the 7 on the other axis must have been taken over at
        // the end.
        EXPECT_EQ(mover->transform().localPosition(), target->transform().localPosition());
        SceneObject::Destroy(target);
        SceneObject::Destroy(mover);
        // Destroyed objects go at the end of a frame, so one is run before the second axis starts
        // with new objects.
        driver.Frame();
    }
}

TEST_F(UtilityTest, AFollowWhoseTargetHasGoneAndACountUpWithoutALabelStopWhereTheyAre) {
    SceneObject* target = SceneObject::Create("Target", parentObject);
    target->transform().SetLocalPosition({200, 0, 0});
    SceneObject* mover = SceneObject::Create("Mover", parentObject);
    auto* follow = mover->AddComponent<UI_MYSET>();
    widgets::UILabel* label = nullptr;
    UI_MYSET* counter = Counter(&label);
    driver.Frame();
    follow->SetEasing(kLinear, 1);
    follow->UTIL_X추적(target);
    counter->UTIL_숫자추적(kLinear, 1000, 1);
    driver.Seconds(0.25);
    SceneObject::Destroy(target);
    // Only the label component goes; its object and the counter live on and have to cope without
    // it.
    SceneObject::Destroy(label);
    driver.Frame();  // gone at the end of this frame
    const Vec3 stopped = mover->transform().localPosition();
    EXPECT_GT(stopped.x, 0);
    EXPECT_LT(stopped.x, 200);
    // A full second outlasts what was left of the follow, so an unchanged position means it has
    // stopped, not that it is slow. Both tracking flags must have dropped as well.
    driver.Seconds(1);
    EXPECT_EQ(mover->transform().localPosition(), stopped);
    EXPECT_FALSE(follow->m_isX_tracking);
    EXPECT_FALSE(counter->m_isNum_tracking);
}

TEST_F(UtilityTest, TheEffectsOptionOffSilencesClickSoundsFromTheNextFrame) {
    SceneObject* o = SceneObject::Create("Button", parentObject);
    o->AddComponent<widgets::UIButton>();
    auto* sound = o->AddComponent<widgets::UIPlaySound>();
    o->AddComponent<UIPlaySoundExtension>();
    driver.Frame();
    EXPECT_TRUE(sound->canPlay());
    // The option alone is not checked at once: the extension carries it over to the sound during a
    // frame, so each change is followed by one.
    STD::I().SetOPTION_FX(false);
    driver.Frame();
    EXPECT_FALSE(sound->canPlay());
    STD::I().SetOPTION_FX(true);
    driver.Frame();
    EXPECT_TRUE(sound->canPlay());
}

TEST_F(UtilityTest, TheMusicAndEffectsSwitchesFollowTheirOptionAndLeaveAnOnSourceAlone) {
    struct Case {
        const char* name;
        bool isBGM;
        bool sourceEnabled;    // before the switch starts
        bool optionAtStart;
        bool enabledAfterStart;
    };
    const Case cases[] = {
        {"music on leaves a disabled source alone", true, false, true, false},
        {"music on leaves an enabled source alone", true, true, true, true},
        {"music off disables it", true, true, false, false},
        {"effects off disables it", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The option not under test starts on, so switching it off further down is a real change
        // that the source must ignore.
        STD::I().SetOPTION_BGM(c.isBGM ? c.optionAtStart : true);
        STD::I().SetOPTION_FX(c.isBGM ? true : c.optionAtStart);
        SceneObject* o = SceneObject::Create("Source", parentObject);
        auto* source = o->AddComponent<engine::AudioSource>();
        source->SetEnabled(c.sourceEnabled);
        auto* ext = o->AddComponent<AudioSourceExtension>();
        // The kind and the source's state are set before the first frame, because the switch
        // starts during it and applies its option then.
        ext->m_isBGM = c.isBGM;
        driver.Frame();
        EXPECT_EQ(source->enabled(), c.enabledAfterStart);
        // The other option changes nothing; its own turns the source on.
        c.isBGM ? STD::I().SetOPTION_FX(false) : STD::I().SetOPTION_BGM(false);
        driver.Frame();
        EXPECT_EQ(source->enabled(), c.enabledAfterStart);
        c.isBGM ? STD::I().SetOPTION_BGM(true) : STD::I().SetOPTION_FX(true);
        driver.Frame();
        // Only a change from off to on enables the source. In the first case the option was on
        // from the start, so setting it on again changes nothing and the disabled source stays
        // disabled.
        EXPECT_EQ(source->enabled(), c.optionAtStart ? c.enabledAfterStart : true);
        SceneObject::Destroy(o);
        driver.Frame();
    }
}

// --- ZOOM_SCROLL ---

class DragTest : public UtilityTest {
public:
    DragTest() {
        SceneObject* camObject = SceneObject::Create("Main Camera");
        mainCam = camObject->AddComponent<engine::Camera>();
        // The camera stands 10 units in front of the plane z = 0, where the room lies; the
        // collider test uses that distance to turn a screen point into a world point.
        camObject->transform().SetLocalPosition({0, 0, -10});
        room = SceneObject::Create("Room");
        drag = room->AddComponent<ZOOM_SCROLL>();
        drag->m_mainCam = mainCam;
        drag->m_guiCam = rootObject->GetComponent<widgets::UICamera>();
    }
    engine::Camera* mainCam = nullptr;
    SceneObject* room = nullptr;
    ZOOM_SCROLL* drag = nullptr;
};

TEST_F(DragTest, AHundredPixelDragToTheRightMovesTheTarget027ToTheLeft) {
    driver.Frame();
    driver.Drag(At(-50, 0), At(50, 0), 4);
    // 100 pixels times 0.0027 units gives 0.27, with the sign against the finger. The target is
    // checked and not the room, which is still on its way.
    EXPECT_NEAR(drag->m_TargetPos.x, -0.27f, 1e-5);
    EXPECT_NEAR(drag->m_TargetPos.y, 0, 1e-5);
    // The object eases a fifth of the way each frame and comes to rest on the target.
    driver.Frames(120);
    // Four fifths of the distance remain after each frame. From 0.27 that falls below the
    // tolerance of 0.001 after 26 frames, so 120 are ample.
    EXPECT_NEAR(room->transform().localPosition().x, -0.27f, 1e-3);
}

TEST_F(DragTest, TheSoftEdgePullsTheTargetBackATenthOfItsExcessEachFrame) {
    struct Case {
        Vec3 from, to;
    };
    // The values imply a free range of -0.5 to 0.5 in x and -0.6 to 0 in y. For example, x = 1.5
    // exceeds it by 1.0, and a tenth of that brings it to 1.4. The last case lies inside and must
    // not move.
    const Case cases[] = {
        {{1.5f, -0.3f, 0}, {1.4f, -0.3f, 0}},
        {{-1.5f, -0.3f, 0}, {-1.4f, -0.3f, 0}},
        {{0, 1, 0}, {0, 0.9f, 0}},
        {{0, -1.6f, 0}, {0, -1.5f, 0}},
        {{0.4f, -0.5f, 0}, {0.4f, -0.5f, 0}},
    };
    driver.Frame();
    driver.Press(At(300, 500));  // empty space: the scroll is active from here on
    driver.Release(At(300, 500));
    for (const Case& c : cases) {
        // The target is written directly, so each case starts from its own point, and exactly one
        // frame shows a single pull.
        drag->m_TargetPos = c.from;
        driver.Frame();
        EXPECT_NEAR(drag->m_TargetPos.x, c.to.x, 1e-5);
        EXPECT_NEAR(drag->m_TargetPos.y, c.to.y, 1e-5);
    }
}

TEST_F(DragTest, APressOnAWidgetOrOnASceneColliderStartsNoDrag) {
    // A UI button in the upper half, a collider of the Default layer in the lower half.
    SceneObject* widget = SceneObject::Create("Widget", parentObject);
    widget->transform().SetLocalPosition({0, 300, 0});
    auto* w = widget->AddComponent<widgets::UIWidget>();
    w->SetDimensions(200, 200);
    widget->AddComponent<widgets::UIBoxCollider>();
    SceneObject* body = SceneObject::Create("Ball");
    // The ball is placed under the screen point pressed below. The z of 10 is the distance from
    // the camera to the plane z = 0.
    const Vec3 world = mainCam->ScreenToWorldPoint({At(0, -300).x, At(0, -300).y, 10});
    body->transform().SetPosition({world.x, world.y, 0});
    body->AddComponent<engine::CircleCollider2D>(1.f);
    driver.Frame();
    for (Vec2 from : {At(0, 300), At(0, -300)}) {
        driver.Drag(from, {from.x + 100, from.y}, 4);
        // Where the press begins decides: the finger then moves 100 pixels, and the target still
        // stays at 0.
        EXPECT_EQ(drag->m_TargetPos.x, 0) << from.y;
    }
    // Elsewhere it drags.
    driver.Drag(At(200, 0), At(300, 0), 4);
    // The same 100 pixels from a free spot do move the target, so the zeros above came from the
    // press and not from an idle scroll.
    EXPECT_NEAR(drag->m_TargetPos.x, -0.27f, 1e-5);
}

}  // namespace
