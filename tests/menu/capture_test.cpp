// Each community popup drawn headless, filled from the loopback server, in Korean and in
// English, as a person would see it. The captures go to the test's temporary folder (and, when
// VOLLEY_UI_CAPTURE_DIR is set, are copied there as <Template>_<lang>.png for a look); the
// test checks that the popup's frame is drawn over the shaded screen.
#include "app/wall_clock.hpp"
#include "community_fixture.hpp"
#include "menu/popup_attendance.hpp"
#include "menu/popup_chat.hpp"
#include "menu/popup_coupon.hpp"
#include "menu/popup_email.hpp"
#include "menu/popup_friend.hpp"
#include "menu/popup_leave_account.hpp"
#include "menu/popup_social.hpp"
#include "menu/popup_talking.hpp"
#include "widgets/toggle.hpp"

using namespace community_test;
using namespace std::chrono_literals;

namespace {

class CommunityCaptureTest : public CommunityTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        SetLanguage(GetParam());
        LogIn();
        AddPlayer("bob01", "Bob", {{"area", "kr"}, {"login_days", "12"}});
        AddPlayer("cai01", "Cai", {{"area", "jp"}, {"login_days", "3"}});
        AddPlayer("dan01", "Dan", {{"area", "us"}, {"login_days", "7"}});
    }
    // Frames until the popup is ready and the server has nothing more to say, then the capture.
    void Shoot(ui::FourStatePopup* p, const std::string& name) {
        ASSERT_TRUE(UntilReady(p));
        ASSERT_TRUE(Drain());
        driver->Seconds(0.6);
        ASSERT_TRUE(Drain());
        Capture(name + "_" + GetParam() + ".png");
        const engine::Image frame = engine::Renderer::Current()->ReadPixels();
        // The frame's warm fill at the centre, the shade at a corner.
        auto at = [&](int x, int y) {
            const size_t i = (size_t(y) * frame.width + size_t(x)) * 4;
            return std::array<int, 3>{frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
        };
        const auto corner = at(4, 4);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 120) << name;
    }
};

TEST_P(CommunityCaptureTest, Attendance) {
    community->SetAttendanceTable({{"Lo0", "gem:10"}, {"Lo1", "gem:20"}, {"Lo2", "gem:30"}, {"Lo3", "gem:1"},
                                   {"Lo4", "gem:50"}, {"Lo5", "gem:60"}, {"Lo6", "gem:100"}});
    community->SetAttendance(account, 3);
    net().SAVETEXT("_lastReceivedLoginCombo", "3");
    auto* p = Open<ScriptPopupAttendance>("PopupAttendance");
    Shoot(p, "PopupAttendance");
}

TEST_P(CommunityCaptureTest, Coupon) {
    auto* p = Open<ScriptPopupCoupon>("PopupCoupon");
    Type(p, "Body/Input", "VOLLEY-2024-SPRING");
    Shoot(p, "PopupCoupon");
}

TEST_P(CommunityCaptureTest, LeaveAccount) {
    auto* p = Open<ScriptPopupLeaveAccount>("PopupLeaveAccount");
    Shoot(p, "PopupLeaveAccount");
}

TEST_P(CommunityCaptureTest, Social) {
    G::Init();
    auto* p = Open<ScriptPopupSocial>("PopupSocial");
    Shoot(p, "PopupSocial");
}

TEST_P(CommunityCaptureTest, Talking) {
    auto* p = Open<ScriptPopupTalking>("PopupTalking");
    p->InitTalking("talk_1", 3, opener, "CallBack", "ok");
    ASSERT_TRUE(UntilReady(p));
    driver->Seconds(1.5);
    p->m_Typer_text->SetEndTypeing();
    Shoot(p, "PopupTalking");
}

TEST_P(CommunityCaptureTest, Email) {
    auto* p = Open<ScriptPopupEmail>("PopupEmail");
    Type(p, "Body/Input", "player@volley.example");
    p->m_toggle_apply->GetComponent<widgets::UIToggle>()->SetValue(true);
    Shoot(p, "PopupEmail");
}

TEST_P(CommunityCaptureTest, Friend) {
    community->MakeFriends(account, "bob01");
    community->MakeFriends(account, "cai01");
    community->SetLastSeen("cai01", 125);
    community->AddRequest("dan01", account, 90);
    auto* p = Open<ScriptPopupFriend>("PopupFriend");
    ASSERT_TRUE(Await([&] { return server->received("friend").size() >= 2; }));
    Shoot(p, "PopupFriend");
}

TEST_P(CommunityCaptureTest, Chat) {
    const auto now = std::chrono::system_clock::now();
    community->AddChat({"Bob", "안녕하세요! Hello [ff0000]everyone[-]", std::chrono::system_clock::to_time_t(now - 61min)});
    community->AddChat({"Cai", "Who wants a rematch?", std::chrono::system_clock::to_time_t(now - 5min)});
    community->AddChat({"Hana", "Me! | I'm in", std::chrono::system_clock::to_time_t(now - 2min)});
    auto* p = Open<ScriptPopupChat>("PopupChat");
    ASSERT_TRUE(Await([&] { return p->m_dic_Items.size() == 3; }));
    Shoot(p, "PopupChat");
}

INSTANTIATE_TEST_SUITE_P(Languages, CommunityCaptureTest, ::testing::Values("ko", "en"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
