// The UI manager: the back-key latch, the server error dialogs, where the factory puts popups,
// the curtain, the flying item, toasts and the remote image cache.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/engine.hpp"
#include "engine/time.hpp"
#include "net/msg_paser.hpp"
#include "plugins/native_services.hpp"
#include "support/http_stub.hpp"
#include "support/image_server.hpp"
#include "ui/fly_item.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_eye_catch.hpp"
#include "ui/popup_ok.hpp"
#include "ui_fixture.hpp"
#include "widgets/label.hpp"
#include "widgets/tween.hpp"

using namespace ui_test;
using engine::KeyCode;
namespace fs = std::filesystem;

namespace {

class StmTest : public UiTest {
public:
    // The registered scene builds a single object named Logo, so finding that object shows that
    // the scene was built. The native services keep what they recorded outside the fixture, hence
    // the reset before and after a test.
    StmTest() {
        engine::Scenes::Register("CiScene", [] { engine::SceneObject::Create("Logo"); });
        plugins::NativeServices::Reset();
    }
    ~StmTest() override { plugins::NativeServices::Reset(); }
    void Tap(Vec2 p) { driver.Tap(At(p.x, p.y)); }
    static std::string LabelText(engine::Ref<SceneObject> o) {
        return o ? o->GetComponent<widgets::UILabel>()->text() : std::string("<none>");
    }
};

// --- back key ---

// Asks the latch every frame while asking is on, and notes the frames it was given the press.
class Asker : public engine::Component {
public:
    bool asking = true;
    std::vector<uint64_t> pressed;
    void Update() override {
        // Asking is also what claims the press: the last component to ask in the frame of the
        // release becomes its owner. Pausing the question therefore takes an asker out of the
        // running.
        if (asking && STM::I().Is_PRESS_BACK(this)) pressed.push_back(engine::Time::frameCount());
    }
};

// The second asker is created later and asks after the first in a frame, so it is the one that
// must win.
TEST_F(StmTest, ABackPressGoesOnceToTheLastAskerOneFrameAfterTheRelease) {
    auto* first = SceneObject::Create("first")->AddComponent<Asker>();
    auto* second = SceneObject::Create("second")->AddComponent<Asker>();
    driver.Frame();
    engine::Input::InjectKeyDown(KeyCode::Escape);
    driver.Frame();
    engine::Input::InjectKeyUp(KeyCode::Escape);
    driver.Frame();
    // Taken after the frame that saw the release. If that frame is number 3, the press must be
    // noted at 4, once, although the asker goes on asking for five frames.
    const uint64_t releaseFrame = engine::Time::frameCount();
    EXPECT_TRUE(second->pressed.empty());
    driver.Frames(5);
    EXPECT_TRUE(first->pressed.empty());
    EXPECT_EQ(second->pressed, std::vector<uint64_t>{releaseFrame + 1});
}

TEST_F(StmTest, ALatchWhoseOwnerStopsAskingWaitsForTheNextRelease) {
    auto* first = SceneObject::Create("first")->AddComponent<Asker>();
    auto* second = SceneObject::Create("second")->AddComponent<Asker>();
    // With the second asker silent during the key press, the first is the last to ask and becomes
    // the owner.
    second->asking = false;
    driver.Key(KeyCode::Escape);
    // first owns the press but stops asking before it can take it.
    first->asking = false;
    second->asking = true;
    driver.Frames(3);
    EXPECT_TRUE(second->pressed.empty());
    // The press is neither given to somebody else nor dropped: the latch stays set until its owner
    // takes it or a new release replaces it.
    EXPECT_TRUE(STM::I().m_pre_press_back);
    // The next release goes to whoever asks in its frame.
    driver.Key(KeyCode::Escape);
    driver.Frame();
    EXPECT_TRUE(first->pressed.empty());
    // Exactly one entry shows that the unclaimed press was replaced and not added to the new one.
    EXPECT_EQ(second->pressed.size(), 1u);
    EXPECT_FALSE(STM::I().m_pre_press_back);
}

TEST_F(StmTest, AnOwnerThatWasDestroyedNeverTakesThePress) {
    auto* owner = SceneObject::Create("owner")->AddComponent<Asker>();
    driver.Key(KeyCode::Escape);
    // Goes after the release but before the frame in which the press would be handed over, so the
    // latch is left with an owner that no longer exists.
    SceneObject::Destroy(&owner->object());
    driver.Frame();
    // A new asker may live where the old one did; it did not ask in the release frame.
    auto* other = SceneObject::Create("other")->AddComponent<Asker>();
    // One frame would be enough for a waiting press to be handed over, so three without an entry
    // show that the newcomer does not inherit it.
    driver.Frames(3);
    EXPECT_TRUE(other->pressed.empty());
}

TEST_F(StmTest, TwoOpenPopupsTheLaterOneTakesTheBackKey) {
    engine::Ref<SceneObject> lower = STM::I().PopupOk(opener, parent(), "오류", "1", "CallBack", "ok_아래");
    engine::Ref<SceneObject> upper = STM::I().PopupOk(opener, parent(), "오류", "2", "CallBack", "ok_위");
    // Waiting for the upper dialog is enough, since the lower one was opened before it and began
    // its fade no later.
    ASSERT_TRUE(UntilReady(upper.get()));
    driver.Key(KeyCode::Escape);
    driver.Frame();
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_위"});
    // The upper dialog has to be gone before the second press, so that the lower one is the last
    // to ask.
    EXPECT_TRUE(UntilGone(upper));
    EXPECT_TRUE(lower);
    driver.Key(KeyCode::Escape);
    driver.Frame();
    EXPECT_EQ(opener->results, (std::vector<std::string>{"ok_위", "ok_아래"}));
}

// --- server error dialogs ---

struct ErrorCase {
    // The last field marks the errors whose dialog leads back to the logo scene. Their closing is
    // left to the next test, because it would tear down the objects this one still uses.
    MSG_TYPE type;
    const char* reply;  // the rest of the reply, read by the dialog
    const char* text;   // empty: no dialog
    bool restart;
};

TEST_F(StmTest, ServerErrorsShowTheirDialogAndSomeRestartAtTheLogo) {
    // For a blocked user the first token is a time and the second the reason. A valid time is
    // written out in brackets without its minutes; one that is no real day is shown as it came,
    // without brackets. Back quotes hold a token together, so `a|b` stays one reason with its bar.
    // The maintenance text takes the first token and leaves the rest.
    const std::vector<ErrorCase> cases = {
        {MSG_TYPE::SERVER_MSG_BAD_CHUNK, "", "청크값이 틀렸음", true},
        {MSG_TYPE::SERVER_MSG_TYPE_NOT_FOUND, "", "없는 형식을 요청", false},
        {MSG_TYPE::SERVER_MSG_EMPTY_PACKET, "", "빈 메세지를 보냈음", false},
        {MSG_TYPE::SERVER_MSG_SERVER_BUSY, "", "서버 혼잡, 20초 뒤에 재시도 바람", false},
        {MSG_TYPE::SERVER_MSG_DUPLICATE_LOGIN, "",
         "다른 기기에서 해당 계정으로 접속을 하였습니다.\n게임을 종료 합니다.", true},
        {MSG_TYPE::SERVER_MSG_BLOCK_USER, "2024-03-05-14-30|욕설",
         "시스템에 의해 [2024년 03월 05일 14시] 까지\n 게임 접속을 제한 합니다.\n사유 : 욕설", false},
        {MSG_TYPE::SERVER_MSG_BLOCK_USER, "2024-02-30-14-30|`a|b`",
         "시스템에 의해 2024-02-30-14-30 까지\n 게임 접속을 제한 합니다.\n사유 : a|b", false},
        {MSG_TYPE(1006), "", "", false},
        {MSG_TYPE(1007), "", "", false},
        {MSG_TYPE(1009), "", "", false},
        {MSG_TYPE::SERVER_MSG_FAIL, "", "실패", false},
        {MSG_TYPE::SERVER_MSG_LOGIN_FIRST, "", "로그인 먼저 해야함", false},
        {MSG_TYPE::SERVER_MSG_REQ_INVALID_VAL, "", "잘못된 값을 요청하였음", false},
        {MSG_TYPE::SERVER_MSG_NOT_FOUND_ID, "", "아이디를 찾을 수 없습니다.", false},
        {MSG_TYPE::SERVER_MSG_LOG_OUT_FIRST, "", "로그아웃을 먼저 해야함", true},
        {MSG_TYPE::SERVER_MSG_ALREADY_USE_VAL, "", "이미 등록된 값 [유니크 Value]", false},
        {MSG_TYPE::SERVER_MSG_NO_PUSH_ID, "", "Push 값 미등록", false},
        {MSG_TYPE::SERVER_MSG_NO_OS_TYPE, "", "OS 타입(1:and,2:ios) 값 미등록", false},
        {MSG_TYPE::SERVER_MSG_PASSWORD_WRONG, "", "패스워드 틀렸음", false},
        {MSG_TYPE::SERVER_MSG_NO_TASK_PERMISSION, "", "작업 권한이 없음", false},
        {MSG_TYPE::SERVER_MSG_SOCIAL_TOKENS_EXPIRE, "", "Social 엑세스토큰 이 유효하지않음", false},
        {MSG_TYPE::SERVER_MSG_DB_MAINTENANCE, "05:00 ~ 07:00|x", "서버 점검중\n05:00 ~ 07:00", false},
        {MSG_TYPE::MAIL_LIST, "", "", false},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " " + c.reply);
        // A new parser per case, because reading tokens moves it forward and the dialog must start
        // at the beginning of the reply.
        MSG_paser reply(c.reply);
        STM::I().Default_Event(opener, parent(), c.type, &reply);
        engine::Ref<SceneObject> dialog = SceneObject::Find("PopupOk");
        // An empty text stands for a type that must stay silent, so the case ends after checking
        // that nothing opened.
        if (!*c.text) {
            EXPECT_FALSE(dialog);
            continue;
        }
        ASSERT_TRUE(dialog);
        auto* ok = dialog->GetComponent<ScriptPopupOk>();
        EXPECT_EQ(LabelText(ok->m_titleLabel), "오류");
        EXPECT_EQ(LabelText(ok->m_textLabel), c.text);
        if (c.restart) {
            // Its OK and backdrop have their own test: they end this scene.
            SceneObject::Destroy(dialog.get());
            // The frame lets the dialog go, otherwise the lookup by name in the next case could
            // find this one.
            driver.Frame();
            continue;
        }
        ASSERT_TRUE(UntilReady(dialog.get()));
        Tap({0, -114});
        driver.Frames(30);
        EXPECT_FALSE(dialog);
        // An ordinary error just closes its dialog. Neither a scene change nor a report to the
        // opener may follow, although the opener was passed as the sender.
        EXPECT_NE(engine::Scenes::ActiveScene(), "CiScene");
        EXPECT_TRUE(opener->results.empty());
    }
}

