#pragma once
// SceneGame: the controller of the developer scene "ServerValueSample", which exercises the
// player values and the wallet: it loads the nickname and the gems (the local copy offline),
// keeps the gem label current, and has buttons that add 10 gems, store a death stage and add 50
// points. The game's own screens never open it. Main thread.
#include <string>

#include "engine/object.hpp"
#include "net/msg_event.hpp"
#include "widgets/label.hpp"

class SceneGame : public engine::Component, public MSG_Event {
public:
    static constexpr const char* kGuideScene = "MainScene_guide";

    engine::Ref<engine::SceneObject> m_PopupParent;  // not read
    engine::Ref<widgets::UILabel> m_Label_Gem;
    int INVEN_GEM = -1;  // the count last written into the label; -1 until the first frame

    void Start() override;
    void Update() override { UpdateMoney(); }
    void OnDestroy() override;

    void AddGem_10();
    // _text carries the text input; only a decimal stage number is stored.
    void Send_Death_Stage(engine::SceneObject* _text);
    void AddPoint_50();
    void UpdateMoney();

    void CallBack(const std::string&) {}
    void Event(MSG_TYPE, MSG_paser*) override {}
};
