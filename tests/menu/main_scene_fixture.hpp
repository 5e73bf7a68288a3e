#pragma once
// The main scene from the logo against the loopback server, headless: the menu found by type,
// its ready state (the day's attendance calendar closed as a player would), the wire's commands
// in order, and captures in ko and en.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/std.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "game/game_services.hpp"
#include "menu/popup_attendance.hpp"
#include "menu/scene_main.hpp"
#include "net/net_fixture.hpp"
#include "scenes.hpp"
#include "services/popup_banner_big.hpp"
#include "support/capture.hpp"
#include "ui/scene_controller.hpp"
#include "ui/stm.hpp"

namespace net_test {

class MainSceneRoadTest : public NetStTest {
protected:
    using State = SceneMain::UI_STATE;
    void SetUp() override {
        setenv("LANGUAGE", "en", 1);
        NetStTest::SetUp();
        UseHeadlessDriver();
        GameServices::Reset();
        SceneController::ResetForTests();
        RegisterScenes();
        server->SetPublicValue("ver_and", "1");
    }
    void TearDown() override {
        NetStTest::TearDown();
        unsetenv("LANGUAGE");
    }
    static SceneMain* Menu() { return engine::SceneObject::FindObjectOfType<SceneMain>(); }
    static bool MenuReady() {
        // A fresh day opens the attendance calendar in the start-up chain; the player closes it.
        if (auto* calendar = engine::SceneObject::FindObjectOfType<ScriptPopupAttendance>(); calendar && calendar->IsReadyTouch())
            calendar->Close();
        // An event banner left up (its list did not come) is closed the same way.
        if (auto* banner = engine::SceneObject::FindObjectOfType<ScriptPopupBannerBig>(); banner && banner->IsReadyTouch())
            banner->Close();
        SceneMain* m = Menu();
        return engine::Scenes::ActiveScene() == "MainScene" && m && m->m_UI_SATATE == State::READY_TOUCH &&
               m->m_PopupParent && m->m_PopupParent->transform().childCount() == 0;
    }
    static bool InGame() {
        SceneController* c = SceneController::GetInstance();
        return c && c->CurrentScene() == SceneController::SceneList::InGame;
    }
    size_t Index(const std::string& command, size_t nth = 0) const {
        const auto all = Commands();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == command && nth-- == 0) return i;
        return std::string::npos;
    }
    void Capture(const std::string& name) { testing_support::CaptureInLanguages(*driver, name); }
};

}  // namespace net_test