TEST_F(StmTest, RestartingErrorsRestartFromOkAndFromTheBackdrop) {
    // These are the types marked as restarting in the table above. A type that gains or loses the
    // restart must be changed in both places.
    for (MSG_TYPE type :
         {MSG_TYPE::SERVER_MSG_BAD_CHUNK, MSG_TYPE::SERVER_MSG_DUPLICATE_LOGIN, MSG_TYPE::SERVER_MSG_LOG_OUT_FIRST}) {
        for (Vec2 where : {Vec2{0, -114}, Vec2{0, 520}}) {
            SCOPED_TRACE(std::to_string(int(type)) + (where.y > 0 ? " backdrop" : " OK"));
            engine::Scenes::BuildNow("CiScene");  // anything but the logo scene's restart
            // Each round makes its own root, camera, parent panel and sender in the newly built
            // scene, and does not rely on the fixture's objects.
            SceneObject* root = SceneObject::Create("UI Root");
            root->AddComponent<widgets::UIRoot>();
            root->AddComponent<widgets::UICamera>();
            SceneObject* holder = SceneObject::Create("Parent", root);
            holder->AddComponent<widgets::UIPanel>()->SetDepth(10);
            auto* sender = SceneObject::Create("Sender")->AddComponent<Opener>();
            // A null reply will do here, because the texts of these types are fixed and take no
            // token from it.
            STM::I().Default_Event(sender, &holder->transform(), type, nullptr);
            // Holds the logo of the present scene. The restarted scene has an object of the same
            // name, so a lookup by name alone could not tell a reload from no change.
            engine::Ref<SceneObject> logo = SceneObject::Find("Logo");
            engine::Ref<SceneObject> dialog = SceneObject::Find("PopupOk");
            ASSERT_TRUE(dialog);
            ASSERT_TRUE(UntilReady(dialog.get()));
            Tap(where);
            driver.Frame();
            // The scene was loaded again: the old objects are gone.
            EXPECT_FALSE(logo);
            EXPECT_FALSE(dialog);
            // The check pairs with the lost reference above: the old logo is gone and a new one
            // stands in its place.
            EXPECT_TRUE(SceneObject::Find("Logo"));
        }
    }
}

