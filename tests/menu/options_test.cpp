// The options popup and its pickers against the loopback server: the switches, the flag shown,
// the support mail, the Facebook link with its answers and the account switch, the flag and
// language lists and what they store.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/platform_manager.hpp"
#include "app/settings.hpp"
#include "app/std.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "menu/menu_layout.hpp"
#include "menu/menu_templates.hpp"
#include "menu/popup_option.hpp"
#include "menu/popup_pickers.hpp"
#include "net/net_fixture.hpp"
#include "plugins/facebook_sdk.hpp"
#include "support/loopback_more_games.hpp"
#include "ui/popup_ok.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"
#include "support/capture.hpp"
#include "support/popup_stage.hpp"

namespace net_test {
namespace {

using engine::SceneObject;

// Restores an environment variable when the test ends.
struct EnvVar {
    std::string name;
    // Left empty when the variable was not set at all, which is different from set to an empty
    // text: the destructor then unsets it instead of leaving an empty value behind.
    std::optional<std::string> old;
    EnvVar(std::string n, const char* value) : name(std::move(n)) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may not survive a change to the environment.
        if (const char* v = std::getenv(name.c_str())) old = v;
        ::setenv(name.c_str(), value, 1);
    }
    ~EnvVar() { old ? (void)::setenv(name.c_str(), old->c_str(), 1) : (void)::unsetenv(name.c_str()); }
};

// Tests press buttons by calling the popups' methods directly, then check three places: the stored
// texts through net(), the scene objects, and what the loopback server received.
class OptionsTest : public NetStTest {
protected:
    void SetUp() override {
        NetStTest::SetUp();
        UseHeadlessDriver();
        // The handlers are built on *server, so the base SetUp has to run first.
        games = std::make_unique<testing_support::LoopbackMoreGames>(*server);
        games->Install();
        G::Init();
        STM::I();
        menu::RegisterMenuPopupTemplates();
        parent = testing_support::MakePopupStage().parent;
        // The opener records each link and reports success. It holds a pointer to this fixture, so
        // it must be removed before the fixture goes away.
        engine::Device::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // Removed first, so nothing during the rest of the teardown can call into the fixture
        // through the captured pointer.
        engine::Device::SetUrlOpener({});
        NetStTest::TearDown();
        // After the server: its thread may still be running one of their handlers.
        games.reset();
    }
    // Hangs the popup under the shared stage parent at depth 100 and hands back its T component.
    // The scene object stays owned by the scene; the tests that open several popups destroy the
    // earlier one themselves.
    template <class T>
    T* Open(const char* path) {
        SceneObject* o = engine::Templates::Instantiate(path, parent);
        menu::SetPopupDepth(o, 100);
        return o->GetComponent<T>();
    }
    // Searches only beneath the given object, so a dialog counts for a popup only if it was
    // created under it.
    template <class T>
    std::vector<T*> Dialogs(SceneObject* under) {
        return under->GetComponentsInChildren<T>();
    }
    static std::string Title(ui::QuestionPopup* p) {
        return p->m_titleLabel->GetComponent<widgets::UILabel>()->text();
    }
    void Capture(const std::string& name) { testing_support::CaptureInLanguages(*driver, name); }
    // Runs the link and waits for its end (a dialog, or the task giving up).
    template <class T>
    T* Link(ScriptPopupOption* option) {
        // The press only starts the link; the answer arrives while Await runs. The first T under
        // the popup is taken, so a T left there from an earlier link would be returned at once:
        // call this on a freshly opened popup. After 20 seconds without a dialog the result is
        // null, which callers must check.
        option->Button_Social();
        T* found = nullptr;
        Await([&] {
            auto list = Dialogs<T>(&option->object());
            if (!list.empty()) found = list.front();
            return found != nullptr;
        }, std::chrono::seconds(20));
        return found;
    }

