// Resumable tasks: waits under time scales, nesting, stopping with the owner.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "support/frame_driver.hpp"

using namespace engine;
using testing_support::FrameDriver;

namespace {

// The tasks leave traces in log and frames, so a test can read from outside how far they got and
// in what order. They are coroutines of this object and use its members after waiting, so they
// must not resume once it is gone.
class Host : public Component {
public:
    std::vector<std::string> log;
    int frames = 0;
    bool flag = false;

    Task WaitScaled(double s) {
        log.push_back("begin");
        co_await WaitSeconds(s);
        log.push_back("scaled@" + std::to_string(Time::frameCount()));
    }
    Task WaitUnscaled(double s) {
        co_await WaitRealtime(s);
        log.push_back("unscaled@" + std::to_string(Time::frameCount()));
    }
    // Counts before it waits, so n passes need n frames to finish: CountFrames(3) stands at 1 when
    // started, at 3 after two frames, and logs counted in the third.
    Task CountFrames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frames;
            co_await NextFrame();
        }
        log.push_back("counted");
    }
    Task Inner() {
        log.push_back("inner-begin");
        co_await NextFrame();
        co_await NextFrame();
        log.push_back("inner-end");
    }
    Task Outer() {
        log.push_back("outer-begin");
        co_await Inner();
        log.push_back("outer-end@" + std::to_string(Time::frameCount()));
    }
    // The lambda reads flag through this each time it is called, so a test can end the wait by
    // setting the member.
    Task WaitFlag() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("flag");
    }
    Task Throws() {
        // The wait moves the throw into a later resume, so it does not happen within StartTask.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Task OuterCatches() {
        try {
            co_await Throws();
        } catch (const std::exception& e) {
            log.push_back(std::string("caught ") + e.what());
        }
    }
    Task StopsItself() {
        co_await NextFrame();
        // Stopping does not cut off the running step: the next line still executes, and the
        // co_await after it is where the task ends.
        StopAllTasks();
        log.push_back("after-stop-call");
        co_await NextFrame();
        log.push_back("never");
    }
};

class TaskTest : public ::testing::Test {
protected:
    // Declared before host, because members are built in this order and host's initializer already
    // creates a scene object.
    FrameDriver driver;
    Host* host = SceneObject::Create("host")->AddComponent<Host>();
};

TEST_F(TaskTest, FirstStepRunsAtOnceAndEachTaskResumesOncePerFrame) {
    host->StartTask(host->CountFrames(3));
    EXPECT_EQ(host->frames, 1);
    driver.Frame();
    EXPECT_EQ(host->frames, 2);
    driver.Frame();
    EXPECT_EQ(host->frames, 3);
    driver.Frame();
    EXPECT_EQ(host->log, std::vector<std::string>{"counted"});
}

struct ScaleCase {
    float scale;
    double seconds;
    bool scaledDone;  // after 1.5 s of frames
    // The 90 frames stand for 1.5 s, so 60 frames are 1 s; at scale 3 the wait needs 1/3 s of
    // unscaled time, which is 20 frames.
    int scaledFrame;  // frame at which a 1 s scaled wait ends (0: never)
};

class TaskTimeScaleTest : public TaskTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TaskTimeScaleTest, ScaledWaitsFollowTheTimeScaleUnscaledDoNot) {
    const ScaleCase& c = GetParam();
    Time::SetTimeScale(c.scale);
    host->StartTask(host->WaitScaled(c.seconds));
    host->StartTask(host->WaitUnscaled(1.0));
    driver.Frames(90);  // 1.5 s of unscaled time
    bool scaled = false, unscaled = false;
    for (auto& l : host->log) {
        // Matches the exact frame, so a wait that ends early or late does not count as done.
        if (l == "scaled@" + std::to_string(c.scaledFrame)) scaled = true;
        if (l == "unscaled@60") unscaled = true;
    }
    EXPECT_EQ(scaled, c.scaledDone) << ::testing::PrintToString(host->log);
    EXPECT_TRUE(unscaled) << "a 1 s unscaled wait ends at frame 60 whatever the scale";
}

INSTANTIATE_TEST_SUITE_P(Scales, TaskTimeScaleTest,
                         ::testing::Values(ScaleCase{0.f, 1.0, false, 0},   // frozen
                                           ScaleCase{1.f, 1.0, true, 60},   // real time
                                           ScaleCase{3.f, 1.0, true, 20})); // three times faster