// A null sender, a null parent and a destroyed sender are tried in turn, without a look at the
// screen in between. The last lines of the test settle whether any of them opened something.
TEST_F(StmTest, ErrorsWithoutASenderOrParentShowNothing) {
    auto* gone = SceneObject::Create("Gone")->AddComponent<Opener>();
    SceneObject::Destroy(&gone->object());
    STM::I().Default_Event(nullptr, parent(), MSG_TYPE::SERVER_MSG_FAIL, nullptr);
    STM::I().Default_Event(opener, nullptr, MSG_TYPE::SERVER_MSG_FAIL, nullptr);
    STM::I().Default_Event(gone, parent(), MSG_TYPE::SERVER_MSG_FAIL, nullptr);
    // A reply that ends early reads as empty tokens.
    STM::I().Default_Event(opener, parent(), MSG_TYPE::SERVER_MSG_BLOCK_USER, nullptr);
    auto* ok = SceneObject::Find("PopupOk")->GetComponent<ScriptPopupOk>();
    // Both tokens are empty. The empty time does not parse, so the form without brackets is used,
    // which leaves two spaces in a row.
    EXPECT_EQ(LabelText(ok->m_textLabel), "시스템에 의해  까지\n 게임 접속을 제한 합니다.\n사유 : ");
    SceneObject::Destroy(&ok->object());
    driver.Frame();
    // One dialog has been destroyed and none is left, so the three calls at the start opened
    // nothing.
    EXPECT_EQ(SceneObject::Find("PopupOk"), nullptr);
}

