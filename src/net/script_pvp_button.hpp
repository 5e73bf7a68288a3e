#pragma once
// ScriptPVPbutton: the developer sample that drives a whole PVP exchange against the game
// server with a few buttons: list the rooms, enter the first, meet an opponent, exchange
// messages, data and emotion signs, report the end. Each step is shown in a one-button dialog;
// the match record is Net_ST's PVP_INFO. It registers itself as the PVP push receiver when it
// starts. The game has no PVP mode; the scene "PvpSample" is the only user. Main thread.
#include <string>

#include "engine/object.hpp"
#include "net/msg_event.hpp"
#include "widgets/events.hpp"

class ScriptPVPbutton : public engine::Component, public MSG_Event, public widgets::DelegateTarget {
public:
    static constexpr const char* kMessageCode = "ok_메세지전송";
    static constexpr const char* kDataCode = "ok_데이터전송";
    static constexpr int kEmotionBase = 40001;

    engine::Ref<engine::SceneObject> m_PopupParent;
    engine::Ref<engine::SceneObject> m_Ani_pvp;
    engine::Ref<engine::SceneObject> m_Text_Elo_me;
    engine::Ref<engine::SceneObject> m_Text_Elo_enemy;
    engine::Ref<engine::SceneObject> m_Text_Nick_enemy;
    engine::Ref<engine::SceneObject> m_Text_MoreInfo_enemy;
    engine::Ref<engine::SceneObject> m_Panel_Battle;
    engine::Ref<engine::SceneObject> m_Ani_Emotion;  // carries an AF_SPRITE_ANI

    ScriptPVPbutton();

    void Start() override;
    void Update() override;

    void Sample_PVP_TOGGLE();
    void Sample_SEND_MESSAGE();
    void Sample_SEND_DATA();
    void Sample_PVP_MESSAGE(const std::string& _msg);
    void Sample_PVP_DATA(const std::string& _data);
    // The pressed button's name is a label and the emotion number joined by ','.
    void Sample_PVP_EMOTION(engine::SceneObject* _sender);
    void Sample_PVP_WIN();
    void Sample_PVP_LOST();
    void Sample_PVP_DRAW();
    void Sample_PVP_CANCEL();
    void Sample_PVP_PARSE(MSG_paser& _msg);
    // The text dialogs' result: the code, '|' and the typed text.
    void CallBack(const std::string& _type);
    void Event(MSG_TYPE _msg_type, MSG_paser* _msg) override;

private:
    bool InBattle() const;
    // Sends kind + '|' + the text quoted as one field; refuses a text that could not be read back.
    void SendText(const char* kind, const std::string& text);
    void End(int result, const char* description);
    void OnMessage(MSG_paser& msg);
    void OnResult(MSG_paser& msg);
    // A dialog of the game's own texts.
    void Show(const std::string& title, const std::string& text);
    // A dialog whose text holds what the opponent wrote: shown as written, no markup, no
    // translation.
    void ShowPlain(const std::string& title, const std::string& text);
};
