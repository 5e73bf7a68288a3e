// Input state per frame, the mouse as first touch, and the scripted input format.
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/input.hpp"
#include "engine/input_script.hpp"
#include "engine/time.hpp"
#include "support/frame_driver.hpp"

using namespace engine;
using testing_support::FrameDriver;

namespace {

class InputTest : public ::testing::Test {
protected:
    FrameDriver driver;
};

// The checks follow Press, Move and Release directly, with no Frame() between, because these calls
// already run a frame.
TEST_F(InputTest, ButtonEdgesLastOneFrameAndTheMouseIsTheFirstTouch) {
    driver.Press({100, 200});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    driver.Move({110, 230});
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::anyKeyDown()) << "held is not down";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // From (100, 200) to (110, 230): the delta is the way moved since the frame before.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, 30}));

    driver.Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    driver.Release({110, 230});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The ended touch is still counted in its own frame and is gone in the next.
    driver.Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, KeysAndTextForOneFrame) {
    Input::InjectKeyDown(KeyCode::Escape);
    // Injected events show after the next Frame(), and texts injected before it are joined in
    // order.
    Input::InjectText("가");
    Input::InjectText("나");
    driver.Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "가나");
    driver.Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "held, not pressed again";
    EXPECT_FALSE(Input::anyKeyDown());
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::inputString(), "");
    Input::InjectKeyUp(KeyCode::Escape);
    driver.Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, MultiTouchFollowsFingers) {
    Input::InjectTouch(3, TouchPhase::Began, {10, 10});
    Input::InjectTouch(4, TouchPhase::Began, {50, 50});
    driver.Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    Input::InjectTouch(3, TouchPhase::Moved, {20, 10});
    Input::InjectTouch(4, TouchPhase::Ended, {50, 50});
    driver.Frame();
    // GetTouch takes a place in the list, not the finger number: finger 3 is at 0 and finger 4 at
    // 1. The ended finger keeps its place for that frame, so the count falls to 1 one frame later.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, 0}));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    driver.Frame();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(InputScriptTest, ReplaysEventsAtTheirFrames) {
    std::string error;
    auto script = InputScript::Parse(
        "# a tap and the back key\n"
        "2 down 360 640\n"
        "\n"
        "4 up 360 640\r\n"
        "5 key Escape\n"
        "6 text 안녕 하세요\n"
        "7 quit\n",
        error);
    ASSERT_TRUE(script) << error;
    // down, up, text and quit make one event each and key makes two, so 4 + 2 = 6; the comment and
    // the blank line make none.
    EXPECT_EQ(script->eventCount(), 6u) << "key makes a press and a release";

    FrameDriver driver;
    Engine& e = driver.engine();
    std::vector<std::string> seen;
    e.SetFrameHook([&](uint64_t frame) {
        if (Input::GetMouseButtonDown(0)) seen.push_back(std::to_string(frame) + " down");
        if (Input::GetMouseButtonUp(0)) seen.push_back(std::to_string(frame) + " up");
        if (Input::GetKeyDown(KeyCode::Escape)) seen.push_back(std::to_string(frame) + " esc");
        if (Input::GetKeyUp(KeyCode::Escape)) seen.push_back(std::to_string(frame) + " esc-up");
        if (!Input::inputString().empty()) seen.push_back(std::to_string(frame) + " " + Input::inputString());
        // This frame's input is already settled when the hook runs, so it feeds the events of the
        // next one. Frame 1 has no hook before it and is fed by hand below.
        script->Inject(frame + 1, e);
    });
    script->Inject(1, e);
    e.Run(20);
    // The Escape release falls in frame 6 beside the text; it is listed first because the hook
    // looks at keys before text.
    EXPECT_EQ(seen, (std::vector<std::string>{"2 down", "4 up", "5 esc", "6 esc-up", "6 안녕 하세요"}));
    EXPECT_TRUE(e.quitRequested());
    EXPECT_EQ(Time::frameCount(), 7u) << "the run stops after the quit frame";
}

TEST(InputScriptTest, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"x down 1 2", "line 1: expected a frame number"},
        {"1 down 1", "line 1: expected two coordinates after 'down'"},
        {"\n1 key Nope", "line 2: unknown key 'Nope'"},
        {"1 jump", "line 1: unknown event 'jump'"},
        {"1 quit now", "line 1: unexpected 'now'"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
