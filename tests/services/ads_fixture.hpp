#pragma once
// The ad hub started on a phone with the AdMob and AdColony stand-ins, a record of the ad events
// raised on the bus and of the ad lines the server client queued, and waits that follow the
// SDK's callback thread with a real-time limit.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/event_system.hpp"
#include "app/app_fixture.hpp"
#include "engine/time.hpp"
#include "net/net_st.hpp"
#include "plugins/adcolony.hpp"
#include "plugins/admob.hpp"
#include "services/ad_events.hpp"
#include "services/ads_manager.hpp"

namespace ads_test {

using plugins::AdScript;

inline AdScript Script(AdScript::Fill fill, AdScript::Play play = AdScript::Play::Completes, bool click = false) {
    AdScript s;
    s.fill = fill;
    s.play = play;
    s.click = click;
    return s;
}

class AdsTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        engine::Time::SetTimeScale(1);
        events.clear();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        AppTest::TearDown();
    }

    // G started, with the ad events recorded from then on.
    void Start() {
        G::Init();
        auto& bus = G::EventSystem();
        bus.RegisterListener<OnShowAd>(std::function<void(const OnShowAd&)>([this](const OnShowAd& e) {
            events.push_back("show " + std::to_string(int(e.Type)) + " " + e.Place + (e.IsFilled ? " filled" : " empty"));
        }));
        bus.RegisterListener<OnRewardAd>(std::function<void(const OnRewardAd&)>([this](const OnRewardAd& e) {
            events.push_back("reward " + std::to_string(int(e.Type)) + " " + e.Place);
        }));
        bus.RegisterListener<OnClickAd>(std::function<void(const OnClickAd&)>([this](const OnClickAd& e) {
            events.push_back("click " + std::to_string(int(e.Type)) + " " + e.Place);
        }));
    }

    // One frame after the SDK's thread has made every callback handed to it (real-time limit).
    void Frame() {
        ASSERT_TRUE(plugins::Admob::JoinCallbacks()) << "the SDK's thread did not finish";
        driver->Frame();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames covering the unscaled seconds.
    void Seconds(double s) {
        const double end = engine::Time::unscaledTime() + s;
        while (engine::Time::unscaledTime() < end - 1e-9) Frame();
    }
    // Frames until pred holds, for at most 5 s of real time.
    bool Until(const std::function<bool()>& pred) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
        }
        return true;
    }

    std::vector<std::string> sent() {
        std::vector<std::string> lines;
        for (const std::string& line : Net_ST::I().QueuedLines())
            if (line.starts_with("pay_ad|")) lines.push_back(line);
        return lines;
    }
    static std::string Result(const std::optional<RewardAdResult>& r) {
        if (!r) return "none";
        return std::string(r->IsSuccess ? "success" : "fail") + (r->IsUserCancelled ? " cancelled" : "");
    }

    std::vector<std::string> events;
};

}  // namespace ads_test