// --- placement ---

TEST_F(StmTest, DialogsSitOnTheirParentOneUnitNearerAndTenDeeper) {
    // Unusual values for place, scale and depth, so that a default cannot pass for a copied value.
    parentObject->transform().SetLocalPosition({12, -30, 5});
    parentObject->transform().SetLocalScale({0.5f, 0.5f, 1});
    parentObject->GetComponent<widgets::UIPanel>()->SetDepth(30);
    using Make = std::function<SceneObject*()>;
    // Stored as functions so that a dialog is made only when its turn comes and is destroyed
    // before the next.
    const std::vector<std::pair<const char*, Make>> dialogs = {
        {"ok", [&] { return STM::I().PopupOk(opener, parent(), "t", "x", "CallBack", "ok_a"); }},
        {"yes/no", [&] { return STM::I().PopupYesNo(opener, parent(), "t", "x", "CallBack", "a", "CallBack", "b"); }},
        {"text", [&] { return STM::I().PopupText(opener, parent(), "CallBack", "ok_a", "t", "", "", false); }},
        {"exit",
         [&] {
             return STM::I().PopupExit(opener, parent(), "t", "x", "CallBack", "a", "CallBack", "b",
                                       ScriptPopupExit::POPUP_TYPE::EXIT);
         }},
        {"pause",
         [&] {
             return STM::I().PopupPause(opener, parent(), "t", "x", "CallBack", "a", "CallBack", "b",
                                        ScriptPopupPause::POPUP_TYPE::EXIT);
         }},
        {"pause with main",
         [&] {
             return STM::I().PopupPauseHasMain(opener, parent(), "t", "x", "CallBack", "a", "CallBack", "b",
                                               ScriptPopupPause::POPUP_TYPE::EXIT);
         }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        SceneObject* popup = make();
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_EQ(popup->parent(), parentObject);
        // The popup is a child of this object and also copies its local position, one unit nearer
        // in z (5 becomes 4). The offset thus counts twice: in the space above the parent, x is 12
        // + 0.5 * 12 = 18.
        EXPECT_EQ(popup->transform().localPosition(), (engine::Vec3{12, -30, 4}));
        EXPECT_EQ(popup->transform().localScale(), (engine::Vec3{0.5f, 0.5f, 1}));
        // The parent's depth of 30 plus ten. Panels inside the popup are raised with it, or the
        // lists would be drawn behind its frame.
        EXPECT_EQ(popup->GetComponent<widgets::UIPanel>()->depth(), 40);
        // Lists inside keep drawing above the popup.
        for (auto* panel : popup->GetComponentsInChildren<widgets::UIPanel>(true)) EXPECT_GE(panel->depth(), 40);
        SceneObject::Destroy(popup);
    }
}

// The counterpart of the dialogs: these two copy the parent's scale but stay at its origin, and
// their depth does not depend on the parent's panel.
TEST_F(StmTest, TheCurtainAndTheOverlayKeepTheirOwnDepthAndPlace) {
    parentObject->transform().SetLocalPosition({12, -30, 5});
    parentObject->transform().SetLocalScale({0.5f, 0.5f, 1});
    // The list is filled before the loop starts, so both popups exist side by side while they are
    // checked.
    for (SceneObject* popup : {STM::I().PopupLoading(parent()), STM::I().PopupEyecatch(parent(), true, nullptr)}) {
        SCOPED_TRACE(popup->name());
        EXPECT_EQ(popup->parent(), parentObject);
        EXPECT_EQ(popup->transform().localPosition(), (engine::Vec3{0, 0, 0}));
        EXPECT_EQ(popup->transform().localScale(), (engine::Vec3{0.5f, 0.5f, 1}));
        EXPECT_GT(popup->GetComponent<widgets::UIPanel>()->depth(), 100);
    }
}

TEST_F(StmTest, AParentWithoutAPanelTakesTheDepthOfThePanelAboveIt) {
    SceneObject* bare = SceneObject::Create("Bare", parentObject);
    engine::LogCapture log;
    SceneObject* popup = STM::I().PopupOk(opener, &bare->transform(), "t", "x", "", "");
    ASSERT_TRUE(popup);
    // The panel above the bare object is at depth 10, so the popup gets 10 + 10 = 20. The missing
    // panel is logged but does not stop the dialog from opening.
    EXPECT_EQ(popup->GetComponent<widgets::UIPanel>()->depth(), 20);
    EXPECT_TRUE(log.Contains("has no panel"));
}

// --- curtain, loading, flying item ---

TEST_F(StmTest, TheCurtainCoversThenLoadsItsScene) {
    // With true the curtain covers the screen, and the string names the scene to load once it is
    // covered.
    SceneObject* curtain = STM::I().PopupEyecatch(parent(), true, "CiScene");
    auto* eyeCatch = curtain->GetComponent<ScriptPopupEyeCatch>();
    auto* animation = eyeCatch->m_sprite->GetComponent<AF_SPRITE_ANI>();
    EXPECT_FALSE(eyeCatch->m_frame_back->activeSelf());
    driver.Frames(5);
    // The scene must not change while the screen is still partly visible, so the load may not
    // start together with the animation.
    EXPECT_NE(engine::Scenes::ActiveScene(), "CiScene");
    // Half-way through covering.
    EXPECT_EQ(animation->GetAnimationID(), ScriptPopupEyeCatch::kOut);
    EXPECT_GT(animation->GetTime(), 0);
    EXPECT_FALSE(animation->m_isPause);
    EXPECT_TRUE(driver.Until([] { return engine::Scenes::ActiveScene() == "CiScene"; }, 60));
}

TEST_F(StmTest, TheUncoveringCurtainRunsItsActionOnceAndGoes) {
    int runs = 0;
    // With false the curtain uncovers the screen, and the last argument is an action instead of a
    // scene name.
    engine::Ref<SceneObject> curtain = STM::I().PopupEyecatch(parent(), false, [&runs] { ++runs; });
    auto* eyeCatch = curtain->GetComponent<ScriptPopupEyeCatch>();
    EXPECT_TRUE(eyeCatch->m_frame_back->activeSelf());
    // It starts fully opaque with its back frame on, so that the new scene does not flash up
    // before the uncovering begins.
    EXPECT_FLOAT_EQ(curtain->GetComponent<widgets::UIPanel>()->alpha(), 1);
    EXPECT_TRUE(UntilGone(curtain));
    // Extra frames after the curtain has gone, in which a second run of the action would still be
    // counted.
    driver.Frames(3);
    EXPECT_EQ(runs, 1);
}

TEST_F(StmTest, TheLoadingOverlaySwallowsTouches) {
    engine::Ref<SceneObject> dialog = STM::I().PopupOk(opener, parent(), "t", "x", "CallBack", "ok_a");
    ASSERT_TRUE(UntilReady(dialog.get()));
    // Opened over a dialog that is ready, so the tap below would press OK if the overlay let it
    // through.
    SceneObject* overlay = STM::I().PopupLoading(parent());
    Tap({0, -114});
    driver.Frames(30);
    EXPECT_TRUE(opener->results.empty());
    SceneObject::Destroy(overlay);
    driver.Frame();
    Tap({0, -114});
    // The same tap counts once the overlay has gone. The result is there straight after it,
    // without waiting for the closing fade.
    EXPECT_EQ(opener->results, std::vector<std::string>{"ok_a"});
}

TEST_F(StmTest, AFlyingItemTakesItsIconFromTheItemTableFliesAndEnds) {
    // The third column names the atlas and the fourth the sprite. The last row is a known item
    // whose atlas does not exist.
    WriteTable("item", Csv({{"gold", "0", "Common", "icon_gold", "골드"},
                            {"gem", "1", "Common", "icon_gem", "별"},
                            {"heart", "2", "Common", "icon_heart", "하트"},
                            {"1001", "3", "Missing", "icon_x", "없는 아틀라스"}}));
    // Two cases fall back to icon_star: 777 has no row in the table, and 1001 has one but its
    // atlas cannot be found.
    struct Case {
        const char* id;
        const char* sprite;
    } cases[] = {{"gem", "icon_gem"}, {"heart", "icon_heart"}, {"777", "icon_star"}, {"1001", "icon_star"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        int ended = 0;
        auto* sender = parentObject->GetComponent<widgets::UIPanel>();
        // The callback holds a reference to the counter of this round, so the round must not end
        // before the item has gone.
        engine::Ref<SceneObject> item =
            STM::I().FlyItem(sender, {500, 300, 0}, {100, 300, 0}, c.id, widgets::EventDelegate([&ended] { ++ended; }));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->parent(), parentObject);
        auto* fly = item->GetComponent<ScriptFlyItem>();
        EXPECT_EQ(fly->m_BtnEnd->GetComponent<widgets::UISprite>()->spriteName(), c.sprite);
        // The first step, once more than 0.02 s have gone by, closes a fortieth of the way.
        driver.Frame();
        // One frame does not yet exceed the 0.02 s step, so the item is still at its start.
        EXPECT_EQ(item->transform().position().x, 500);
        driver.Frame();
        // The distance is 500 - 100 = 400 and a fortieth of it is 10, which puts x at 490 after
        // the first step.
        EXPECT_NEAR(item->transform().position().x, 490, 0.01);
        EXPECT_TRUE(UntilGone(item));
        EXPECT_EQ(ended, 1);
    }
}

// --- toasts and pushes ---

TEST_F(StmTest, ToastsAreLoggedAndShownOnPhonesOnly) {
    engine::LogCapture log;
    STM::I().ShowToast("저장 완료", "알림");
    EXPECT_TRUE(log.Contains("SHOW TOAST : 저장 완료 - 알림"));
    ASSERT_EQ(plugins::NativeServices::toasts().size(), 1u);
    EXPECT_EQ(plugins::NativeServices::toasts()[0].text, "저장 완료");
    EXPECT_FALSE(plugins::NativeServices::toasts()[0].isLong);
    // In the editor the toast is not passed to the native service. The platform is set back to
    // Android before the count, which must still be 1.
    engine::Device::SetPlatform(engine::RuntimePlatform::LinuxEditor);
    STM::I().ShowToast("편집기", "");
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(plugins::NativeServices::toasts().size(), 1u);
}

TEST_F(StmTest, LocalPushesGoToTheNotificationService) {
    std::vector<std::string> calls;
    // The links are plain function slots, so the test puts in its own and notes the arguments. One
    // shared list for both slots also fixes the order of the calls.
    CoreLinks::I().localPush = [&](const std::string& id, const std::string& title, const std::string& msg, int sec) {
        calls.push_back(id + "|" + title + "|" + msg + "|" + std::to_string(sec));
    };
    CoreLinks::I().localPushCancelAll = [&] { calls.push_back("cancel all"); };
    STM::I().Local_PUSH("heart", "하트", "하트가 가득 찼습니다", 600);
    STM::I().Local_PUSH_CancelAll();
    EXPECT_EQ(calls, (std::vector<std::string>{"heart|하트|하트가 가득 찼습니다|600", "cancel all"}));
}

// --- small utilities ---

TEST_F(StmTest, HtmlTagsAndRunsOfLineBreaksAreReplaced) {
    // Two, three or more \r\n in a row shrink to one, while a run of bare \n is kept. A "<" that
    // opens no tag stays in the text.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<p>공지</p>", "공지"},
        {"a<br/>b", "a\nb"},
        {"1\r\n\r\n\r\n\r\n2", "1\r\n2"},
        {"1\r\n\r\n\r\n2\r\n\r\n3", "1\r\n2\r\n3"},
        {"1\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n2", "1\r\n2"},
        {"1\n\n2", "1\n\n2"},
        {"a&nbsp;b < c", "a b < c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The second argument is what a tag is replaced with: a line break for the case with
        // <br/>, nothing for the others.
        EXPECT_EQ(STM::ReplaceHtmlTag(c.in, std::string(c.in).find("<br/>") != std::string::npos ? "\n" : ""), c.out);
    }
}

TEST_F(StmTest, ResourceTextsAreReadThroughWebRequests) {
    const std::string file = driver.tempDir() + "/notice.txt";
    std::ofstream(file, std::ios::binary) << "공지 사항";
    EXPECT_EQ(STM::I().GetResource_String("file://" + file), "공지 사항");
    engine::LogCapture log;
    // A resource that cannot be read gives an empty text and a log entry, so callers need not
    // handle a failure of their own.
    EXPECT_EQ(STM::I().GetResource_String("file://" + file + ".missing"), "");
    EXPECT_TRUE(log.Contains("GetResource_String"));
}

// --- the image cache ---

using testing_support::ImageServer;

std::string PngOf(int w, int h) {
    // Four bytes per pixel, all of the value 200: 12 by 8 gives 384 bytes. The tests recognise an
    // image by its width, so the content does not matter.
    engine::Image image{w, h, std::vector<uint8_t>(size_t(w * h * 4), 200)};
    auto png = engine::EncodePng(image);
    return std::string(png.begin(), png.end());
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, which then fails to decode.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ImageCacheTest : public StmTest {
public:
    // The host owns the load tasks. It outlives the single loads, whereas the last test gives its
    // load to an owner that is destroyed.
    ImageCacheTest() { host = SceneObject::Create("Host")->AddComponent<Opener>(); }
    // Runs one load to its end; the texture's width, -1 for an empty result, -2 when it never called back.
    int Load(const std::string& url) {
        // Shared with the callback and not captured by reference, because after a timeout Load
        // returns while the callback may still come.
        auto calls = std::make_shared<int>(0);
        auto width = std::make_shared<int>(-2);
        host->StartTask(STM::I().Load_Texture(url, [calls, width](STM::Texture2DResult r) {
            ++*calls;
            *width = r.m_texture ? r.m_texture->width() : -1;
        }));
        // The transfer runs on the web worker in real time while the frames run on the virtual clock.
        driver.UntilReal([calls] { return *calls > 0; }, std::chrono::seconds(10));
        // A callback that came twice would show in these frames. No callback at all is not caught
        // by the count below but by the -2 that is returned.
        driver.Frames(2);
        EXPECT_LE(*calls, 1);
        return *width;
    }
    Opener* host = nullptr;
};

TEST_F(ImageCacheTest, TheFirstLoadDownloadsAndCachesTheSecondReadsTheFile) {
    ImageServer server(200, PngOf(12, 8));
    const std::string url = server.Url("/banner/game.png");
    const std::string path = STM::TextureCachePath(url);
    // Fixes the folder only: the file name is taken from the path itself, so its form is left open
    // here.
    EXPECT_EQ(path, driver.tempDir() + "/Banner/" + fs::path(path).filename().string());
    EXPECT_EQ(Load(url), 12);
    EXPECT_EQ(server.requests(), 1);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(Load(url), 12);
    // The server still counts a single request, so the second image came from the cache file.
    EXPECT_EQ(server.requests(), 1);
    // Nothing but the image is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
}

TEST_F(ImageCacheTest, ACacheFileThatDoesNotDecodeIsReplacedByAFreshDownload) {
    ImageServer server(200, PngOf(6, 6));
    const std::string url = server.Url("/banner/broken.png");
    const std::string path = STM::TextureCachePath(url);
    // An empty file, plain text, and a correct PNG signature with nothing usable after it. The
    // last one shows that looking at the first bytes is not enough.
    for (const char* content : {"", "not a picture", "\x89PNG\r\n\x1a\n cut short"}) {
        SCOPED_TRACE(content);
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        // The server is shared by the three rounds, so the requests are compared with the count
        // before the round.
        const int before = server.requests();
        EXPECT_EQ(Load(url), 6);
        EXPECT_EQ(server.requests(), before + 1);
        // The file was rewritten with the download.
        EXPECT_TRUE(engine::DecodeImage(FileBytes(path)));
    }
}

TEST_F(ImageCacheTest, FailedDownloadsStillCallBackAndCacheNothing) {
    // The two ways to fail: an error status, and a successful answer whose body is not an image.
    ImageServer missing(404, "not here");
    ImageServer notAnImage(200, "<html>moved</html>");
    for (const std::string& url : {missing.Url("/a.png"), notAnImage.Url("/b.png")}) {
        SCOPED_TRACE(url);
        // -1 and not -2: the callback came, with an empty result, so a caller that waits for it is
        // not left hanging.
        EXPECT_EQ(Load(url), -1);
        // A failed answer must not be stored, or the next load would begin with a useless file.
        EXPECT_FALSE(fs::exists(STM::TextureCachePath(url)));
    }
}

TEST_F(ImageCacheTest, OnlyHttpAndHttpsLinksAreFetched) {
    const std::string secret = driver.tempDir() + "/secret.png";
    // A picture that decodes, so the load would return 4 if the link were followed. The refusal
    // has to come from the scheme, not from the content.
    std::ofstream(secret, std::ios::binary) << PngOf(4, 4);
    for (const std::string& url : {"file://" + secret, std::string("ftp://127.0.0.1/a.png"), secret, std::string()}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Load(url), -1);
        EXPECT_FALSE(fs::exists(STM::TextureCachePath(url)));
    }
    EXPECT_EQ(Load("HTTP://127.0.0.1:1/closed.png"), -1);  // refused connection, but tried
}

TEST_F(ImageCacheTest, AStoppedLoadNeverCallsBack) {
    ImageServer server(200, PngOf(4, 4));
    server.Hold(true);  // the answer waits until the owner is gone
    bool called = false;
    SceneObject* owner = SceneObject::Create("Owner");
    // The task belongs to a component of this owner, so destroying the object is what stops the
    // load.
    owner->AddComponent<Opener>()->StartTask(
        STM::I().Load_Texture(server.Url("/late.png"), [&called](STM::Texture2DResult) { called = true; }));
    SceneObject::Destroy(owner);
    // Makes sure that the request really went out. If it had never started, a missing callback
    // would prove nothing.
    ASSERT_TRUE(driver.UntilReal([&server] { return server.requests() > 0; }));
    server.Hold(false);
    // A later load from the same server, answered after the first: once it has called back, the
    // first answer has long arrived.
    bool later = false;
    // Run by the host, which is still alive, to show that the server answers again and that
    // callbacks do arrive for a living owner.
    host->StartTask(STM::I().Load_Texture(server.Url("/later.png"), [&later](STM::Texture2DResult) { later = true; }));
    ASSERT_TRUE(driver.UntilReal([&later] { return later; }));
    driver.Frames(2);
    EXPECT_FALSE(called);
}

}  // namespace
