#pragma once
// The ranking and mail popups against the loopback server, in a test-made scene: a UI root with
// a backdrop and a popup parent, an account logged in as "kim", the loopback's ranking and mail
// handlers, and captures of what the player sees in two languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/std.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "menu/menu_templates.hpp"
#include "net/net_fixture.hpp"
#include "support/loopback_mail.hpp"
#include "ui/localization_label_extension.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"
#include "menu/menu_layout.hpp"
#include "menu/popup_mail.hpp"
#include "support/capture.hpp"
#include "support/popup_stage.hpp"

namespace net_test {

using engine::SceneObject;
using testing_support::LoopbackMail;

class MenuPopupTest : public NetStTest {
protected:
    void SetUp() override {
        NetStTest::SetUp();
        UseHeadlessDriver();
        mail = std::make_unique<LoopbackMail>(*server);
        mail->Install();
        STM::I();
        menu::RegisterMenuPopupTemplates();
        parent = testing_support::MakePopupStage().parent;
        LoggedIn();
        account = server->Accounts().at(0).id;
        server->UpdateAccount(account, [](auto& a) { a.values["nick"] = "kim"; });
        STD::I().m_myNick = "kim";
    }
    void TearDown() override {
        NetStTest::TearDown();
        // After the server: its thread may still be running one of their handlers.
        mail.reset();
    }
    template <class T>
    T* Open(const char* path) {
        SceneObject* o = engine::Templates::Instantiate(path, parent);
        menu::SetPopupDepth(o, 100);
        return o->GetComponent<T>();
    }
    static std::string LabelText(SceneObject* root, const std::string& path) {
        SceneObject* o = menu::layout::Find(root, path);
        auto* l = o ? o->GetComponent<widgets::UILabel>() : nullptr;
        return l ? l->text() : "<none>";
    }
    void Capture(const std::string& name) {
        testing_support::CaptureInLanguages(*driver, name, [] { BackToSourceTexts(); });
    }
    // A label translates only when its text changes, so a language switch leaves a live popup's
    // labels in the language they were last set in (and rows built after the switch in the new
    // one). For a capture in each language every translated label goes back to its source text,
    // which its localisation then translates anew.
    static void BackToSourceTexts() {
        STM& stm = STM::I();
        constexpr int kLanguages = 16;
        engine::World::Current().ForEachComponent([&](engine::Component& c) {
            auto* ext = dynamic_cast<LocalizationLabelExtension*>(&c);
            widgets::UILabel* label = ext ? ext->m_target.get() : nullptr;
            if (!label || label->text().empty()) return;
            for (int column = 0; column < kLanguages; ++column) {
                const int row = stm.Table_FindRow("lang", column, label->text());
                if (row < 0) continue;
                label->SetText(stm.Table_Text("lang", 0, row));
                ext->m_beforText.clear();
                return;
            }
        });
    }
    void ThreeKinds() {
        LoopbackMail::Mail gift;
        gift.senderId = "system";
        gift.senderNick = "GM";
        gift.title = "i:Welcome gift";
        gift.text = "Thanks for playing! [b]not bold[/b]";
        gift.attach = "gem:10,gold:500,gem:20,url:example.com/news";
        giftId = mail->AddMail(account, gift);
        LoopbackMail::Mail note;
        note.senderId = "100777";
        note.senderNick = "lee";
        note.title = "m:Hello";
        note.isNew = false;
        mail->AddMail(account, note);
        LoopbackMail::Mail visit;
        visit.senderId = "100778";
        visit.senderNick = "park";
        visit.title = "v:";
        mail->AddMail(account, visit);
    }
    int Markers(ScriptPopupMail* box) {
        int n = 0;
        for (auto& [name, row] : box->m_dicRow) {
            SceneObject* m = menu::layout::Find(row.get(), "Sprite_새메일");
            n += m && m->activeSelf();
        }
        return n;
    }

    std::unique_ptr<LoopbackMail> mail;
    SceneObject* parent = nullptr;
    std::string account, giftId;
};

}  // namespace net_test