TEST_F(TaskTest, NestedTaskRunsToItsEndBeforeTheParentGoesOn) {
    host->StartTask(host->Outer());
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin", "inner-begin"}));
    // The first frame passes Inner's first wait; the second ends Inner and Outer together.
    driver.Frame();
    driver.Frame();
    ASSERT_EQ(host->log.size(), 4u);
    EXPECT_EQ(host->log[2], "inner-end");
    EXPECT_EQ(host->log[3], "outer-end@2") << "the parent continues in the same step";
}

TEST_F(TaskTest, ExceptionsReachTheAwaitingParentOrTheLog) {
    host->StartTask(host->OuterCatches());
    // Captures engine messages, apart from host->log: the caught error is noted there, the one
    // thrown with no awaiting parent shows up here.
    LogCapture log;
    host->StartTask(host->Throws());
    driver.Frames(2);
    EXPECT_EQ(host->log, std::vector<std::string>{"caught boom"});
    EXPECT_TRUE(log.Contains("Task failed: boom"));
}

TEST_F(TaskTest, PredicateWaitAndWaitingForAnotherTask) {
    host->StartTask(host->WaitFlag());
    TaskId counter = host->StartTask(host->CountFrames(5));
    struct Waiter : Component {
        bool done = false;
        Task Run(TaskId id) {
            co_await WaitTask(id);
            done = true;
        }
    };
    auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
    w->StartTask(w->Run(counter));
    driver.Frames(3);
    EXPECT_FALSE(w->done);
    EXPECT_TRUE(host->IsTaskRunning(counter));
    // Three frames are over, so the flag wait ends in the fourth and the counter, which needs
    // five, one frame later. That gives the order checked at the end.
    host->flag = true;
    driver.Frames(4);
    EXPECT_TRUE(w->done);
    EXPECT_FALSE(host->IsTaskRunning(counter));
    EXPECT_EQ(host->log, (std::vector<std::string>{"flag", "counted"}));
}

TEST_F(TaskTest, TasksStopWithTheirOwner) {
    struct Case {
        const char* name;
        std::function<void(Host*)> stop;
    };
    std::vector<Case> cases = {
        {"destroyed", [](Host* h) { SceneObject::Destroy(&h->object()); }},
        {"deactivated", [](Host* h) { h->object().SetActive(false); }},
        {"parent deactivated", [](Host* h) { h->object().parent()->SetActive(false); }},
        {"StopAllTasks", [](Host* h) { h->StopAllTasks(); }},
    };
    for (auto& c : cases) {
        auto* parent = SceneObject::Create("parent");
        auto* h = SceneObject::Create("h", parent)->AddComponent<Host>();
        // Long enough that the task cannot end by itself during the frames driven here.
        h->StartTask(h->CountFrames(100));
        driver.Frame();
        c.stop(h);
        int before = h->frames;
        // In the destroyed case h may dangle after the frames, so from then on it is read only
        // while ref still holds.
        Ref<Host> ref(h);
        driver.Frames(3);
        if (ref) {
            EXPECT_EQ(h->frames, before) << c.name;
        }
        SceneObject::Destroy(parent);
        driver.Frame();
    }
    // The fixture's own host starts no task in this test, so a remaining one would come from the
    // loop.
    EXPECT_EQ(driver.engine().world().runningTaskCount(), 0u);
}

TEST_F(TaskTest, DisabledComponentKeepsItsTasksAndInactiveOwnerCannotStartOne) {
    host->StartTask(host->CountFrames(10));
    host->SetEnabled(false);
    driver.Frames(2);
    // One count at the start and one in each of two frames: the task goes on although its
    // component is disabled.
    EXPECT_EQ(host->frames, 3);
    host->object().SetActive(false);
    LogCapture log;
    // An id of 0 means that no task was started.
    EXPECT_EQ(host->StartTask(host->CountFrames(1)), 0u);
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(TaskTest, TaskMayStopItselfSafely) {
    host->StartTask(host->StopsItself());
    driver.Frames(3);
    EXPECT_EQ(host->log, std::vector<std::string>{"after-stop-call"});
}

TEST_F(TaskTest, StopTaskStopsOnlyThatTask) {
    TaskId a = host->StartTask(host->CountFrames(100));
    TaskId b = host->StartTask(host->CountFrames(100));
    host->StopTask(a);
    driver.Frames(2);
    EXPECT_FALSE(host->IsTaskRunning(a));
    EXPECT_TRUE(host->IsTaskRunning(b));
    // Both tasks share frames: each adds 1 on starting, then b alone adds 2 more, making 4.
    EXPECT_EQ(host->frames, 2 + 2);
}

}  // namespace
