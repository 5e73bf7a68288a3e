// Life cycle, activation, deferred destroy, weak handles and the transform hierarchy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "support/frame_driver.hpp"

using namespace engine;
using testing_support::FrameDriver;

namespace {

// One list for all recorders, so that calls of different components can be compared in order. It
// outlives a test, which is why the fixture clears it in SetUp.
std::vector<std::string> g_calls;

// Records every life-cycle call with its name.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag) : tag_(std::move(tag)) {}
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool f) override { Log(f ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    // Entries read like "a.Awake"; the tests match these strings, so the dot and the names must
    // stay as they are.
    void Log(const char* what) { g_calls.push_back(tag_ + "." + what); }
    std::string tag_;
};

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    FrameDriver driver;
};

TEST_F(ObjectTest, LifeCycleRunsInFrameOrder) {
    auto* o = SceneObject::Create("a");
    o->AddComponent<Recorder>("a");
    // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first
    // frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    g_calls.clear();

    driver.Frame();  // 1/60 s: no fixed step yet (0.0167 < 0.02)
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    g_calls.clear();

    driver.Frame();  // accumulated 0.033: one fixed step before Update
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_calls.clear();

    SceneObject::Destroy(o);
    driver.Frame();
    // The size is asserted first because size() - 2 would wrap round on a shorter list. The last
    // two entries are compared since the frame may record other calls before them.
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[g_calls.size() - 2], "a.OnDisable");
    EXPECT_EQ(g_calls.back(), "a.OnDestroy");
}

TEST_F(ObjectTest, UpdatesFollowCreationOrder) {
    for (auto name : {"x", "y", "z"}) SceneObject::Create(name)->AddComponent<Recorder>(name);
    driver.Frame();
    g_calls.clear();
    driver.Frame();
    // The dot in ".Update" matters: x.LateUpdate and x.FixedUpdate also end in "Update" but must
    // not be counted.
    std::vector<std::string> updates;
    for (auto& c : g_calls)
        if (c.ends_with(".Update")) updates.push_back(c);
    EXPECT_EQ(updates, (std::vector<std::string>{"x.Update", "y.Update", "z.Update"}));
}

TEST_F(ObjectTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* parent = SceneObject::Create("p");
    parent->SetActive(false);
    auto* child = SceneObject::Create("c", parent);
    // The component is attached, yet under an inactive parent not even Awake runs until the parent
    // is switched on.
    child->AddComponent<Recorder>("c");
    driver.Frames(2);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());

    // Activation calls the handlers at once, without a frame; Start still waits for the next one
    // and so lands at index 2.
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    driver.Frame();
    EXPECT_EQ(g_calls[2], "c.Start");

    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
    driver.Frame();
    EXPECT_EQ(g_calls.size(), 1u) << "no Update while inactive";
}

TEST_F(ObjectTest, DisabledComponentSkipsUpdatesButKeepsObject) {
    auto* o = SceneObject::Create("a");
    auto* r = o->AddComponent<Recorder>("a");
    driver.Frame();
    g_calls.clear();
    // OnDisable comes from SetEnabled itself; the frame after it must add nothing.
    r->SetEnabled(false);
    driver.Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.OnDisable"}));
    r->SetEnabled(true);
    EXPECT_EQ(g_calls.back(), "a.OnEnable");
}

TEST_F(ObjectTest, DestroyIsDeferredAndRefsReadNullAfterward) {
    auto* parent = SceneObject::Create("p");
    auto* child = SceneObject::Create("c", parent);
    auto* comp = child->AddComponent<Recorder>("c");
    Ref<SceneObject> parentRef(parent), childRef(child);
    Ref<Recorder> compRef(comp);

    SceneObject::Destroy(parent);
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    // Parent and child are marked at once but last until the frame ends, so the raw pointers may
    // still be used here but not after Frame().
    EXPECT_TRUE(parent->isDestroying());
    EXPECT_TRUE(child->isDestroying());
    driver.Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_FALSE(compRef);
    EXPECT_EQ(driver.engine().world().objectCount(), 0u);
}

