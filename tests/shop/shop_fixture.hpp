#pragma once
// The shop screens against the loopback server and its shop: G started, an account logged in,
// a UI root with a popup parent, headless so that screens can be captured.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "shop/pack_credit.hpp"
#include "shop/shop_templates.hpp"
#include "shop/store_fixture.hpp"
#include "support/loopback_shop.hpp"
#include "ui/popup_ok.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"
#include "support/capture.hpp"
#include "support/popup_stage.hpp"

namespace shop_test {

using engine::SceneObject;
using testing_support::LoopbackShop;
using json = nlohmann::json;

class ShopTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        AppTest::UseHeadlessDriver();
        Point(server->port());
        shopServer = std::make_unique<LoopbackShop>(*server);
        shop::PackCredit::Reset();
        STM::Reset();
        shop::RegisterTemplates();
    }
    void TearDown() override {
        shop::PackCredit::Reset();
        StoreTest::TearDown();
        shopServer.reset();
    }

    // G started for the publisher, logged in, the UI root made.
    void StartShop(int publisher = 3) {
        if (publisher != 3) Publisher(publisher);
        G::Init();
        LoggedIn();
        driver->Frames(3);
        SetLanguage("ko");
        const testing_support::PopupStage stage = testing_support::MakePopupStage();
        root = stage.root;
        parent = stage.parent;
    }
    // The wallet's stars on the server.
    void ServerGems(int gems) {
        server->WithValues(1, [&](std::map<std::string, std::string>& v) { v["gem"] = std::to_string(gems); });
    }
    int ServerValue(const std::string& key) {
        int out = -1;
        server->WithValues(1, [&](std::map<std::string, std::string>& v) {
            out = v[key].empty() ? 0 : std::stoi(v[key]);
        });
        return out;
    }

    template <class T>
    T* Open(const std::string& path) {
        SceneObject* o = engine::Templates::Instantiate(path, parent);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return nullptr;
        if (auto* panel = o->GetComponent<widgets::UIPanel>()) {
            const int delta = 20 - panel->depth();
            for (auto* p : o->GetComponentsInChildren<widgets::UIPanel>(true)) p->SetDepth(p->depth() + delta);
        }
        return o->GetComponent<T>();
    }

    // The texts of the dialogs open now (title / text), in creation order.
    std::vector<std::string> Dialogs() {
        std::vector<std::string> out;
        for (auto* d : SceneObject::FindObjectsOfType<ScriptPopupOk>()) {
            auto text = [](engine::Ref<SceneObject> o) {
                auto* l = o ? o->GetComponent<widgets::UILabel>() : nullptr;
                return l ? l->text() : std::string();
            };
            if (d->m_UI_SATATE == ScriptPopupOk::UI_STATE::CLOSE_ANI || d->m_UI_SATATE == ScriptPopupOk::UI_STATE::CLOSED)
                continue;
            out.push_back(text(d->m_titleLabel) + " / " + text(d->m_textLabel));
        }
        return out;
    }
    void CloseDialogs() {
        for (auto* d : SceneObject::FindObjectsOfType<ScriptPopupOk>()) SceneObject::Destroy(&d->object());
        driver->Frame();
    }
    // The lines the server got for a command, after the check field, with the command.
    std::vector<std::string> Lines(const std::string& command) const {
        std::vector<std::string> out;
        for (const auto& r : server->received(command)) out.push_back(command + "||" + r.rest);
        return out;
    }

    // Captures the screen as file (and copies it to VOLLEY_UI_CAPTURE_DIR when set).
    void Capture(const std::string& file) { testing_support::CaptureFrame(*driver, file); }
    void SetLanguage(const std::string& code) {
        CoreLinks::I().currentLanguage = [code] { return code; };
        STM::I().SetLang_X(-1);
    }

    std::unique_ptr<LoopbackShop> shopServer;
    SceneObject* root = nullptr;
    SceneObject* parent = nullptr;
};

}  // namespace shop_test
