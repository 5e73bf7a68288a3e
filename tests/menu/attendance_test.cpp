// The attendance calendar against the loopback server: which days are ticked, where today's
// stamp goes, the reward labels, and when the reward dialog comes.
#include "community_fixture.hpp"
#include "menu/popup_attendance.hpp"
#include "sprite/af_sprite_ani.hpp"

using namespace community_test;

namespace {

// Logs in before each test, because the attendance count is kept per account and the popup asks
// for it as soon as it opens. Days are numbered from 0, so a count of n means that days 0 to n - 1
// are ticked and day n is today.
class AttendanceTest : public CommunityTest {
protected:
    void SetUp() override {
        CommunityTest::SetUp();
        LogIn();
    }
    // Opens the calendar and waits until the count has been applied.
    ScriptPopupAttendance* OpenWith(int count, const std::function<void(ScriptPopupAttendance*)>& before = {}) {
        // The count has to be on the server before the popup opens and sends its request. The
        // optional hook runs between opening and the wait for the reply, so it can alter the
        // calendar before any day is filled in.
        community->SetAttendance(account, count);
        auto* p = Open<ScriptPopupAttendance>("PopupAttendance");
        if (before) before(p);
        EXPECT_TRUE(Await([&] { return !server->received("ge").empty(); }));
        EXPECT_TRUE(Drain());
        // Gives the popup frames to apply the reply after the traffic has ended.
        driver->Frames(2);
        return p;
    }
    static bool Ticked(ScriptPopupAttendance* p, int day) {
        // A missing day counts as not ticked, so this can be asked of a slot that was removed.
        SceneObject* tick = Find(p, "Body/Panel/Day_" + std::to_string(day) + "/Sprite check");
        return tick && tick->activeSelf();
    }
    static std::string Count(ScriptPopupAttendance* p, int day) {
        SceneObject* o = Find(p, "Body/Panel/Day_" + std::to_string(day) + "/Label count");
        auto* l = o->GetComponent<widgets::UILabel>();
        // A disabled label reads as empty, whatever text it still holds.
        return l->enabled() ? l->text() : "";
    }
    static bool StampOn(ScriptPopupAttendance* p, int day) {
        if (!p->m_check->activeSelf()) return false;
        SceneObject* slot = Find(p, "Body/Panel/Day_" + std::to_string(day));
        // There is one stamp for the whole calendar, and it is moved onto today's slot. World
        // positions are compared, with a small tolerance, since the two objects need not share a
        // parent.
        return engine::Vec3::Distance(p->m_check->transform().position(), slot->transform().position()) < 0.01f;
    }
};

TEST_F(AttendanceTest, CountTwoTicksTwoDaysStampsTheThirdAndTellsItsRewardOnce) {
    community->SetAttendanceTable({{"Lo0", "gem:10"}, {"Lo1", "gem:1"}, {"Lo2", "gem:30"}});
    auto* p = OpenWith(2);
    EXPECT_TRUE(Ticked(p, 0));
    EXPECT_TRUE(Ticked(p, 1));
    EXPECT_FALSE(Ticked(p, 2));
    EXPECT_TRUE(StampOn(p, 2));
    EXPECT_EQ(Count(p, 0), "x10");
    EXPECT_EQ(Count(p, 1), "");  // an amount of 1 shows no label
    EXPECT_EQ(Count(p, 2), "x30");
    EXPECT_EQ(STD::I().m_attendanceCount, 2);
    // Today is day 2, so the dialog names the 30 of "Lo2" and not the amounts of the days already
    // ticked.
    EXPECT_EQ(AwaitDialog(), (DialogText{"출석체크", "30별"}));
    DismissDialogs();
    // The first calendar is removed so that the second opening starts from a new popup and only
    // the stored combo can suppress the dialog.
    SceneObject::Destroy(&p->object());
    driver->Frame();

    // The same count again: the stored combo is 2, no dialog.
    OpenWith(2);
    driver->Frames(10);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(net().LOADTEXT("_lastReceivedLoginCombo", ""), "2");
}

TEST_F(AttendanceTest, CountZeroStampsTheFirstDayAndTicksNone) {
    community->SetAttendanceTable({{"Lo0", "gem:10"}, {"Lo1", "gem:20"}});
    auto* p = OpenWith(0);
    EXPECT_FALSE(Ticked(p, 0));
    EXPECT_TRUE(StampOn(p, 0));
    EXPECT_EQ(AwaitDialog(), (DialogText{"출석체크", "10별"}));
}

TEST_F(AttendanceTest, ATableWithAnotherNameIsLoggedAndUsed) {
    engine::LogCapture log;
    // The reply is a name, the number of entries and then key and value pairs. Only the name
    // differs from what the popup expects, so it logs the error and still reads both entries.
    server->On("ge_pu", [](const Request&) { return Response::Reply("goods|2|Lo0|gem:10|Lo1|gem:20"); });
    auto* p = OpenWith(1);
    EXPECT_TRUE(log.Contains("네트워크 에러 login_goods: 원하지않는값 전달"));
    EXPECT_EQ(Count(p, 1), "x20");
    EXPECT_EQ(AwaitDialog().text, "20별");
}

// The reward of day d is the entry "Lo" + d: a broken entry, an entry of a day without a slot
// or a slot missing from the calendar moves no other day's amount.
TEST_F(AttendanceTest, EachDayKeepsItsOwnRewardWhateverEntriesOrSlotsAreMissing) {
    community->SetAttendanceTable(
        {{"Lo0", "gem:10"}, {"Lo1", "gem:x"}, {"Lo99", "gem:7"}, {"Lo2", "gem:5"}, {"Lo3", "gem:30"}});
    auto* p = OpenWith(3, [](ScriptPopupAttendance* popup) {
        // Removed in the hook, so the slot is already gone when the rewards are laid out.
        SceneObject::Destroy(Find(popup, "Body/Panel/Day_2"));
    });
    EXPECT_EQ(p->_rewardList.size(), 4u);
    // The index is the day, not the position among the entries: 30 stays at 3 although "Lo1" is
    // broken and "Lo99" stands before it.
    EXPECT_EQ(p->_rewardList[3], 30);
    EXPECT_TRUE(Ticked(p, 0));
    EXPECT_TRUE(Ticked(p, 1));
    EXPECT_TRUE(StampOn(p, 3));
    EXPECT_EQ(AwaitDialog().text, "30별");
}

TEST_F(AttendanceTest, AHugeCountTicksTheWholeCalendarAtOnceAndShowsNoStampOrDialog) {
    community->SetAttendanceTable({{"Lo0", "gem:10"}});
    // Ticking has to stop at the last slot. A loop up to the count itself would run two billion
    // times, and no slot exists for the stamp or for today's reward.
    auto* p = OpenWith(2000000000);
    EXPECT_TRUE(Ticked(p, 0));
    EXPECT_TRUE(Ticked(p, 27));
    EXPECT_FALSE(p->m_check->activeSelf());
    driver->Frames(5);
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(AttendanceTest, TheStampLoopsAfterItsFirstPlayAndTheOpenerHearsTheCloseAfterTheAnimation) {
    community->SetAttendanceTable({{"Lo0", "gem:1"}});
    auto* p = OpenWith(0, [&](ScriptPopupAttendance* popup) {
        popup->Init_Callback(opener, "CallBack", "ok_출석보상팝업종료");
    });
    auto* ani = p->m_check->GetComponent<AF_SPRITE_ANI>();
    // The animation changes to the loop only after the first play has ended, so the test waits for
    // the new ID.
    ASSERT_TRUE(Await([&] { return ani->GetAnimationID() == ScriptPopupAttendance::kCheckLoopAnimation; }));
    EXPECT_TRUE(ani->m_isLoop);
    ASSERT_TRUE(UntilReady(p));
    Press(p, "Body/BtnOk");
    EXPECT_TRUE(opener->results.empty());  // not before the closing animation has ended
    // The Ref turns empty when the popup is destroyed, which marks the end of the closing
    // animation. Only then may the opener have its single result.
    engine::Ref<SceneObject> gone(&p->object());
    ASSERT_TRUE(Await([&] { return !gone; }, std::chrono::seconds(5)));
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_출석보상팝업종료"});
}

TEST_F(AttendanceTest, AReplyDuringTheClosingChangesNothing) {
    community->SetAttendanceTable({{"Lo0", "gem:10"}});
    community->SetAttendance(account, 0);
    // The delay keeps the reply on its way while the popup closes.
    server->On("ge", [](const Request&) { return Response::Reply("0").After(300); });
    auto* p = Open<ScriptPopupAttendance>("PopupAttendance");
    ASSERT_TRUE(UntilReady(p));
    // Closing waits until the server has the request; otherwise there might be no late reply to
    // test.
    ASSERT_TRUE(Await([&] { return !server->received("ge").empty(); }));
    p->Close();
    engine::Ref<SceneObject> gone(&p->object());
    ASSERT_TRUE(Await([&] { return !gone; }, std::chrono::seconds(5)));
    // The late reply is let in after the popup is gone, and the frames that follow give a wrongly
    // opened dialog time to appear.
    ASSERT_TRUE(Drain());
    driver->Frames(3);
    EXPECT_TRUE(Dialogs().empty());
}

}  // namespace