TEST_F(ObjectTest, RefsToTheDeadStayNullWhenTheirPlaceIsReused) {
    // Handles that outlived their objects, then many new objects: freed places (slots, often
    // the same addresses) are taken again, and no old handle may see a newcomer.
    std::vector<Ref<SceneObject>> dead;
    // Three rounds leave 150 dead handles. They are checked once more at the end, when later
    // rounds and a live object may have taken the freed places.
    for (int round = 0; round < 3; ++round) {
        std::vector<SceneObject*> made;
        for (int i = 0; i < 50; ++i) made.push_back(SceneObject::Create("o" + std::to_string(i)));
        std::vector<Ref<SceneObject>> refs(made.begin(), made.end());
        for (SceneObject* o : made) SceneObject::Destroy(o);
        driver.Frame();
        for (const auto& r : refs) EXPECT_FALSE(r);
        dead.insert(dead.end(), refs.begin(), refs.end());
    }
    auto* alive = SceneObject::Create("alive");
    Ref<SceneObject> aliveRef(alive);
    // A handle converted to the base type must lead to the same object.
    Ref<Object> asObject(aliveRef);
    for (const auto& r : dead) EXPECT_FALSE(r);
    EXPECT_EQ(aliveRef.get(), alive);
    EXPECT_EQ(asObject.get(), alive);
    EXPECT_FALSE(Ref<SceneObject>()) << "a null handle is never alive";
    EXPECT_FALSE(Ref<SceneObject>(nullptr));
}

TEST_F(ObjectTest, DestroyComponentLeavesObject) {
    auto* o = SceneObject::Create("a");
    auto* r = o->AddComponent<Recorder>("a");
    Ref<Recorder> ref(r);
    // Destroying a component takes just that component; its object must still be found.
    SceneObject::Destroy(r);
    driver.Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(SceneObject::Find("a"), o);
}

TEST_F(ObjectTest, DelayedDestroyWaitsForScaledTime) {
    auto* o = SceneObject::Create("a");
    Ref<SceneObject> ref(o);
    SceneObject::Destroy(o, 0.5f);
    // 0.4 s lies before the 0.5 s limit and 0.6 s after it, each by 0.1 s, so the length of a
    // single frame does not matter.
    driver.Seconds(0.4);
    EXPECT_TRUE(ref);
    driver.Seconds(0.2);
    EXPECT_FALSE(ref);
}

// A component that destroys itself and creates another object while being destroyed.
class Spawner : public Component {
public:
    void Update() override { SceneObject::Destroy(&object()); }
    void OnDestroy() override { SceneObject::Create("spawned"); }
};

TEST_F(ObjectTest, HandlersMayCreateAndDestroyDuringTheFrame) {
    // One frame goes all the way: Update marks s, the end of the frame calls OnDestroy, and that
    // creates an object while the destroyed one is being removed. The newcomer must outlive this
    // removal.
    SceneObject::Create("s")->AddComponent<Spawner>();
    driver.Frame();
    EXPECT_EQ(SceneObject::Find("s"), nullptr);
    EXPECT_NE(SceneObject::Find("spawned"), nullptr);
}

