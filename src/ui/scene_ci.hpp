#pragma once
// SceneCi: the controller of the first scene, "CiScene". It plays the logo, connects, compares
// the client version with the server's, makes sure a guest account exists and is logged in, asks
// for the terms where they must be accepted, schedules the weekly pushes once and loads
// "MainScene". Fatal server errors and refused terms in the menu come back here.
#include <string>

#include "engine/object.hpp"
#include "engine/task.hpp"
#include "engine/world.hpp"
#include "net/msg_event.hpp"
#include "widgets/events.hpp"

class AF_SPRITE_ANI;
namespace widgets {
class UILabel;
}

class SceneCi : public engine::Component, public widgets::DelegateTarget, public MSG_Event {
public:
    enum class UI_STATE { CREATED = 0, OPEN_ANI = 1, CALL_VER = 2, CHECK_POLICY = 3 };

    bool m_isEventSkip = false;
    engine::TemplateRef m_PopupPolicy{"Prefabs/Ui_Popup/PopupPolicy"};
    engine::Ref<engine::SceneObject> m_PopupParent;
    UI_STATE m_UI_SATATE = UI_STATE::CREATED;
    engine::Ref<widgets::UILabel> m_VerText;
    engine::Ref<AF_SPRITE_ANI> m_ani_ci;
    bool m_isPushed = false;

    SceneCi();

    void Event(MSG_TYPE type, MSG_paser* msg) override;
    void CallBack(const std::string& code);
    void Show_Policy();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The client's own version number on this platform.
    static int ClientVersion();
    // STD.m_tarkel_json from the shipped "Json/TarkelJson", when nothing has set it.
    static void LoadTarkelJson();

private:
    engine::Task CheckVer();
    void Goto_Next_Scene();
    engine::SceneObject* Make_Popup(const engine::TemplateRef& popup, bool isMust);
    void GoOffline();
    static bool IsAndroidOutsideKorean();
    bool updateAsked_ = false;  // the update popup is up or its store page was opened
};

// Registers "CiScene" (the logo scene).
void RegisterSceneCi();
