#include <gtest/gtest.h>

#include <stdexcept>

#include "app/event_system.hpp"
#include "support/frame_driver.hpp"

namespace {

struct Ping {
    int n = 0;
};
struct Pong {};

std::vector<std::string> g_calls;

struct Listener : engine::Component {
    std::string id;
    ScriptEventSystem* bus = nullptr;
    void OnPing(const Ping& p) { g_calls.push_back(id + ":" + std::to_string(p.n)); }
    void OnPong() { g_calls.push_back(id + ":pong"); }
    void RemoveSelf(const Ping&) {
        g_calls.push_back(id + ":once");
        bus->UnregisterListener<Ping>(this, &Listener::RemoveSelf);
    }
    void Throw(const Ping&) { throw std::runtime_error("handler failed"); }
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Listener* Make(const std::string& id) {
        auto* l = engine::SceneObject::Create(id)->AddComponent<Listener>();
        l->id = id;
        l->bus = &bus;
        return l;
    }
    testing_support::FrameDriver driver;
    ScriptEventSystem bus;
};

TEST_F(EventSystemTest, HandlersRunInRegistrationOrderAndDuplicatesTwice) {
    bus.Trigger(Ping{1});  // nobody listens: nothing happens
    auto* a = Make("a");
    auto* b = Make("b");
    bus.RegisterListener<Ping>(a, &Listener::OnPing);
    bus.RegisterListener<Ping>(b, &Listener::OnPing);
    bus.RegisterListener<Ping>(a, &Listener::OnPing);
    bus.RegisterListener<Ping>(b, &Listener::OnPong);
    bus.RegisterListener<Ping>([](const Ping& p) { g_calls.push_back("free:" + std::to_string(p.n)); });
    bus.Trigger(Ping{7});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:7", "b:7", "a:7", "b:pong", "free:7"}));
}

TEST_F(EventSystemTest, UnregisterAllRemovesOneOwnerEverywhere) {
    auto* a = Make("a");
    auto* b = Make("b");
    bus.RegisterListener<Ping>(a, &Listener::OnPing);
    bus.RegisterListener<Ping>(b, &Listener::OnPing);
    bus.RegisterListener<Pong>(a, &Listener::OnPong);
    bus.RegisterListener<Pong>(b, &Listener::OnPong);
    bus.RegisterListener<Ping>(a, &Listener::OnPong);
    bus.UnregisterListenerAll(a);
    bus.UnregisterListenerAll(a);  // nothing left: no failure
    bus.Trigger(Ping{1});
    bus.Trigger(Pong{});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:1", "b:pong"}));
}

TEST_F(EventSystemTest, UnregisteringAnUnknownHandlerFailsAndChangesNothing) {
    auto* a = Make("a");
    bus.RegisterListener<Ping>(a, &Listener::OnPing);
    try {
        bus.UnregisterListener<Pong>(a, &Listener::OnPong);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("No listener: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("Listener"), std::string::npos) << e.what();
    }
    EXPECT_THROW(bus.UnregisterListener<Ping>(a, &Listener::RemoveSelf), std::logic_error);
    EXPECT_THROW(bus.UnregisterListener<Ping>(ScriptEventSystem::ListenerId(999)), std::logic_error);
    bus.Trigger(Ping{2});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:2"}));
    bus.UnregisterListener<Ping>(a, &Listener::OnPing);
    EXPECT_EQ(bus.ListenerCount<Ping>(), 0u);
}

TEST_F(EventSystemTest, ChangesDuringADeliveryCountFromTheNext) {
    auto* a = Make("a");
    auto* b = Make("b");
    bus.RegisterListener<Ping>(a, &Listener::RemoveSelf);
    bus.RegisterListener<Ping>([&](const Ping&) { bus.RegisterListener<Ping>(b, &Listener::OnPing); });
    bus.Trigger(Ping{1});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:once"}));
    g_calls.clear();
    bus.Trigger(Ping{2});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:2"}));
}

TEST_F(EventSystemTest, AFailingHandlerStopsTheDeliveryAndReachesTheRaiser) {
    auto* a = Make("a");
    auto* b = Make("b");
    bus.RegisterListener<Ping>(a, &Listener::Throw);
    bus.RegisterListener<Ping>(b, &Listener::OnPing);
    EXPECT_THROW(bus.Trigger(Ping{1}), std::runtime_error);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventSystemTest, DestroyedOwnersAreNeverCalled) {
    auto* a = Make("a");
    auto* b = Make("b");
    bus.RegisterListener<Ping>(a, &Listener::OnPing);
    bus.RegisterListener<Ping>(b, &Listener::OnPing);
    engine::SceneObject::Destroy(&a->object());
    bus.Trigger(Ping{1});  // still in this frame: being destroyed counts
    driver.Frame();
    bus.Trigger(Ping{2});  // gone
    struct Plain {
        void On(const Ping&) { g_calls.push_back("plain"); }
    };
    auto plain = std::make_shared<Plain>();
    bus.RegisterListener<Ping>(plain, &Plain::On);
    plain.reset();
    bus.Trigger(Ping{3});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:1", "b:2", "b:3"}));
}

}  // namespace