    std::unique_ptr<testing_support::LoopbackMoreGames> games;
    SceneObject* parent = nullptr;
    std::vector<std::string> opened;
};

// Each row fixes a language and a platform and names the subject expected for them. The payment
// topic is expected on Android only, in both languages, and the German row shows that a language
// without its own text gets the English one.
TEST_F(OptionsTest, TheSupportMailEscapesEveryPartPerLanguageAndPlatform) {
    G::BuildSettings().LinkUrl_SUPPORT_MAIL = "help@maker.example";
    net().SAVETEXT("SOCIAL_TYPE", "facebook");
    net().SAVETEXT("SOCIAL_ID", "1234");
    using P = engine::RuntimePlatform;
    const struct {
        const char* locale;
        P platform;
        const char* subject;
        bool payment;
    } cases[] = {
        {"ko_KR.UTF-8", P::Android, "%EB%B2%84%EA%B7%B8%20%EB%A6%AC%ED%8F%AC%ED%8A%B8%20%2F%20", true},
        {"ko_KR.UTF-8", P::IPhonePlayer, "%EB%B2%84%EA%B7%B8%20", false},
        {"en_US.UTF-8", P::Android, "Bug%20report%20%2F%20Other%20inquiry", true},
        {"en_US.UTF-8", P::IPhonePlayer, "Bug%20report%20%2F%20Other%20inquiry", false},
        {"de_DE.UTF-8", P::LinuxEditor, "Bug%20report%20%2F%20Other%20inquiry", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(int(c.platform)));
        // Scoped to the loop body, so each row's locale is undone before the next row sets its
        // own.
        EnvVar language("LANGUAGE", c.locale);
        engine::Device::SetPlatform(c.platform);
        const std::string link = ScriptPopupOption::SupportMailLink();
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a prefix test. The @ of the address must appear as %40.
        EXPECT_EQ(link.rfind("mailto:help%40maker.example?subject=", 0), 0u) << link;
        EXPECT_NE(link.find(std::string("?subject=") + c.subject), std::string::npos) << link;
        // Form encoding would write a space as +, which a mail link does not turn back into a
        // space, so spaces must be %20.
        EXPECT_EQ(link.find('+'), std::string::npos);
        EXPECT_EQ(link.find(' '), std::string::npos);
        // No login id: the social account, "facebook - id".
        EXPECT_NE(link.find("facebook%20-%201234"), std::string::npos);
        const bool korean = c.locale[0] == 'k';
        const std::string payment = korean ? ScriptPopupOption::EscapeURL("결제 문제")
                                           : ScriptPopupOption::EscapeURL("Payment issue");
        // Comparing the two booleans checks both directions: the topic is there when expected and
        // absent otherwise.
        EXPECT_EQ(link.find(payment) != std::string::npos, c.payment);
        EXPECT_NE(link.find(ScriptPopupOption::EscapeURL(engine::Device::operatingSystem())), std::string::npos);
    }
    engine::Device::SetPlatform(P::Android);
    // With a login id stored, the link names it in place of the social account. The trailing %0A
    // is a line break, so the match proves that 777 is the whole id and not the start of a longer
    // one.
    net().SAVETEXT("LOGIN_UID", "777");
    EXPECT_NE(ScriptPopupOption::SupportMailLink().find("ID%20%3A%20777%0A"), std::string::npos);
}

TEST_F(OptionsTest, SwitchesFlipAndShowTheirStateAndThePushSwitchReschedulesEachTime) {
    struct Counter : engine::Component {
        int n = 0;
        void On() { ++n; }
    };
    auto* counter = SceneObject::Create("Counter")->AddComponent<Counter>();
    // Registered before the popup opens, so an event raised merely by opening it would also be
    // counted and break the total of two below.
    G::EventSystem().RegisterListener<OnPushStateChanged>(counter, &Counter::On);
    auto* option = Open<ScriptPopupOption>(ScriptPopupOption::kTemplate);
    driver->Frame();
    // The starting state is read, not assumed, and every later check is relative to it, so the
    // test holds whichever way the switch begins.
    const bool push = STD::I().OPTION_NOTI();
    auto shown = [](SceneObject* group) { return menu::layout::Find(group, "On")->activeSelf(); };
    EXPECT_EQ(shown(option->m_group_NOTI.get()), push);
    option->Button_NOTI();
    EXPECT_EQ(STD::I().OPTION_NOTI(), !push);
    EXPECT_EQ(shown(option->m_group_NOTI.get()), !push);
    EXPECT_EQ(menu::layout::Find(option->m_group_NOTI.get(), "Off")->activeSelf(), push);
    option->Button_NOTI();
    EXPECT_EQ(STD::I().OPTION_NOTI(), push);
    // Two presses bring the switch back to where it began, yet both must raise the event: it is
    // sent per press, not per net change.
    EXPECT_EQ(counter->n, 2);
    const bool music = STD::I().OPTION_BGM();
    option->Button_BGM();
    EXPECT_EQ(STD::I().OPTION_BGM(), !music);
    // The switch is also written to the store, as the word true or false.
    EXPECT_EQ(net().LOADTEXT("OPTION_BGM", ""), !music ? "true" : "false");
    EXPECT_EQ(shown(option->m_group_BGM.get()), !music);
}

TEST_F(OptionsTest, AChosenFlagShowsOnTheNextFrameAndTheVersionNamesBoth) {
    // The label joins two sources: 42 from the build settings and 41 from the server's version,
    // giving "Ver.42 (sv.41)".
    G::BuildSettings().ApkVersion_GOOGLE = 42;
    STD::I().m_server_app_ver = 41;
    auto* option = Open<ScriptPopupOption>(ScriptPopupOption::kTemplate);
    ASSERT_TRUE(driver->Until([&] { return option->IsReadyTouch(); }, 120));
    EXPECT_EQ(option->m_Label_version->text(), "Ver.42 (sv.41)");
    Capture("PopupOption");
    // Opened from the option popup, which stays alive, so the flag it shows can be checked after
    // the choice.
    auto* flags = option->Make_Popup(ScriptPopupFlag::kTemplate)->GetComponent<ScriptPopupFlag>();
    driver->Frame();
    SceneObject* kr = flags->RowOf("kr");
    ASSERT_TRUE(kr);
    ASSERT_TRUE(driver->Until([&] { return flags->IsReadyTouch(); }, 120));
    flags->ClickFlag(kr);
    EXPECT_EQ(net().LOADTEXT("SELECT_FLAG", ""), "kr");
    // The click writes the store straight away, but the option popup's sprite is checked only
    // after a frame has run.
    driver->Frame();
    EXPECT_EQ(option->m_Flag->spriteName(), "kr");
}

TEST_F(OptionsTest, TheFlagListPutsTheFixedThirteenFirstOnceAndStoresOnlyAtlasSprites) {
    // Of the four codes given, "us" and "none" already belong to the fixed thirteen and are not
    // repeated. The other two follow in the order given, "zz" before "aa", so the tail is not
    // sorted.
    EXPECT_EQ(ScriptPopupFlag::FlagCodes({"zz", "us", "none", "aa"}),
              (std::vector<std::string>{"none", "us", "in", "gb", "de", "fr", "kr", "br", "jp", "ca", "tw", "ru", "cn",
                                        "zz", "aa"}));
    auto* flags = Open<ScriptPopupFlag>(ScriptPopupFlag::kTemplate);
    ASSERT_TRUE(driver->Until([&] { return flags->IsReadyTouch(); }, 120));
    EXPECT_GT(flags->m_dic_ids.size(), 13u);
    EXPECT_EQ(flags->RowOf("none")->name(), "Item_none");
    Capture("PopupFlag");
    // A row whose id is no sprite of the atlas stores nothing.
    SceneObject* us = flags->RowOf("us");
    // A click looks up the id by its row in this map, so changing the entry makes an existing row
    // carry a bad id.
    flags->m_dic_ids[us] = "../Common";
    flags->ClickFlag(us);
    // The fallback "unset" comes back only if nothing was stored; an empty stored text would show
    // up as a difference.
    EXPECT_EQ(net().LOADTEXT("SELECT_FLAG", "unset"), "unset");
    // A refused click leaves the list open for another choice.
    EXPECT_TRUE(flags->IsReadyTouch());
}

TEST_F(OptionsTest, TheCurrentLanguageIsMarkedAndANoKeepsTheNewCodeWithoutARestart) {
    net().m_LANG = "pt";
    auto* langs = Open<ScriptPopupLanguage>(ScriptPopupLanguage::kTemplate);
    ASSERT_TRUE(driver->Until([&] { return langs->IsReadyTouch(); }, 120));
    EXPECT_EQ(langs->m_dic_ids.size(), 16u);
    EXPECT_EQ(ScriptPopupLanguage::CurrentLanguage(), "Português");
    // The mark is read from the red part of the row's colour. Comparing booleans for every row
    // proves that PT is marked and that no other row is. The ids are upper case while m_LANG is
    // lower case.
    for (const auto& [row, id] : langs->m_dic_ids) {
        const widgets::Color c = row->GetComponent<widgets::UISprite>()->color();
        EXPECT_EQ(c.r > 0.5f, id == "PT") << id;
    }
    Capture("PopupLanguage");
    langs->ClickLang(langs->RowOf("NO") ? langs->RowOf("NO") : langs->RowOf("DE"));
    EXPECT_EQ(net().LOADTEXT("SELECT_LANG", ""), "de");
    EXPECT_EQ(net().m_LANG, "de");
    auto dialogs = Dialogs<ScriptPopupOk>(&langs->object());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Title(dialogs[0]), "Deutsch");
    // Noted before the dialog is answered; the three frames after the answer give a scene change
    // time to show if one had been started.
    const std::string scene = engine::Scenes::ActiveScene();
    langs->CallBack("cancle_번역");
    driver->Frames(3);
    EXPECT_EQ(engine::Scenes::ActiveScene(), scene);
    // A code that matches no listed language gives no name at all, not a default one.
    net().m_LANG = "no";
    EXPECT_FALSE(ScriptPopupLanguage::CurrentLanguage());
}

