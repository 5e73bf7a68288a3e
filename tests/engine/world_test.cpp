// The order of Start calls across frames for components that wait to start: registered on
// inactive objects or disabled, brought in and out of play between frames and from within other
// components' Start and Update, destroyed before they start, and registered during a Start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.hpp"
#include "support/frame_driver.hpp"

using namespace engine;
using testing_support::FrameDriver;

namespace {

using Names = std::vector<std::string>;
Names g_starts;

// Logs its Start; runs a one-shot action in its Start or its next Update.
class Starter : public Component {
public:
    explicit Starter(std::string name) : name_(std::move(name)) {}
    void Start() override {
        g_starts.push_back(name_);
        Run(onStart);
    }
    void Update() override { Run(onUpdate); }
    std::function<void()> onStart, onUpdate;

private:
    static void Run(std::function<void()>& action) {
        if (!action) return;
        auto f = std::move(action);
        action = {};
        f();
    }
    std::string name_;
};

class WorldStartOrderTest : public ::testing::Test {
protected:
    void SetUp() override { g_starts.clear(); }

    // An object holding one Starter, registered while the object is active or not.
    Starter* Make(const std::string& name, bool active) {
        SceneObject* o = SceneObject::Create(name);
        if (!active) o->SetActive(false);
        return o->AddComponent<Starter>(name);
    }
    // The Start calls of one frame.
    Names Frame() {
        g_starts.clear();
        driver.Frame();
        return g_starts;
    }
    static void On(Starter* s) { s->object().SetActive(true); }
    static void Off(Starter* s) { s->object().SetActive(false); }

    FrameDriver driver;
};

// Components registered inactive start in the order they wait in, whatever order they come in.
TEST_F(WorldStartOrderTest, RegisteredInactiveStartInTheirOrderOnceActive) {
    Starter* a = Make("a", false);
    Starter* b = Make("b", false);
    Starter* c = Make("c", false);
    Starter* d = Make("d", false);
    Make("live", true);
    EXPECT_EQ(Frame(), (Names{"live"}));
    EXPECT_EQ(Frame(), Names{});
    On(d);
    On(a);
    EXPECT_EQ(Frame(), (Names{"a", "d"}));
    EXPECT_EQ(Frame(), Names{});
    On(c);
    On(b);
    EXPECT_EQ(Frame(), (Names{"b", "c"}));
    Off(a);
    On(a);
    EXPECT_EQ(Frame(), Names{}) << "a component starts once";
}

// Activation from within a Start: one that waits after the running one starts in that frame,
// one that waits before it (already passed over) in the next.
TEST_F(WorldStartOrderTest, ActivatedFromAStartStartsThisFrameWhenItWaitsAfterIt) {
    Starter* before = Make("before", false);
    Starter* s = Make("s", true);
    Starter* after = Make("after", false);
    s->onStart = [&] {
        On(after);
        On(before);
    };
    EXPECT_EQ(Frame(), (Names{"s", "after"}));
    EXPECT_EQ(Frame(), (Names{"before"}));
}

// Activation from within an Update (after the frame's starts) waits for the next frame, in the
// waiting order, together with those activated between frames.
TEST_F(WorldStartOrderTest, ActivatedFromAnUpdateStartsNextFrame) {
    Starter* u = Make("u", true);
    Starter* a = Make("a", false);
    Starter* b = Make("b", false);
    Starter* c = Make("c", false);
    EXPECT_EQ(Frame(), (Names{"u"}));
    u->onUpdate = [&] {
        On(c);
        On(a);
    };
    EXPECT_EQ(Frame(), Names{});
    On(b);
    EXPECT_EQ(Frame(), (Names{"a", "b", "c"}));
}

// Switched off again before its start, a component keeps waiting in its place.
TEST_F(WorldStartOrderTest, DeactivatedOrDisabledBeforeItsStartKeepsWaiting) {
    Starter* a = Make("a", false);
    Starter* b = Make("b", false);
    Starter* c = Make("c", true);
    c->SetEnabled(false);
    Starter* s = Make("s", true);
    Starter* d = Make("d", true);
    Starter* e = Make("e", true);
    On(a);
    Off(a);
    s->onStart = [&] {
        Off(d);
        e->SetEnabled(false);
    };
    EXPECT_EQ(Frame(), (Names{"s"})) << "a, c, d and e are off at their turn";
    On(b);
    On(a);
    EXPECT_EQ(Frame(), (Names{"a", "b"}));
    e->SetEnabled(true);
    On(d);
    c->SetEnabled(true);
    EXPECT_EQ(Frame(), (Names{"c", "d", "e"}));
    // An object made active while its component is disabled: the component waits to be enabled.
    Starter* f = Make("f", false);
    f->SetEnabled(false);
    On(f);
    EXPECT_EQ(Frame(), Names{});
    f->SetEnabled(true);
    EXPECT_EQ(Frame(), (Names{"f"}));
}

// Destroyed before its start, a component never starts, neither waiting inactive nor when a
// Start before it destroys it in the same frame.
TEST_F(WorldStartOrderTest, DestroyedWhileWaitingNeverStarts) {
    Starter* a = Make("a", false);
    Starter* s = Make("s", true);
    Starter* b = Make("b", true);
    Starter* c = Make("c", false);
    s->onStart = [&] { SceneObject::Destroy(&b->object()); };
    SceneObject::Destroy(&a->object());
    EXPECT_EQ(Frame(), (Names{"s"}));
    Starter* d = Make("d", false);
    SceneObject::Destroy(d);  // the component only: its object stays
    On(c);
    On(d);
    EXPECT_EQ(Frame(), (Names{"c"}));
    EXPECT_EQ(Frame(), Names{});
}

// A component registered during a Start starts in the next frame, and waits in the place of the
// one whose Start made it: before the components that were waiting after that one.
TEST_F(WorldStartOrderTest, RegisteredDuringAStartWaitsInTheStartersPlace) {
    Starter* a = Make("a", false);
    Starter* s = Make("s", true);
    Starter* b = Make("b", false);
    Starter* x = nullptr;
    Starter* y = nullptr;
    s->onStart = [&] {
        x = Make("x", false);
        y = Make("y", true);
    };
    EXPECT_EQ(Frame(), (Names{"s"}));
    EXPECT_EQ(Frame(), (Names{"y"}));
    Starter* z = nullptr;
    y->onUpdate = [&] { z = Make("z", false); };  // outside the starts: at the end
    EXPECT_EQ(Frame(), Names{});
    On(z);
    On(b);
    On(x);
    On(a);
    EXPECT_EQ(Frame(), (Names{"a", "x", "b", "z"}));
}

// A Start that makes components inside a frame that also starts others, several levels deep.
TEST_F(WorldStartOrderTest, StartsThatRegisterChainInOrder) {
    Starter* head = Make("head", false);
    Starter* s = Make("s", true);
    Starter* tail = Make("tail", false);
    Starter* child = nullptr;
    Starter* grandchild = nullptr;
    Starter* sibling = nullptr;
    s->onStart = [&] {
        child = Make("child", true);
        sibling = Make("sibling", false);
        child->onStart = [&] { grandchild = Make("grandchild", false); };
    };
    EXPECT_EQ(Frame(), (Names{"s"}));
    EXPECT_EQ(Frame(), (Names{"child"}));
    On(tail);
    On(sibling);
    On(grandchild);
    On(head);
    EXPECT_EQ(Frame(), (Names{"head", "grandchild", "sibling", "tail"}));
}

}  // namespace
