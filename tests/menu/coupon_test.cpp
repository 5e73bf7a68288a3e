// The coupon popup: each verdict's dialog, what goes over the wire for any typed serial, and a
// redeemed coupon whose reward reaches the mailbox.
#include "community_fixture.hpp"
#include "menu/popup_coupon.hpp"

using namespace community_test;

namespace {

// Logs in and opens the coupon popup before each test, so a test body starts with a popup that
// accepts presses.
class CouponTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        LogIn();
        popup = Open<ScriptPopupCoupon>("PopupCoupon");
        ASSERT_TRUE(UntilReady(popup));
    }
    // Returns the newest open dialog's texts, or empty ones if none comes within the wait. An
    // earlier dialog must be dismissed first, or its texts would be returned at once.
    DialogText Redeem(const std::string& serial) {
        Type(popup, "Body/Input", serial);
        Press(popup, "Body/BtnUse");
        return AwaitDialog();
    }
    ScriptPopupCoupon* popup = nullptr;
};

TEST_F(CouponTest, EachVerdictShowsItsDialog) {
    struct Case {
        const char* answer;
        DialogText shown;
    } cases[] = {
        {"fake", {"쿠폰등록 실패", "쿠폰 번호가 올바르지 않습니다."}},
        {"dateover", {"쿠폰등록 실패", "쿠폰의 유효기간이 만료되었습니다."}},
        {"used", {"쿠폰등록 실패", "이미 사용된 쿠폰입니다"}},
        {"already_pre|Spring Festa", {"쿠폰등록 실패", "다른 [Spring Festa] 사전예약쿠폰을 이미 사용하셨습니다."}},
        {"already_etc", {"쿠폰등록 실패", "같은 종류의 쿠폰을 이미 사용하셨습니다."}},
        {"success", {"쿠폰등록 성공", "쿠폰이 정상 등록 되었습니다.\n메일함을 확인하세요"}},
    };
    for (const Case& c : cases) {
        // Replaces the server's coupon handler with a fixed verdict. In "already_pre|Spring Festa"
        // the second field is the name that the dialog shows in brackets.
        server->On("coupon", [answer = std::string(c.answer)](const Request&) { return Response::Reply(answer); });
        EXPECT_EQ(Redeem("ABCD-1234"), c.shown) << c.answer;
        DismissDialogs();
    }
}

TEST_F(CouponTest, AnUnknownVerdictShowsNothing) {
    server->On("coupon", [](const Request&) { return Response::Reply("maybe"); });
    // Types and presses directly because Redeem would sit out its whole wait for a dialog that is
    // not expected.
    Type(popup, "Body/Input", "X");
    Press(popup, "Body/BtnUse");
    ASSERT_TRUE(Await([&] { return !server->received("coupon").empty(); }));
    ASSERT_TRUE(Drain());
    driver->Frames(3);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(CouponTest, ATypedSerialReachesTheServerAsOneFieldAndAnUnsendableOneIsNotSent) {
    // A serial with both special characters, an empty one and one outside ASCII. The popup sends
    // each of them and leaves the verdict to the server.
    for (const std::string serial : {"AB|CD`E", "", "쿠폰"}) {
        Redeem(serial);
        DismissDialogs();
    }
    EXPECT_EQ(community->couponSerials(), (std::vector<std::string>{"AB|CD`E", "", "쿠폰"}));
    EXPECT_EQ(server->received("coupon")[0].rest, "`AB|CD\\`E`");

    // Quoted, a trailing backslash would escape the closing backquote: refused before sending.
    EXPECT_EQ(Redeem("A|B\\"), (DialogText{"입력 오류", "보낼 수 없는 문자가 들어 있습니다."}));
    driver->Frames(5);
    // Still the three requests from the loop: the refused serial added none.
    EXPECT_EQ(server->received("coupon").size(), 3u);
}

TEST_F(CouponTest, AServerErrorShowsTheErrorDialogAndThePopupStaysUsable) {
    server->On("coupon", [](const Request&) { return Response::Msg(12); });
    EXPECT_EQ(Redeem("X").title, "오류");
    DismissDialogs();
    EXPECT_TRUE(popup->IsReadyTouch());
    // A second answer on the same popup shows that the error did not leave it blocked.
    server->On("coupon", [](const Request&) { return Response::Reply("fake"); });
    EXPECT_EQ(Redeem("X").text, "쿠폰 번호가 올바르지 않습니다.");
}

TEST_F(CouponTest, ARedeemedCouponMailsItsRewardOnce) {
    community->AddCoupon("WELCOME", {.reward = "gem:100", .group = "welcome"});
    EXPECT_EQ(Redeem("WELCOME").title, "쿠폰등록 성공");
    DismissDialogs();
    // The mailbox is read on the server side, so this checks that the reward was mailed, not how
    // the client displays it.
    const auto box = mail->Mailbox(account);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].attach, "gem:100");
    // The same account tries again: it gets the used verdict, and the mailbox still holds one
    // mail.
    EXPECT_EQ(Redeem("WELCOME").text, "이미 사용된 쿠폰입니다");
    EXPECT_EQ(mail->Mailbox(account).size(), 1u);
}

}  // namespace