TEST_F(ObjectTest, ApplicationEventsReachActiveComponents) {
    SceneObject::Create("a")->AddComponent<Recorder>("a");
    auto* off = SceneObject::Create("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    // This frame gets Start out of the way; it does not end in "Update" and would otherwise stay
    // among the filtered events.
    driver.Frame();
    g_calls.clear();
    driver.engine().PostAppEvent(AppEvent::Pause);
    driver.engine().PostAppEvent(AppEvent::Pause);  // repeated pause is one pause
    driver.engine().PostAppEvent(AppEvent::FocusLost);
    driver.Frame();
    driver.engine().PostAppEvent(AppEvent::Resume);
    driver.engine().PostAppEvent(AppEvent::Quit);
    driver.Frame();
    // The suffix "Update" covers FixedUpdate and LateUpdate too, so the application events remain.
    // No Focus is expected since none was posted, and nothing comes from the inactive object.
    std::vector<std::string> events;
    for (auto& c : g_calls)
        if (!c.ends_with("Update") && !c.ends_with("LateUpdate")) events.push_back(c);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Pause", "a.Blur", "a.Resume", "a.Quit"}));
    EXPECT_TRUE(driver.engine().quitRequested());
}

TEST_F(ObjectTest, TransformHierarchyComposesAndKeepsWorldPose) {
    auto* parent = SceneObject::Create("p");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(90);
    parent->transform().SetLocalScale({2, 2, 1});
    auto* child = SceneObject::Create("c", parent);
    child->transform().SetLocalPosition({1, 0, 0});

    // (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees to (0, 2, 0) and moved by 10 to (10,
    // 2, 0).
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(child->transform().rotation(), 90, 1e-4);

    // Round trip through the inverse.
    Vec3 back = parent->transform().InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    // Re-parenting with worldPositionStays keeps the world position.
    auto* other = SceneObject::Create("o");
    other->transform().SetLocalPosition({-5, 3, 0});
    child->transform().SetParent(&other->transform(), true);
    EXPECT_NEAR(child->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(child->transform().position().y, 2, 1e-4);
    // other has no rotation or scale, so the local x is 10 - (-5) = 15.
    EXPECT_NEAR(child->transform().localPosition().x, 15, 1e-4);

    // A cycle is refused.
    other->transform().SetParent(&child->transform());
    // other is already the parent of child, so the call must change nothing and other stays a
    // root.
    EXPECT_EQ(other->transform().parent(), nullptr);
}

TEST_F(ObjectTest, FindAndSiblingOrder) {
    auto* root = SceneObject::Create("root");
    auto* a = SceneObject::Create("a", root);
    auto* b = SceneObject::Create("b", root);
    SceneObject::Create("leaf", b);
    // The path starts below root and names one child per slash-separated step; a missing step
    // gives nullptr.
    EXPECT_EQ(&root->transform().Find("b/leaf")->object(), SceneObject::Find("leaf"));
    EXPECT_EQ(root->transform().Find("b/none"), nullptr);
    // b moves to index 0 and pushes a to 1.
    b->transform().SetAsFirstSibling();
    EXPECT_EQ(&root->transform().GetChild(0)->object(), b);
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    a->SetActive(false);
    EXPECT_EQ(SceneObject::Find("a"), nullptr) << "Find sees active objects only";
}

class Listener : public Component {
public:
    // Registering in Awake makes the handler ready as soon as AddComponent returns, so the test
    // can send without running a frame. The lambda holds this and so must not be called once the
    // component is gone.
    void Awake() override {
        RegisterMessage("OnReferrer", [this](const std::string& text) { received.push_back(text); });
    }
    std::vector<std::string> received;
};

TEST_F(ObjectTest, MessagesReachNamedObjectsAndPostedOnesArriveNextFrame) {
    auto* l = SceneObject::Create("_Native")->AddComponent<Listener>();
    // SendMessage runs the handler before it returns and tells whether one was found.
    EXPECT_TRUE(SendMessage("_Native", "OnReferrer", "one"));
    LogCapture log;
    EXPECT_FALSE(SendMessage("_Native", "Unknown", "x"));
    EXPECT_FALSE(SendMessage("_Nobody", "OnReferrer", "x"));
    // One line for the unknown message and one for the unknown object.
    EXPECT_EQ(log.Count("SendMessage"), 2);

    PostMessage("_Native", "OnReferrer", "two");
    EXPECT_EQ(l->received.size(), 1u);
    driver.Frame();
    EXPECT_EQ(l->received, (std::vector<std::string>{"one", "two"}));
}

// Re-parenting and (de)activating anywhere above keeps every descendant's state right.
TEST_F(ObjectTest, ActiveInHierarchyFollowsAncestorsAndReparenting) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b", a);
    auto* c = SceneObject::Create("c", b);
    auto* off = SceneObject::Create("off");
    off->SetActive(false);
    // Components keep their own active-and-enabled state: it must follow every change too.
    std::vector<Component*> parts{a->AddComponent<Recorder>("a"), b->AddComponent<Recorder>("b"),
                                  c->AddComponent<Recorder>("c"), c->AddComponent<Recorder>("c2")};
    parts[3]->SetEnabled(false);
    // Holds each component to one rule: it is active and enabled exactly when its own flag is set
    // and its object is active in the hierarchy. The lambda captures by reference, so components
    // added to parts later are checked too; some calls below want just these checks and drop the
    // returned states.
    auto states = [&] {
        for (Component* p : parts)
            EXPECT_EQ(p->isActiveAndEnabled(), p->enabled() && p->object().activeInHierarchy()) << p->name();
        return std::vector<bool>{a->activeInHierarchy(), b->activeInHierarchy(), c->activeInHierarchy()};
    };

    EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
    a->SetActive(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    // Switched off while a is off already: nothing changes yet, but it must be remembered when a
    // comes back.
    b->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false})) << "b stays off by itself";
    c->transform().SetParent(&a->transform());
    EXPECT_TRUE(c->activeInHierarchy()) << "moved out from under the inactive b";
    c->transform().SetParent(&off->transform());
    EXPECT_FALSE(c->activeInHierarchy());
    parts.push_back(c->AddComponent<Recorder>("c3"));  // added under an inactive parent
    // Enabled under an inactive parent, it must not count as active until off is switched on.
    parts[3]->SetEnabled(true);
    states();
    off->SetActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    states();
    parts[2]->SetEnabled(false);
    // Taken out to the root before off is switched off, so c must stay active.
    c->transform().SetParent(nullptr);
    off->SetActive(false);
    EXPECT_TRUE(c->activeInHierarchy()) << "a root again";
    states();
}

