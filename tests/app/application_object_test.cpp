/*
 * Exercises the application object that G owns: its queue of actions for the main thread, its
 * polling of the network state, its time zone table and its push topics and token. Set-up
 * initialises G and runs one frame, so the first poll is normally over before a test begins.
 * Actions and events go in, frames are driven, and the order or number of effects is compared. The
 * push tests replace functions in CoreLinks to play the server connection, the login and the
 * upload.
 */
#include <cstdlib>
#include <thread>

#include "app/event_system.hpp"
#include "app_fixture.hpp"
#include "engine/log.hpp"
#include "net/net_socket.hpp"
#include "net/net_st.hpp"

namespace {

class ApplicationObjectTest : public app_test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        G::Init();
        driver->Frame();
    }
    ApplicationObject& app() { return G::App(); }
};

// Fifty actions come from a worker and one from the main thread, and all wait for the next frame.
// The last one queues another while the drain is running, and that one still runs in the same
// frame, so 50 + 1 + 1 = 52 entries are expected.
TEST_F(ApplicationObjectTest, ActionsFromAnotherThreadRunNextFrameInOrder) {
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) ApplicationObject::ExecuteOnMainThread([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    ApplicationObject::ExecuteOnMainThread([&] {
        ran.push_back(100);
        ApplicationObject::ExecuteOnMainThread([&] { ran.push_back(101); });  // same drain
    });
    // Even an action queued from the main thread itself is not run on the spot.
    EXPECT_TRUE(ran.empty());
    driver->Frame();
    ASSERT_EQ(ran.size(), 52u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
    EXPECT_EQ(ran[50], 100);
    EXPECT_EQ(ran[51], 101);
}

// The exception is logged and stops the drain for that frame. The failing action has already left
// the queue, since the third one could never run if it were tried again first.
TEST_F(ApplicationObjectTest, AFailingActionEndsTheDrainAndTheRestRunNextFrame) {
    std::vector<int> ran;
    ApplicationObject::ExecuteOnMainThread([&] { ran.push_back(1); });
    ApplicationObject::ExecuteOnMainThread([] { throw std::runtime_error("boom"); });
    ApplicationObject::ExecuteOnMainThread([&] { ran.push_back(3); });
    engine::LogCapture log;
    driver->Frame();
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_TRUE(log.Contains("boom"));
    driver->Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

// An action may name an owner, either as an engine Ref or as a weak_ptr. Both owners are alive
// when the actions are queued and gone before the frame, so the check has to happen when an action
// is about to run, not when it is queued.
TEST_F(ApplicationObjectTest, ActionsOfADestroyedOwnerAreDropped) {
    auto* owner = engine::SceneObject::Create("Owner")->AddComponent<engine::Component>();
    auto plain = std::make_shared<int>(0);
    bool componentRan = false, plainRan = false;
    ApplicationObject::ExecuteOnMainThread(engine::Ref<engine::Component>(owner), [&] { componentRan = true; });
    ApplicationObject::ExecuteOnMainThread(std::weak_ptr<void>(plain), [&] { plainRan = true; });
    engine::SceneObject::Destroy(&owner->object());
    plain.reset();
    driver->Frames(2);
    EXPECT_FALSE(componentRan);
    EXPECT_FALSE(plainRan);
}

// The time scale is 0, so the poll has to count real and not game time, or a paused game would
// never notice a lost connection. The two further seconds span several polls, and none of them may
// repeat the event.
TEST_F(ApplicationObjectTest, ReachabilityChangeRaisesOneEventAtTheNextPoll) {
    std::vector<int> states;
    G::EventSystem().RegisterListener<OnInternetReachabilityChanged>(
        [&](const OnInternetReachabilityChanged& e) { states.push_back(e.State); });
    engine::Time::SetTimeScale(0);
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    EXPECT_TRUE(driver->Until([&] { return !states.empty(); }, 31));  // 0.5 s at 60 frames a second
    driver->Seconds(2);
    engine::Time::SetTimeScale(1);
    // The event carries the state as an int, in which 0 is NotReachable.
    EXPECT_EQ(states, std::vector<int>{0});
}

TEST_F(ApplicationObjectTest, TheFirstPollOnAConnectedDeviceRaisesTheEventOnce) {
    // Set up already ran the first frames of a fresh start on a local network.
    G::Reset();
    std::vector<int> states;
    // A new G starts with no known state, so its first poll sees a change although the device did
    // not change. The listener can only be added after Init and must be there before the next
    // frame, or that event is missed.
    G::Init();
    G::EventSystem().RegisterListener<OnInternetReachabilityChanged>(
        [&](const OnInternetReachabilityChanged& e) { states.push_back(e.State); });
    driver->Seconds(1.5);
    // The value 2 stands for ViaLocalArea, the state the fixture sets. It comes once, though 1.5
    // seconds hold several polls.
    EXPECT_EQ(states, std::vector<int>{2});
}

// The second read comes right after the override changes and still gives the old state: between
// polls the getter returns a kept value and does not ask the device again.
TEST_F(ApplicationObjectTest, ReachabilityReadTwiceWithinHalfASecondPollsOnce) {
    driver->Seconds(1);
    EXPECT_EQ(app().LastNetworkReachability(), engine::NetworkReachability::ViaLocalArea);
    engine::Device::SetReachabilityOverride(engine::NetworkReachability::ViaCarrier);
    EXPECT_EQ(app().LastNetworkReachability(), engine::NetworkReachability::ViaLocalArea);
}

// The sign is written once in front and hours and minutes come from the absolute value: -34200
// seconds is 9 hours and 30 minutes west and gives "-09_30_00". Positive offsets get no plus sign.
TEST_F(ApplicationObjectTest, OffsetTexts) {
    const std::pair<int, const char*> cases[] = {
        {9 * 3600, "09_00_00"}, {0, "00_00_00"}, {-(9 * 3600 + 30 * 60), "-09_30_00"}, {5 * 3600 + 45 * 60, "05_45_00"}, {-3 * 3600, "-03_00_00"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(ApplicationObject::OffsetText(seconds), text);
}

// A zone's offset comes from its last line, the one still in force: Seoul moves from 8:27:52 over
// 8:30 to 9, which is 32400 seconds. Tokyo has the same offset and is left out, and the rule line
// and the link add no zone. Marquesas at -9:30 is -34200 and sorts first, and UTC has its only
// offset on the Z line itself.
TEST_F(ApplicationObjectTest, TimeZonesOnePerBaseOffsetSortedWestToEast) {
    const std::string dir = testing_support::MakeTempDir();
    std::ofstream(dir + "/tzdata.zi") << "# version\n"
                                         "R EU 1981 ma - Mar lastSu 1u 1 S\n"
                                         "Z Asia/Seoul 8:27:52 - LMT 1908 Ap\n"
                                         "8:30 - KST 1912\n"
                                         "9 R K%sT\n"
                                         "Z Asia/Tokyo 9:18:59 - LMT 1887 D 31 15u\n"
                                         "9 J J%sT\n"
                                         "Z America/Bogota -4:56:16 - LMT 1884 Mar 13\n"
                                         "-5 CO -05/-04\n"
                                         "Z Pacific/Marquesas -9:18 - LMT 1912 O\n"
                                         "-9:30 - -0930\n"
                                         "L Asia/Seoul ROK\n"
                                         "Z Etc/UTC 0 - UTC\n";
    const auto zones = ApplicationObject::LoadTimeZones(dir + "/tzdata.zi");
    testing_support::RemoveTree(dir);
    std::vector<std::pair<std::string, int>> got;
    for (const auto& z : zones) got.emplace_back(z.id, z.baseUtcOffsetSeconds);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{
                       {"Pacific/Marquesas", -34200}, {"America/Bogota", -18000}, {"Etc/UTC", 0}, {"Asia/Seoul", 32400}}));
    EXPECT_GT(app().timeZones().size(), 20u);  // the system's own table
}

// Runs the application object in a zone with a negative half-hour offset and fixed languages, so
// that the topic names are the same on every machine. The language list holds "en" twice, which
// must do no harm.
class PushTopicsTest : public ApplicationObjectTest {
protected:
    void SetUp() override {
        savedTz_ = std::getenv("TZ") ? std::getenv("TZ") : "";
        // Set before the base set-up, because G::Init runs there and must already see this zone.
        // tzset makes the C library read the variable again.
        setenv("TZ", "Pacific/Marquesas", 1);  // -09:30 all year
        tzset();
        ApplicationObjectTest::SetUp();
        // The links are replaced after the base set-up, which calls CoreLinks::Reset and would
        // undo them.
        CoreLinks::I().languageCodes = [] { return std::vector<std::string>{"ko", "en", "en", "ja"}; };
        CoreLinks::I().currentLanguage = [] { return std::string("ko"); };
    }
    void TearDown() override {
        ApplicationObjectTest::TearDown();
        if (savedTz_.empty()) unsetenv("TZ");
        else setenv("TZ", savedTz_.c_str(), 1);
        tzset();
    }
    std::string savedTz_;
};

// A state change has to bring the subscriptions to exactly the wanted set, leaving old topics as
// well as joining new ones. Each case starts out subscribed to language.ja, which must go since
// the current language is ko, and with the option off every topic must go. The editor has no
// platform topic.
TEST_F(PushTopicsTest, TopicsFollowThePushOptionAndTheLocalOffset) {
    struct Case {
        engine::RuntimePlatform platform;
        bool on;
        std::set<std::string> topics;
    };
    const Case cases[] = {
        {engine::RuntimePlatform::Android, true, {"all", "platform.android", "timezone.-09_30_00", "language.ko"}},
        {engine::RuntimePlatform::IPhonePlayer, true, {"all", "platform.ios", "timezone.-09_30_00", "language.ko"}},
        {engine::RuntimePlatform::LinuxEditor, true, {"all", "timezone.-09_30_00", "language.ko"}},
        {engine::RuntimePlatform::Android, false, {}},
    };
    for (const Case& c : cases) {
        // Start from a device subscribed to everything it could be.
        plugins::PushMessaging::Reset();
        for (const char* t : {"all", "timezone.-09_30_00", "language.ko", "language.ja"}) plugins::PushMessaging::Subscribe(t);
        if (c.platform == engine::RuntimePlatform::Android) plugins::PushMessaging::Subscribe("platform.android");
        if (c.platform == engine::RuntimePlatform::IPhonePlayer) plugins::PushMessaging::Subscribe("platform.ios");
        engine::Device::SetPlatform(c.platform);
        // The value is copied into the lambda, which stays in CoreLinks after this round's c is
        // gone.
        CoreLinks::I().pushOptionOn = [on = c.on] { return on; };
        G::EventSystem().Trigger(OnPushStateChanged{});
        EXPECT_EQ(plugins::PushMessaging::subscribedTopics(), c.topics) << c.on;
    }
}

// Topics are refreshed as soon as the token arrives, but the upload waits until both links say
// yes: thirty frames offline and thirty more without a login send nothing. The upload reports
// false, meaning no error, so ten more seconds bring no second one.
TEST_F(PushTopicsTest, ATokenRefreshesTopicsAndIsUploadedOnceConnectedAndLoggedIn) {
    std::vector<std::string> sent;
    bool connected = false, loggedIn = false;
    CoreLinks::I().isConnected = [&] { return connected; };
    CoreLinks::I().isLoggedIn = [&] { return loggedIn; };
    CoreLinks::I().uploadPushToken = [&](const std::string& token, std::function<void(bool)> done) {
        sent.push_back(token);
        if (done) done(false);
    };
    engine::LogCapture log;
    plugins::PushMessaging::DeliverToken("tok-1");
    EXPECT_TRUE(plugins::PushMessaging::subscribedTopics().count("all"));
    EXPECT_TRUE(log.Contains("Received Registration Token: "));
    // The log may say that a token came but must not hold the token itself.
    EXPECT_FALSE(log.Contains("tok-1"));
    driver->Frames(30);
    connected = true;
    driver->Frames(30);
    EXPECT_TRUE(sent.empty());
    loggedIn = true;
    driver->Frames(3);
    EXPECT_EQ(sent, std::vector<std::string>{"tok-1"});
    driver->Seconds(10);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(ApplicationObjectTest, AskingWhetherConnectedNeverOpensTheTransport) {
    // A token waits for a connection by asking every frame, offline for a whole session.
    CoreLinks::Reset();
    // Asking for five frames must create nothing, which the two searches for the transport's
    // object confirm.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(CoreLinks::I().isConnected());
        driver->Frame();
    }
    EXPECT_EQ(engine::SceneObject::FindObjectOfType<NetSocket>(), nullptr);
    EXPECT_EQ(engine::SceneObject::Find(NetSocket::kObjectName), nullptr);
    // Once the transport is there, the answer is its state's.
    NetSocket::FindOrCreate();
    driver->Frame();
    EXPECT_EQ(CoreLinks::I().isConnected(), Net_ST::I().IsConnect());
}

// The upload reports true, an error, for the old token. The next attempt is due 5 seconds later:
// none after 4.9, one after 5.1. The new token then replaces the old one and succeeds, so the next
// 20 seconds add one upload and no further "old".
TEST_F(PushTopicsTest, AnErrorRetriesAfterFiveSecondsUntilANewerTokenArrives) {
    std::vector<std::string> sent;
    CoreLinks::I().isConnected = [] { return true; };
    CoreLinks::I().isLoggedIn = [] { return true; };
    CoreLinks::I().uploadPushToken = [&](const std::string& token, std::function<void(bool)> done) {
        sent.push_back(token);
        done(token == "old");  // the old token always fails
    };
    plugins::PushMessaging::DeliverToken("old");
    driver->Frames(2);
    ASSERT_EQ(sent.size(), 1u);
    driver->Seconds(4.9);
    EXPECT_EQ(sent.size(), 1u);
    driver->Seconds(0.2);
    EXPECT_EQ(sent.size(), 2u);
    plugins::PushMessaging::DeliverToken("new");
    driver->Seconds(20);
    EXPECT_EQ(sent, (std::vector<std::string>{"old", "old", "new"}));
}

}  // namespace
