#pragma once
// A test-made menu scene for the community popups: the server client logged in on the loopback
// server (with the community handlers and a nickname), a UI root with a camera and the popup
// parent, the shipped tables in a temporary assets folder (tests add their own talk tables
// there), and helpers to open a popup by its template path, press its buttons, read the dialog
// it shows and capture the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/g.hpp"
#include "app/std.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/resources.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "menu/community_templates.hpp"
#include "net/net_fixture.hpp"
#include "support/loopback_community.hpp"
#include "support/temp_dir.hpp"
#include "ui/popup_base.hpp"
#include "ui/popup_ok.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/input.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"
#include "support/capture.hpp"
#include "support/popup_stage.hpp"

namespace community_test {

using engine::SceneObject;
using testing_support::LoopbackCommunity;
using testing_support::LoopbackServer;
using Response = LoopbackServer::Response;
using Request = LoopbackServer::Request;

// Any component with a method taking one text: the opener of a popup.
class Opener : public engine::Component, public widgets::DelegateTarget {
public:
    Opener() {
        RegisterMethod("CallBack",
                       [this](const std::vector<std::string>& p) { results.push_back(p.empty() ? "" : p[0]); });
    }
    std::vector<std::string> results;
};

struct DialogText {
    std::string title, text;
    bool operator==(const DialogText&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const DialogText& d) { return o << d.title << " / " << d.text; }

class CommunityTest : public net_test::NetStTest {
protected:
    static constexpr const char* kMyNick = "Hana";

    void SetUp() override {
        AppTest::SetUp();
        // Headless video, so that any test can take a capture (frames render only when asked).
        engine::EngineOptions options;
        options.video = engine::EngineOptions::Video::Headless;
        driver.reset();
        driver = std::make_unique<testing_support::FrameDriver>(options);
        server = std::make_unique<LoopbackServer>();
        Point(server->port());
        namespace fs = std::filesystem;
        assetsDir = testing_support::MakeTempDir();
        fs::copy(VOLLEY_ASSETS_DIR, assetsDir, fs::copy_options::recursive);
        engine::Paths::SetAssetsDir(assetsDir);
        mail = std::make_unique<testing_support::LoopbackMail>(*server);
        mail->InstallSendNick();
        community = std::make_unique<LoopbackCommunity>(*server, *mail);
        community->Install();
        STM::Reset();
        Net_ST::I().m_LANG = "ko";
        STM::I().SetLang_X(-1);
        menu::RegisterCommunityPopupTemplates();

        popupParent = testing_support::MakePopupStage().parent;
        opener = SceneObject::Create("Opener")->AddComponent<Opener>();
    }
    void TearDown() override {
        STM::Reset();
        NetStTest::TearDown();
        // After the server: its thread may still be running one of their handlers.
        community.reset();
        mail.reset();
        engine::Paths::SetAssetsDir("");
        testing_support::RemoveTree(assetsDir);
    }

    // Logged in as a player with a nickname; returns the account id.
    std::string LogIn(const std::string& nick = kMyNick) {
        LoggedIn();
        account = net().LOADTEXT("LOGIN_UID", "");
        server->UpdateAccount(account, [&](auto& a) { a.values["nick"] = nick; });
        STD::I().m_myNick = nick;
        return account;
    }
    // Another player with an account (and no connection).
    std::string AddPlayer(const std::string& id, const std::string& nick,
                          std::map<std::string, std::string> values = {}) {
        LoopbackServer::Account a;
        a.id = id;
        a.values = std::move(values);
        a.values["nick"] = nick;
        server->AddAccount(a);
        return id;
    }

    template <class T>
    T* Open(const std::string& name) {
        SceneObject* o = engine::Templates::Instantiate("Prefabs/Ui_Popup/" + name, popupParent);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return nullptr;
        // As the menu's popup opener does: the popup's panels move together above the parent.
        if (auto* own = o->GetComponent<widgets::UIPanel>()) {
            const int delta = 110 - own->depth();
            for (auto* panel : o->GetComponentsInChildren<widgets::UIPanel>(true)) panel->SetDepth(panel->depth() + delta);
        }
        return o->GetComponent<T>();
    }
    bool UntilReady(ui::FourStatePopup* p) {
        engine::Ref<ui::FourStatePopup> r(p);
        return Await([r] { return r && r->IsReadyTouch(); }, std::chrono::seconds(10));
    }
    static SceneObject* Find(engine::Component* c, const std::string& path) {
        engine::Transform* t = c->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? &t->object() : nullptr;
    }
    static void Press(engine::Component* c, const std::string& path) {
        SceneObject* o = Find(c, path);
        if (auto* b = o ? o->GetComponent<widgets::UIButton>() : nullptr) b->OnClick();
    }
    static void Type(engine::Component* c, const std::string& path, const std::string& text) {
        SceneObject* o = Find(c, path);
        if (auto* input = o ? o->GetComponent<widgets::UIInput>() : nullptr) input->SetValue(text);
    }
    static std::string LabelText(SceneObject* o) {
        auto* l = o ? o->GetComponent<widgets::UILabel>() : nullptr;
        return l ? l->text() : std::string("<no label>");
    }

    // The OK dialogs open now, oldest first.
    static std::vector<ScriptPopupOk*> Dialogs() {
        std::vector<ScriptPopupOk*> out;
        for (auto* d : SceneObject::FindObjectsOfType<ScriptPopupOk>())
            if (!d->object().isDestroying() && d->m_UI_SATATE != ui::FourStatePopup::UI_STATE::CLOSE_ANI) out.push_back(d);
        return out;
    }
    static DialogText Text(ScriptPopupOk* d) { return {LabelText(d->m_titleLabel.get()), LabelText(d->m_textLabel.get())}; }
    // Frames until a dialog is open; its texts (empty when none came).
    DialogText AwaitDialog(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        if (!Await([] { return !Dialogs().empty(); }, limit)) return {};
        return Text(Dialogs().back());
    }
    // Closes every open dialog with its OK button.
    void DismissDialogs() {
        for (auto* d : Dialogs()) {
            engine::Ref<ScriptPopupOk> r(d);
            Await([r] { return !r || r->IsReadyTouch(); }, std::chrono::seconds(5));
            if (r && r->m_BtnOk)
                if (auto* b = r->m_BtnOk->GetComponent<widgets::UIButton>()) b->OnClick();
        }
        driver->Frames(2);
    }

    // The screen as a PNG named <Template>_<lang>.png, kept in VOLLEY_UI_CAPTURE_DIR when set.
    void Capture(const std::string& file) { testing_support::CaptureFrame(*driver, file); }
    void SetLanguage(const std::string& code) {
        Net_ST::I().m_LANG = code;
        STM::I().SetLang_X(-1);
    }
    void WriteTable(const std::string& name, const std::string& text) {
        std::ofstream(assetsDir + "/StreamingAssets/table/" + name + ".u8csv", std::ios::binary) << text;
    }

    std::unique_ptr<testing_support::LoopbackMail> mail;
    std::unique_ptr<LoopbackCommunity> community;
    std::string assetsDir;
    std::string account;
    SceneObject* popupParent = nullptr;
    Opener* opener = nullptr;
};

}  // namespace community_test
