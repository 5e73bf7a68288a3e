#include "app/android_native_object.hpp"
#include "app_fixture.hpp"

namespace {

// Keeps the answers apart from the end of the task, since a request can end without its callback
// ever running. The callback captures this, so the Asker must live as long as its request.
struct Asker : engine::Component {
    std::vector<std::string> answers;
    bool ended = false;
    engine::Task Ask() {
        std::function<void(const std::string&)> callback = [this](const std::string& r) { answers.push_back(r); };
        co_await G::AndroidNativeObject().ProcessRequestInstallReferrerString(std::move(callback));
        ended = true;
    }
};

class AndroidNativeObjectTest : public app_test::AppTest {
protected:
    Asker* MakeAsker() { return engine::SceneObject::Create("Asker")->AddComponent<Asker>(); }
};

// The log must show setContext and getReferrerString. The latter names the object and method that
// the reply is sent to, so those two names are part of the contract with the Java side.
TEST_F(AndroidNativeObjectTest, TheLibrarysAnswerComesAsAnEngineMessage) {
    plugins::AndroidBridge::SetReferrerScript({plugins::Outcome::Success, "utm_source=shop", 3});
    G::Init();
    Asker* a = MakeAsker();
    a->StartTask(a->Ask());
    EXPECT_TRUE(driver->Until([&] { return a->ended; }, 20));
    EXPECT_EQ(a->answers, std::vector<std::string>{"utm_source=shop"});
    EXPECT_TRUE(plugins::AndroidBridge::log().Contains("InstallReferrerReceiver.setContext"));
    EXPECT_TRUE(plugins::AndroidBridge::log().Contains(
        "InstallReferrerReceiver.getReferrerString(_AndroidNativeObject, ReceiveInstallReferrerString)"));
}

// Both requests wait on one list, and the single message sent by hand empties it, giving each
// Asker exactly one answer.
TEST_F(AndroidNativeObjectTest, OneReplyAnswersEveryWaitingRequest) {
    plugins::AndroidBridge::SetReferrerScript({plugins::Outcome::Never});
    G::Init();
    Asker* a = MakeAsker();
    Asker* b = MakeAsker();
    a->StartTask(a->Ask());
    b->StartTask(b->Ask());
    driver->Frames(3);
    EXPECT_EQ(G::AndroidNativeObject().waitingRequests(), 2u);
    EXPECT_TRUE(engine::SendMessage("_AndroidNativeObject", "ReceiveInstallReferrerString", "ref"));
    driver->Frames(2);
    EXPECT_EQ(a->answers, std::vector<std::string>{"ref"});
    EXPECT_EQ(b->answers, std::vector<std::string>{"ref"});
    // Nothing waits now: the reply is dropped.
    G::AndroidNativeObject().ReceiveInstallReferrerString("late");
    EXPECT_EQ(a->answers.size(), 1u);
}

// Silence and a missing class look alike to the caller: the callback runs with an empty text once
// the time limit is reached. The two waits bracket that limit, half a second before it and half a
// second after.
TEST_F(AndroidNativeObjectTest, NoAnswerEndsWithAnEmptyReferrerAfterTheTimeOut) {
    struct Case {
        const char* what;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"silent library", [] { plugins::AndroidBridge::SetReferrerScript({plugins::Outcome::Never}); }},
        {"missing library", [] { plugins::AndroidBridge::SetClassMissing(plugins::AndroidBridge::kInstallReferrerReceiver, true); }},
    };
    G::Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script();
        // A new Asker for every case starts with no answers and ended at false, so nothing carries
        // over from the round before.
        Asker* a = MakeAsker();
        a->StartTask(a->Ask());
        driver->Seconds(AndroidNativeObject::kReferrerTimeoutSeconds - 0.5);
        EXPECT_FALSE(a->ended);
        driver->Seconds(1);
        EXPECT_TRUE(a->ended);
        EXPECT_EQ(a->answers, std::vector<std::string>{""});
    }
}

// No frame is driven, so the task has to finish inside StartTask. The callback stays uncalled and
// the bridge untouched, so a caller must look at the end of the task and not wait for an answer.
TEST_F(AndroidNativeObjectTest, OffAndroidTheRequestEndsAtOnceWithoutACallback) {
    for (auto platform : {engine::RuntimePlatform::IPhonePlayer, engine::RuntimePlatform::LinuxEditor}) {
        engine::Device::SetPlatform(platform);
        G::Init();
        Asker* a = MakeAsker();
        a->StartTask(a->Ask());
        EXPECT_TRUE(a->ended);
        EXPECT_TRUE(a->answers.empty());
        EXPECT_TRUE(plugins::AndroidBridge::log().calls().empty());
    }
}

}  // namespace