// Counts its Update calls; the base versions of the other phases are left alone.
class OnlyUpdates : public Component {
public:
    void Update() override { ++updates; }
    int updates = 0;
};
// Overrides nothing; the lookup tests also use it as a plain type to search for.
class Quiet : public Component {};
class CallsBaseUpdate : public Component {
public:
    void Update() override {
        ++updates;
        if (quiet) quiet->Update();  // another component's base Update must not unlist this one
    }
    Component* quiet = nullptr;
    int updates = 0;
};

TEST_F(ObjectTest, ComponentsWithoutAnOverrideLeaveOnlyThatPhase) {
    auto* o = SceneObject::Create("o");
    auto* quiet = o->AddComponent<Quiet>();
    auto* a = o->AddComponent<OnlyUpdates>();
    auto* caller = o->AddComponent<CallsBaseUpdate>();
    // caller runs quiet's base Update in each frame; if that took caller off the list, its count
    // would stop short of 6.
    caller->quiet = quiet;
    o->AddComponent<Recorder>("r");
    driver.Frames(6);
    EXPECT_EQ(a->updates, 6);
    EXPECT_EQ(caller->updates, 6);
    int fixed = 0, late = 0;
    for (auto& c : g_calls) {
        fixed += c == "r.FixedUpdate";
        late += c == "r.LateUpdate";
    }
    EXPECT_EQ(late, 6);
    EXPECT_EQ(fixed, 5);  // 0.1 s of 0.02 s steps
    // Disabled and enabled again, a listed component is still called.
    a->SetEnabled(false);
    driver.Frame();
    a->SetEnabled(true);
    driver.Frame();
    // Six frames, none while disabled, one after: 7.
    EXPECT_EQ(a->updates, 7);
}

// Sets another object active from its Update, once.
class Toggler : public Component {
public:
    SceneObject* target = nullptr;
    bool activate = true;
    bool armed = false;
    void Update() override {
        if (!armed || !target) return;
        // Cleared before SetActive, so one arming gives one switch; the test sets it again for the
        // next.
        armed = false;
        target->SetActive(activate);
    }
};

// Inactive components leave the frame's lists; coming back they keep their creation order, and
// one brought back by an earlier Update still runs in that frame, as if it had never left.
TEST_F(ObjectTest, ComponentsBackFromInactiveRunInCreationOrderAndInTheSameFrame) {
    // The expected lists rest on this creation order: early, toggler, middle, late, lateToggler.
    // So toggler updates before middle and late, and lateToggler after both.
    auto* early = SceneObject::Create("early");
    early->AddComponent<Recorder>("early");
    auto* toggler = SceneObject::Create("toggler")->AddComponent<Toggler>();
    auto* middle = SceneObject::Create("middle");
    middle->AddComponent<Recorder>("middle");
    auto* late = SceneObject::Create("late");
    late->AddComponent<Recorder>("late");
    auto* lateToggler = SceneObject::Create("lateToggler")->AddComponent<Toggler>();
    driver.Frame();
    // Returns the Update calls since the last time and empties the list; a bare updates() call
    // throws away what earlier frames recorded.
    auto updates = [&] {
        std::vector<std::string> out;
        for (auto& c : g_calls)
            if (c.ends_with(".Update")) out.push_back(c);
        g_calls.clear();
        return out;
    };
    updates();
    // Hidden for a few frames: gone from the lists.
    early->SetActive(false);
    middle->SetActive(false);
    late->SetActive(false);
    driver.Frames(3);
    // The togglers still run but record nothing, so the list is empty.
    EXPECT_TRUE(updates().empty());
    // Back in the other order than they left: still creation order.
    late->SetActive(true);
    early->SetActive(true);
    middle->SetActive(true);
    driver.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "middle.Update", "late.Update"}));

    // Off, then on again from an Update that comes before them: they run in that frame.
    middle->SetActive(false);
    late->SetActive(false);
    driver.Frames(2);
    updates();
    toggler->target = middle;
    toggler->armed = true;
    lateToggler->target = late;
    lateToggler->armed = true;
    driver.Frame();
    // The middle one comes after its toggler and runs; the late one's toggler comes after it.
    EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "middle.Update"}));
    // late was switched on after its turn had passed and joins in the next frame, again in
    // creation order.
    driver.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "middle.Update", "late.Update"}));

    // Switched off by an Update before it, it misses that frame; switched on again, it runs.
    toggler->target = late;
    toggler->activate = false;
    toggler->armed = true;
    driver.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "middle.Update"}));
    driver.Frames(2);
    updates();
    toggler->activate = true;
    toggler->armed = true;
    driver.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "middle.Update", "late.Update"}));
}

