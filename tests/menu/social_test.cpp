// The game-service popup against the game-service stand-in: signed in, sign-in lost and
// signed in again, sign-in lost and failing.
#include "community_fixture.hpp"
#include "menu/popup_social.hpp"
#include "plugins/game_services.hpp"

using namespace community_test;
using plugins::GameServices;

namespace {

// The popup has to be ready before a test presses anything. SetUp signs in nowhere itself, so a
// test that wants a sign-in in place calls SignedIn() first.
class SocialTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        G::Init();
        popup = Open<ScriptPopupSocial>("PopupSocial");
        ASSERT_TRUE(UntilReady(popup));
    }
    void SignedIn() {
        bool done = false;
        GameServices::SignIn([&](bool, const std::string&) { done = true; });
        ASSERT_TRUE(driver->Until([&] { return done; }));
        ASSERT_TRUE(GameServices::IsSignedIn());
        // Drops the entry of this helper's own sign-in, so a later count of 0 for "SignIn" speaks
        // of the popup alone.
        GameServices::log().Clear();
    }
    ScriptPopupSocial* popup = nullptr;
};

TEST_F(SocialTest, SignedInEachButtonOpensItsViewWithoutASignIn) {
    SignedIn();
    Press(popup, "Body/BtnAchievement");
    Press(popup, "Body/BtnLeaderboard");
    // Gives an unwanted sign-in or a second view a few frames to reach the log before the counts
    // are read.
    driver->Frames(5);
    EXPECT_EQ(GameServices::log().Count("SignIn"), 0);
    EXPECT_EQ(GameServices::log().Count("ShowAchievementsUI"), 1);
    EXPECT_EQ(GameServices::log().Count("ShowLeaderboardUI LeaderboardId"), 1);
}

TEST_F(SocialTest, ALostSignInIsRenewedBeforeTheView) {
    Press(popup, "Body/BtnLeaderboard");
    ASSERT_TRUE(driver->Until([] { return GameServices::log().Contains("ShowLeaderboardUI"); }));
    EXPECT_EQ(GameServices::log().Count("SignIn"), 1);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(SocialTest, AFailingSignInShowsTheFailureAndOpensNoView) {
    GameServices::Script script;
    script.signIn = plugins::Outcome::Failure;
    // Has to be set before the press, because the press is what starts the sign-in.
    GameServices::SetScript(script);
    Press(popup, "Body/BtnAchievement");
    EXPECT_EQ(AwaitDialog(), (DialogText{"연결 실패", "소셜 연동에 실패했습니다."}));
    // The dialog alone does not prove that no view follows, so a few more frames pass first.
    driver->Frames(5);
    EXPECT_FALSE(GameServices::log().Contains("ShowAchievementsUI"));
    EXPECT_TRUE(popup->isActiveAndEnabled());
}

}  // namespace
