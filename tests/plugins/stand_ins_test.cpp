#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/object.hpp"
#include "plugins/admob.hpp"
#include "plugins/android_bridge.hpp"
#include "plugins/push_messaging.hpp"
#include "plugins/script.hpp"
#include "support/frame_driver.hpp"

namespace {

class StandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugins::AndroidBridge::Reset();
        plugins::PushMessaging::Reset();
        plugins::Admob::Reset();
    }
    void TearDown() override {
        plugins::Admob::Reset();
        plugins::AndroidBridge::Reset();
        plugins::PushMessaging::Reset();
    }
    testing_support::FrameDriver driver;
};

TEST_F(StandInsTest, AnswersArriveTheScriptedNumberOfFramesLater) {
    std::vector<int> order;
    plugins::Deliver(0, [&] { order.push_back(0); });
    plugins::Deliver(3, [&] { order.push_back(3); });
    plugins::Deliver(1, [&] { order.push_back(1); });
    // A delay of 0 runs inside Deliver itself, before any frame. Two frames later the delay of 1
    // has followed, and the delay of 3 lands within the next two, so the order is 0, 1, 3 although
    // the calls were made as 0, 3, 1.
    EXPECT_EQ(order, std::vector<int>{0});
    driver.Frames(2);
    EXPECT_EQ(order, (std::vector<int>{0, 1}));
    driver.Frames(2);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));
}

struct Receiver : engine::Component {
    std::vector<std::string> got;
    void Awake() override {
        RegisterMessage("ReceiveInstallReferrerString", [this](const std::string& t) { got.push_back(t); });
    }
};

TEST_F(StandInsTest, TheReferrerLibraryAnswersByEngineMessageAndFailsLikeJava) {
    // The object's name is the address of the answer: getReferrerString is given this name and the
    // message that Receiver registers in Awake.
    auto* r = engine::SceneObject::Create("_AndroidNativeObject")->AddComponent<Receiver>();
    using plugins::AndroidBridge;
    EXPECT_THROW(AndroidBridge::CallStatic(AndroidBridge::kInstallReferrerReceiver, "getReferrerString",
                                           {"_AndroidNativeObject", "ReceiveInstallReferrerString"}),
                 plugins::AndroidException);  // no context yet
    AndroidBridge::CallStatic(AndroidBridge::kInstallReferrerReceiver, "setContext", {AndroidBridge::currentActivity()});
    AndroidBridge::CallStatic(AndroidBridge::kInstallReferrerReceiver, "getReferrerString",
                              {"_AndroidNativeObject", "ReceiveInstallReferrerString"});
    EXPECT_TRUE(r->got.empty());
    driver.Frames(2);
    EXPECT_EQ(r->got, std::vector<std::string>{"utm_source=local&utm_medium=desktop"});
    EXPECT_THROW(AndroidBridge::CallStatic(AndroidBridge::kInstallReferrerReceiver, "nope", {}), plugins::AndroidException);
    AndroidBridge::CallStatic(AndroidBridge::kMolPayHandler, "initTest", {"secret-key", "code"});
    EXPECT_FALSE(AndroidBridge::log().Contains("secret-key"));
    EXPECT_EQ(AndroidBridge::androidId().size(), 16u);
}

TEST_F(StandInsTest, BannerCallbacksComeFromAnotherThread) {
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> loaded{false}, offMain{false};
    plugins::Admob::BannerView view("unit", {320, 50}, plugins::Admob::Position::Bottom);
    // Set before LoadAd, since the callback may run at once on its own thread. The flags are
    // atomic because two threads touch them, and they are read only after JoinCallbacks.
    view.OnAdLoaded = [&] {
        offMain = std::this_thread::get_id() != mainThread;
        loaded = true;
    };
    view.LoadAd({});
    plugins::Admob::JoinCallbacks();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(offMain);
    view.Show();
    EXPECT_TRUE(plugins::Admob::bannerVisible());
    view.Destroy();
    EXPECT_EQ(plugins::Admob::liveBanners(), 0);
}

TEST_F(StandInsTest, PushTokenIsHandedOutOnceAfterRegistration) {
    std::vector<std::string> tokens;
    plugins::PushMessaging::SetScript({plugins::Outcome::Success, "t-1", 2});
    plugins::PushMessaging::AddTokenReceived([&](const std::string& t) { tokens.push_back(t); });
    // Both handlers get the one token, in the order they were added; a repeated delivery within
    // the three frames would lengthen the list.
    plugins::PushMessaging::AddTokenReceived([&](const std::string& t) { tokens.push_back("second " + t); });
    driver.Frames(3);
    EXPECT_EQ(tokens, (std::vector<std::string>{"t-1", "second t-1"}));
    plugins::PushMessaging::Subscribe("all");
    plugins::PushMessaging::Unsubscribe("all");
    plugins::PushMessaging::Unsubscribe("never");
    EXPECT_TRUE(plugins::PushMessaging::subscribedTopics().empty());
}

}  // namespace
