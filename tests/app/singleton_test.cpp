/*
 * Checks how Singleton<T>::Instance finds, creates or refuses an instance, along with two helpers:
 * a null-safe callback call and a wait on unscaled time. An instance found in the scene is used as
 * it is and goes away with the scene, while one that has to be created survives scene loads. After
 * quitting has begun, Instance returns null, so callers must be ready for that.
 */
#include "app/singleton.hpp"
#include "app_fixture.hpp"
#include "engine/log.hpp"

namespace {

// Each type gets its own Singleton instantiation, so an instance of one never answers for another.
struct Keeper : Singleton<Keeper> {};
struct Other : Singleton<Other> {};
struct Twice : Singleton<Twice> {};

class SingletonTest : public app_test::AppTest {};

TEST_F(SingletonTest, FoundInTheSceneIsUsedAndNotKept) {
    engine::Scenes::Register("WithKeeper", [] { engine::SceneObject::Create("Holder")->AddComponent<Keeper>(); });
    engine::Scenes::BuildNow("WithKeeper");
    // Capture begins once the scene is built, leaving the lookup's own message to be checked.
    engine::LogCapture log;
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name(), "Holder");
    EXPECT_FALSE(first->object().survivesSceneLoad());
    EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: Holder"));

    // Reloading the scene: the new scene's component, not the destroyed one.
    engine::Scenes::LoadScene("WithKeeper");
    // The reload gets a frame before Instance is asked again. A cached pointer to the old
    // component must not come back, which the isDestroying check guards.
    driver->Frame();
    Keeper* second = Keeper::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isDestroying());
    EXPECT_EQ(second->object().name(), "Holder");
}

TEST_F(SingletonTest, MissingIsCreatedOnceAndSurvivesSceneLoads) {
    engine::LogCapture log;
    Other* made = Other::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->object().name(), "(singleton) Other");
    EXPECT_TRUE(made->object().survivesSceneLoad());
    EXPECT_TRUE(log.Contains("is needed in the scene, so '(singleton) Other' was created"));
    // With the log cleared, the second call has to return the same object silently; a repeated
    // search or creation message would fail the test.
    log.Clear();
    EXPECT_EQ(Other::Instance(), made);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SingletonTest, TwoInTheSceneLogAnErrorAndOneIsUsed) {
    auto* a = engine::SceneObject::Create("A")->AddComponent<Twice>();
    auto* b = engine::SceneObject::Create("B")->AddComponent<Twice>();
    engine::LogCapture log;
    Twice* got = Twice::Instance();
    // Either one is accepted, as the search order is not part of the contract. What counts is that
    // the error is logged and no third instance is created.
    EXPECT_TRUE(got == a || got == b);
    EXPECT_TRUE(log.Contains("[Singleton] Something went really wrong  - there should never be more than 1 singleton!"));
    EXPECT_EQ(engine::SceneObject::Find("(singleton) Twice"), nullptr);
}

TEST_F(SingletonTest, NothingIsHandedOutOnceQuittingHasBegun) {
    engine::Application::Quit();
    engine::LogCapture log;
    EXPECT_EQ(Other::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance 'Other' already destroyed on application quit. Won't create again - returning null."));
    EXPECT_EQ(engine::SceneObject::Find("(singleton) Other"), nullptr);
}

// Calling an empty std::function directly would throw std::bad_function_call. The helper returns
// false instead, and returns true after passing the arguments on: "x" and 2 give "x2".
TEST_F(SingletonTest, InvokeIfNotNull) {
    std::function<void(int, const std::string&)> empty;
    EXPECT_FALSE(ActionExtension::InvokeIfNotNull(empty, 1, std::string("x")));
    std::string got;
    std::function<void(int, const std::string&)> set = [&](int n, const std::string& s) { got = s + std::to_string(n); };
    EXPECT_TRUE(ActionExtension::InvokeIfNotNull(set, 2, std::string("x")));
    EXPECT_EQ(got, "x2");
}

struct Waiter : engine::Component {
    bool done = false;
    engine::Task Wait(double s) {
        co_await WaitForUnscaledSeconds(s);
        // Runs only when the wait has resumed the task, so the flag marks the end of the wait.
        done = true;
    }
};

TEST_F(SingletonTest, UnscaledWaitEndsWhilePlayIsFrozen) {
    auto* w = engine::SceneObject::Create("W")->AddComponent<Waiter>();
    // With the scale at 0, scaled time stands still and a wait based on it would never end. At 0.9
    // s of the 1.0 s the task must still wait; at 1.1 s it must be done.
    engine::Time::SetTimeScale(0);
    w->StartTask(w->Wait(1.0));
    driver->Seconds(0.9);
    EXPECT_FALSE(w->done);
    driver->Seconds(0.2);
    EXPECT_TRUE(w->done);
    engine::Time::SetTimeScale(1);

    auto* z = engine::SceneObject::Create("Z")->AddComponent<Waiter>();
    // A wait of zero seconds must be over after a single frame.
    z->StartTask(z->Wait(0));
    driver->Frame();
    EXPECT_TRUE(z->done);
}

}  // namespace