// GetComponent keeps its answers; each change of the components must show at once.
TEST_F(ObjectTest, GetComponentSeesComponentsComeAndGo) {
    auto* o = SceneObject::Create("o");
    // This miss must not be remembered past the AddComponent that follows.
    EXPECT_EQ(o->GetComponent<Quiet>(), nullptr);
    auto* first = o->AddComponent<Quiet>();
    EXPECT_EQ(o->GetComponent<Quiet>(), first);
    // A search for the base type finds a derived component.
    EXPECT_EQ(o->GetComponent<Component>(), first);
    SceneObject::Destroy(first);
    EXPECT_EQ(o->GetComponent<Quiet>(), nullptr) << "a component being destroyed is not found";
    // Added while first still waits for removal; the frame that removes first must not cost second
    // its place.
    auto* second = o->AddComponent<Quiet>();
    EXPECT_EQ(o->GetComponent<Quiet>(), second);
    driver.Frame();
    EXPECT_EQ(o->GetComponent<Quiet>(), second);
    auto* child = SceneObject::Create("c", o);
    EXPECT_EQ(child->GetComponentInParent<Quiet>(), second);
    // The object itself lasts until the frame ends, but its components are no longer found.
    SceneObject::Destroy(o);
    EXPECT_EQ(o->GetComponent<Quiet>(), nullptr);
}

// Answers are remembered between calls: each change that could alter one must show at once.
TEST_F(ObjectTest, FindObjectOfTypeSeesEveryChangeAtOnce) {
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), nullptr);
    auto* parent = SceneObject::Create("p");
    // Created before the one on b, so it wins while both can be found; the steps below take it out
    // of reach in different ways and expect second instead.
    auto* first = SceneObject::Create("a", parent)->AddComponent<Quiet>();
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), first) << "added after a miss";
    auto* second = SceneObject::Create("b")->AddComponent<Quiet>();
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), first) << "the first in creation order";
    parent->SetActive(false);
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), second) << "a parent deactivated";
    parent->SetActive(true);
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), first);
    auto* shelf = SceneObject::Create("shelf");
    shelf->SetActive(false);
    parent->transform().SetParent(&shelf->transform());
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), second) << "moved under an inactive object";
    parent->transform().SetParent(nullptr);
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), first);
    SceneObject::Destroy(first);
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), second) << "a component being destroyed";
    driver.Frame();
    SceneObject::Destroy(&second->object());
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), nullptr) << "an object being destroyed";
    // Asked again after the removal: a remembered answer must not lead to the component that is
    // gone.
    driver.Frame();
    EXPECT_EQ(SceneObject::FindObjectOfType<Quiet>(), nullptr);
}

TEST_F(ObjectTest, WritingTheSameTransformValueChangesNothing) {
    auto* p = SceneObject::Create("p");
    auto* c = SceneObject::Create("c", p);
    Transform& t = p->transform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(30);
    t.SetLocalScale({2, 2, 1});
    // Taken after the first writes, so that any growth must come from the repeated ones.
    const uint64_t before = t.version(), childBefore = c->transform().version();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalRotation(30);
    t.SetLocalScale({2, 2, 1});
    EXPECT_EQ(t.version(), before);
    EXPECT_EQ(c->transform().version(), childBefore);
    // One degree is a real change: the parent's version grows, and so does the child's though
    // nothing was written to it, because its world pose depends on the parent.
    t.SetLocalRotation(31);
    EXPECT_GT(t.version(), before);
    EXPECT_GT(c->transform().version(), childBefore) << "a real change still reaches the children";
}

}  // namespace
