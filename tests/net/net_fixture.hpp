#pragma once
// The server client against the loopback server: a fresh start-up core, Net_ST pointed at the
// server, and helpers that step frames while the I/O threads work.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fixture.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "net/script_net.hpp"
#include "support/loopback_server.hpp"

namespace net_test {

using testing_support::LoopbackServer;
using Response = LoopbackServer::Response;

// A receiver on a scene object that records what it is given.
class Recorder : public engine::Component, public MSG_Event {
public:
    struct Got {
        MSG_TYPE type;
        std::optional<MSG_paser> cursor;  // as it stood when delivered
    };
    void Event(MSG_TYPE t, MSG_paser* m) override {
        got.push_back({t, m ? std::optional<MSG_paser>(*m) : std::nullopt});
        if (onEvent) onEvent(t, m);
    }
    std::vector<MSG_TYPE> types() const {
        std::vector<MSG_TYPE> out;
        for (const auto& g : got) out.push_back(g.type);
        return out;
    }
    // The types other than the transport-state reports and connection events.
    std::vector<MSG_TYPE> results() const {
        std::vector<MSG_TYPE> out;
        for (const auto& g : got) {
            const int t = int(g.type);
            if ((t >= 1 && t <= 4) || t == 100 || t == 101) continue;
            out.push_back(g.type);
        }
        return out;
    }
    // The last delivery that was not a transport-state report or connection event.
    Got& last() {
        for (auto it = got.rbegin(); it != got.rend(); ++it) {
            const int t = int(it->type);
            if (!((t >= 1 && t <= 4) || t == 100 || t == 101)) return *it;
        }
        throw std::runtime_error("no result");
    }
    std::vector<Got> resultsGot() const {
        std::vector<Got> out;
        for (const auto& g : got) {
            const int t = int(g.type);
            if (!((t >= 1 && t <= 4) || t == 100 || t == 101)) out.push_back(g);
        }
        return out;
    }
    std::vector<Got> got;
    std::function<void(MSG_TYPE, MSG_paser*)> onEvent;
};

inline bool WaitReal(const std::function<bool()>& pred, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class NetStTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        server = std::make_unique<LoopbackServer>();
        Point(server->port());
    }
    void TearDown() override {
        Net_ST::Reset();
        AppTest::TearDown();
        server.reset();
    }
    // A fresh engine on the offscreen renderer, so that the test can take captures, and a fresh
    // client there pointed at the server.
    void UseHeadlessDriver() {
        Net_ST::Reset();
        AppTest::UseHeadlessDriver();
        Point(server->port());
    }
    Net_ST& net() { return Net_ST::I(); }
    NetSocket& socket() { return *net().Socket(); }
    void Point(int port) {
        socket().Configure({server->host(), port, server->serverChunk(), 7000, [] {
            return engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
        }});
    }
    Recorder* NewRecorder(const std::string& name = "Receiver") {
        return engine::SceneObject::Create(name)->AddComponent<Recorder>();
    }

    // One frame; first waits briefly for the server when something is on its way.
    void Step() {
        const SOCKET_STATE s = socket().STATE();
        if (s == SOCKET_STATE::MSGWAITING || s == SOCKET_STATE::CONNECTING)
            WaitReal([&] { return socket().PendingLines() > 0; }, 30);
        driver->Frame();
    }
    bool Pump(const std::function<bool()>& pred, int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Step();
        }
        return pred();
    }
    // Frames (each waiting briefly for the server when something is on its way) until pred holds
    // or the real-time limit has passed.
    bool Await(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            Step();
        }
        return true;
    }
    // Connected and the handshake taken.
    void Ready() {
        net().Connect();
        ASSERT_TRUE(Pump([&] { return socket().STATE() == SOCKET_STATE::MSGREADY; }));
    }
    // Every queued request answered.
    bool Drain(int maxFrames = 400) {
        return Pump([&] { return net().QueuedLines().empty() && socket().STATE() == SOCKET_STATE::MSGREADY; }, maxFrames);
    }
    // An account made and logged in through the default handlers.
    void LoggedIn() {
        Ready();
        bool joined = false, logged = false;
        socket().StartTask(net().QUICK_JOIN([&](Net_Result r) { joined = r.IsSuccess; }));
        ASSERT_TRUE(Pump([&] { return joined; }));
        socket().StartTask(net().QUICK_LOGIN([&](Net_Result r) { logged = r.IsSuccess; }));
        ASSERT_TRUE(Pump([&] { return logged; }));
        ASSERT_TRUE(net().IsLoggedIn());
        server->ClearReceived();
    }
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const auto& r : server->received()) out.push_back(r.command);
        return out;
    }

    std::unique_ptr<LoopbackServer> server;
};

}  // namespace net_test
