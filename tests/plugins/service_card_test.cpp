// The stand-ins' cards as a person meets them: the native alert drawn with its button, answered
// once whether the script or a press comes first; the toast strip that goes by itself; the
// game-service sign-in card choosing a test account or refusing.
#include <gtest/gtest.h>

#include "plugins/game_services.hpp"
#include "plugins/native_services.hpp"
#include "plugins/service_card.hpp"
#include "support/frame_driver.hpp"

namespace {

using plugins::NativeServices;
using plugins::ServiceCard;

class ServiceCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        NativeServices::Reset();
        plugins::GameServices::Reset();
        ServiceCard::SetShownHeadless(true);
    }
    void TearDown() override {
        ServiceCard::SetShownHeadless(false);
        NativeServices::Reset();
        plugins::GameServices::Reset();
    }
    testing_support::FrameDriver driver;
};

TEST_F(ServiceCardTest, AnAlertCardAnswersOnceWhicheverComesFirst) {
    struct Case {
        bool pressByHand;  // a person presses "ok" before the script would
        plugins::Outcome script;
    };
    for (const Case& c : {Case{false, plugins::Outcome::Success}, Case{true, plugins::Outcome::Success},
                          Case{true, plugins::Outcome::Never}}) {
        SCOPED_TRACE(std::to_string(c.pressByHand) + " " + std::to_string(int(c.script)));
        NativeServices::Script script;
        script.alertOutcome = c.script;
        script.pressDelayFrames = 3;
        NativeServices::SetScript(script);
        int pressed = 0;
        NativeServices::ShowAlert("로컬 푸시", "사용안함", "ok", [&] { ++pressed; });
        EXPECT_EQ(ServiceCard::OpenTitles(), std::vector<std::string>{"로컬 푸시"});
        if (c.pressByHand) {
            EXPECT_TRUE(ServiceCard::Press("ok"));
        }
        driver.Frames(5);
        EXPECT_EQ(pressed, 1);
        EXPECT_TRUE(ServiceCard::OpenTitles().empty());
        EXPECT_FALSE(ServiceCard::Press("ok"));
    }
}

TEST_F(ServiceCardTest, AToastStripGoesByItselfAndANewOneReplacesIt) {
    NativeServices::ShowToast("key: a, complete", false);
    EXPECT_EQ(ServiceCard::ToastText(), "key: a, complete");
    driver.Seconds(1.5);
    NativeServices::ShowToast("key: b, set: 9000", false);
    driver.Seconds(1.0);  // the first one's time is up, the second stays
    EXPECT_EQ(ServiceCard::ToastText(), "key: b, set: 9000");
    driver.Seconds(1.5);
    EXPECT_EQ(ServiceCard::ToastText(), "");
}

TEST_F(ServiceCardTest, TheSignInCardPicksATestAccountOrRefuses) {
    using plugins::GameServices;
    struct Case {
        const char* press;
        bool ok;
        const char* user;
        const char* error;
    };
    for (const Case& c : {Case{"Test Player 2", true, "g-test-player-2", ""}, Case{"Cancel", false, "", "Canceled"}}) {
        SCOPED_TRACE(c.press);
        GameServices::Reset();
        std::optional<std::pair<bool, std::string>> answer;
        GameServices::SignIn([&](bool ok, const std::string& error) { answer.emplace(ok, error); });
        EXPECT_EQ(GameServices::signInsInFlight(), 1);
        driver.Frames(5);
        EXPECT_FALSE(answer);  // the card waits for a person
        ASSERT_TRUE(ServiceCard::Press(c.press));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->first, c.ok);
        EXPECT_EQ(answer->second, c.error);
        EXPECT_EQ(GameServices::IsSignedIn(), c.ok);
        EXPECT_EQ(GameServices::LocalUserId(), c.user);
        EXPECT_EQ(GameServices::signInsInFlight(), 0);
    }
}

}  // namespace