// Adds a logged-in account to the option tests, since the link requests are made on its behalf.
class SocialLinkTest : public OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        LoggedIn();
        driver->Frames(3);  // the SDK starts
    }
    ScriptPopupOption* option = nullptr;
    ScriptPopupOption* Opened() {
        option = Open<ScriptPopupOption>(ScriptPopupOption::kTemplate);
        driver->Until([&] { return option->IsReadyTouch(); }, 120);
        return option;
    }
};

TEST_F(SocialLinkTest, TheServersAnswersToTheLink) {
    // With code 0 the payload decides between success and failure. A non-zero code such as 1010
    // raises no dialog, which the empty title marks, and the loop then waits for the log line
    // instead.
    const struct {
        const char* name;
        std::string payload;
        int code;
        const char* title;  // the dialog shown
        bool stored;
    } cases[] = {
        {"ok", "ok", 0, "연결 성공", true},
        {"not ok", "fail", 0, "연결 실패", false},
        {"other error", "", 1010, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row stores the id, so without this reset the later rows would find it and look
        // as if they had stored it too.
        net().SAVETEXT("SOCIAL_ID", "");
        games->SetLinkAnswer(c.payload, c.code);
        // Makes the count of one "li" request below hold for each row by itself.
        server->ClearReceived();
        engine::LogCapture log;
        auto* popup = Opened();
        if (*c.title) {
            ScriptPopupOk* dialog = Link<ScriptPopupOk>(popup);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(Title(dialog), c.title);
        } else {
            popup->Button_Social();
            ASSERT_TRUE(Await([&] { return log.Contains("네트워크 에러 Check_Social: SERVER_MSG_FAIL[li||facebook|"); }));
        }
        ASSERT_EQ(server->received("li").size(), 1u);
        EXPECT_EQ(server->received("li")[0].rest, "facebook|10000000000001");
        EXPECT_EQ(net().LOADTEXT("SOCIAL_ID", "") == "10000000000001", c.stored);
        // Every row works on a popup of its own, so Link cannot pick up the dialog of the row
        // before.
        SceneObject::Destroy(&popup->object());
        driver->Frame();
    }
}

TEST_F(SocialLinkTest, AnAccountLinkedElsewhereAsksAndSwitchesAfterUploadingThePendingValues) {
    // Code 1015 leads to a question, not a plain failure; the switch itself starts only when that
    // question is answered through CallBack.
    games->SetLinkAnswer("", 1015);
    auto* popup = Opened();
    auto* ask = Link<ScriptPopupOk>(popup);
    ASSERT_TRUE(ask);
    EXPECT_EQ(Title(ask), "알림");
    // A value still waiting for its upload goes to the account being left.
    net().SAVETEXT("PRIVATE_UP_LIST", "gem");
    // A pending upload takes two entries: the list names the key "gem", and the value sits under
    // PRIVATE_VALUE_ plus that key.
    net().SAVETEXT("PRIVATE_VALUE_gem", "345");
    // Taken before the switch, so the uploaded value can be looked up on the account that was
    // left.
    const std::string left = server->Accounts().at(0).id;
    server->ClearReceived();
    // The answer carries the service and the id after bars; both must match the signed-in session,
    // as the next test shows.
    popup->CallBack("ok_소셜로_재그인|facebook|10000000000001");
    ASSERT_TRUE(Await([&] { return !server->received("logout").empty(); }));
    const auto lines = Commands();
    // Finds the first command other than logout. If logout were the only one, this would be the
    // end iterator and the check below would fail; otherwise it must stand before the logout.
    const auto upload = std::find_if(lines.begin(), lines.end(), [](const std::string& c) { return c != "logout"; });
    EXPECT_TRUE(upload != lines.end() && upload < std::find(lines.begin(), lines.end(), "logout"));
    EXPECT_EQ(server->FindAccount(left)->values["gem"], "345");
    EXPECT_EQ(net().LOADTEXT("SOCIAL_TYPE", ""), "facebook");
    EXPECT_EQ(net().LOADTEXT("SOCIAL_ID", ""), "10000000000001");
    // The login id is emptied while the social pair is kept.
    EXPECT_EQ(net().LOADTEXT("LOGIN_UID", ""), "");
}

TEST_F(SocialLinkTest, ASwitchOrLinkOnAnIdThatIsNotTheSessionsIsRefused) {
    auto* popup = Opened();
    // The first call has the right service with a wrong id, the second the right id with a wrong
    // service. Each is refused with its own dialog, hence two, and no logout is sent.
    popup->CallBack("ok_소셜로_재그인|facebook|999");
    popup->CallBack("ok_소셜로_재그인|google|10000000000001");
    driver->Frames(5);
    EXPECT_TRUE(server->received("logout").empty());
    EXPECT_EQ(Dialogs<ScriptPopupOk>(&popup->object()).size(), 2u);
    EXPECT_EQ(net().LOADTEXT("SOCIAL_ID", ""), "");
    SceneObject::Destroy(&popup->object());
    driver->Frame();

    plugins::FacebookSdk::Script script;
    // An id that is not all digits is turned down on the client: the failure dialog appears and no
    // "li" request reaches the server.
    script.userId = "12ab";
    plugins::FacebookSdk::SetScript(script);
    // Drops any running session, so the next link signs in again and gets the id from the new
    // script.
    G::Platform().LogoutAuth(ServiceType::Facebook);
    auto* again = Opened();
    ScriptPopupOk* dialog = Link<ScriptPopupOk>(again);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Title(dialog), "연결 실패");
    EXPECT_TRUE(server->received("li").empty());
}

