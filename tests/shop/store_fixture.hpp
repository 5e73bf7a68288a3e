#pragma once
// The purchase facade against the loopback server: G started for one publisher, the store
// stand-ins reset, the client connected; waits are bounded in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "net/net_fixture.hpp"
#include "plugins/facebook_sdk.hpp"
#include "plugins/molpay_handler.hpp"
#include "plugins/onestore_adapter.hpp"
#include "plugins/store_billing.hpp"
#include "plugins/store_sheet.hpp"
#include "shop/pay_record.hpp"
#include "shop/store_manager.hpp"

namespace shop_test {

using plugins::PurchaseOutcome;
using testing_support::LoopbackServer;

inline void ResetStoreStandIns() {
    plugins::StoreBilling::Reset();
    plugins::MolPayHandler::Reset();
    plugins::OneStoreAdapter::Reset();
    plugins::FacebookSdk::Reset();
    plugins::AndroidBridge::SetNoActivity(false);
}

class StoreTest : public net_test::NetStTest {
protected:
    void SetUp() override {
        NetStTest::SetUp();
        ResetStoreStandIns();
    }
    void TearDown() override {
        if (plugins::StoreSheet::IsShown()) plugins::StoreSheet::Press(false);
        ResetStoreStandIns();
        NetStTest::TearDown();
        if (!dataDir.empty()) testing_support::RemoveTree(dataDir);
    }

    // G for this publisher, connected; the back end's own start-up answers have arrived.
    void Start(int publisher) {
        if (publisher != 3) Publisher(publisher);
        G::Init();
        Ready();
        driver->Frames(3);
    }
    StoreManager& store() { return G::Store(); }

    // One frame. While a request is in flight the transport itself keeps the server's time;
    // the handshake it does not wait for, so the frame waits briefly for it here.
    void Frame() {
        if (socket().STATE() == SOCKET_STATE::CONNECTING)
            net_test::WaitReal([&] { return socket().PendingLines() > 0; }, 16);
        driver->Frame();
    }
    // Steps frames until pred holds or seconds of real time have passed.
    bool Until(const std::function<bool()>& pred, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
        }
        return true;
    }
    // The program stopped and started again on the same device: the data folder is kept.
    void Restart() {
        if (dataDir.empty()) dataDir = testing_support::MakeTempDir();
        driver.reset();
        G::Reset();
        app_test::ResetLocalServices();
        engine::EngineOptions options;
        options.dataDir = dataDir;
        driver = std::make_unique<testing_support::FrameDriver>(options);
        Point(server->port());
    }
    std::string dataDir;

    // Buys through the facade and waits for the answer.
    std::optional<PaymentResult> Buy(const std::string& key, double seconds = 10) {
        std::optional<PaymentResult> got;
        store().BuyItem(key, [&got](const PaymentResult& r) { got = r; });
        Until([&] { return got.has_value(); }, seconds);
        return got;
    }

    // The "pay" lines the server got, after the check field.
    std::vector<std::string> PayLines(const std::string& command = "pay") const {
        std::vector<std::string> out;
        for (const auto& r : server->received(command)) out.push_back(r.rest);
        return out;
    }
};

inline std::string Describe(const PaymentResult& r) {
    return std::string(r.IsSuccess ? "ok" : "fail") + (r.IsAlreadyPurchased ? " owned " : " ") + "[" + r.InAppProductKey +
           "] " + r.Message;
}

}  // namespace shop_test