TEST_F(SocialLinkTest, ACancelledSignInAndATimedOutLinkEachSayTheyFailed) {
    plugins::FacebookSdk::Script cancel;
    // The sign-in ends before there is an id to send, so the failure is shown without any "li"
    // request.
    cancel.login = plugins::Outcome::Cancel;
    plugins::FacebookSdk::SetScript(cancel);
    auto* popup = Opened();
    ScriptPopupOk* dialog = Link<ScriptPopupOk>(popup);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Title(dialog), "연결 실패");
    EXPECT_TRUE(server->received("li").empty());
    SceneObject::Destroy(&popup->object());
    driver->Frame();

    // Back to the default script, so that this time the sign-in succeeds and the request really
    // goes out.
    plugins::FacebookSdk::SetScript({});
    // Takes the place of the "li" handler installed in SetUp. The request is accepted but never
    // answered, so only the client's own timeout can end the wait, which is why the limit below is
    // a generous 30 seconds.
    server->On("li", [](const LoopbackServer::Request&) { return Response::Silence(); });
    engine::LogCapture log;
    auto* timed = Opened();
    timed->Button_Social();
    ASSERT_TRUE(Await([&] { return log.Contains("네트워크 에러 Check_Social: SOCKET_TIMEOUT"); },
                      std::chrono::seconds(30)));
    EXPECT_FALSE(log.Contains("local-token"));
}

}  // namespace
}  // namespace net_test
