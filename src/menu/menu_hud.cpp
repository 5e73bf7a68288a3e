/*
 * Polls Net_ST and STD for the wallet, the boxes and the play points, slides a notice label across
 * its strip, and shows the latest chat message. UpdateMoney compares values with those last drawn,
 * kept in fields that start at -1 so that a first value of 0 is drawn too. Chat runs on events
 * instead: Awake registers the widget with Net_ST, Event takes a nick and a text from the message,
 * and Add_Row replaces the label's text.
 */
#include "menu/menu_hud.hpp"

#include <algorithm>
#include <cmath>

#include "app/std.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_openers.hpp"
#include "ui/stm.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"

// A missing label leaves last alone, so a label set later is still drawn with the current value.
void ScriptwidgetMoney::Draw(widgets::UILabel* label, int& last, int value, const std::string& text) {
    if (!label || last == value) return;
    last = value;
    label->SetText(text);
}

float ScriptwidgetMoney::GaugeTime(int points) { return float(std::clamp(points, 0, 100)) / 100.f; }

// 125 gives {"2", "05"}; minutes are not split into hours, so 3600 gives {"60", "00"}.
std::pair<std::string, std::string> ScriptwidgetMoney::TimerText(int seconds) {
    char sec[8];
    std::snprintf(sec, sizeof sec, "%02d", seconds % 60);
    return {std::to_string(seconds / 60), sec};
}

void ScriptwidgetMoney::UpdateMoney() {
    Net_ST& net = Net_ST::I();
    const int gem = int(net.INVEN_GEM), gold = int(net.INVEN_GOLD), heart = int(net.INVEN_HEART);
    Draw(m_Label_Gem.get(), INVEN_GEM, gem, std::to_string(gem));
    Draw(m_Label_Gold.get(), INVEN_GOLD, gold, std::to_string(gold));

    if (m_Box2Ani_box && m_Box2Ani_per && m_Box2Ani_text) {
        const int p = STD::I().PLAYING_POINT();
        if (p != m_Box_Point) {
            m_Box_Point = p;
            m_Box2Ani_text->SetText(std::to_string(p) + "%");
            m_Box2Ani_box->SetAnimation(p >= 100 ? kReady : kPointFilling);
            const float length = m_Box2Ani_per->GetMaxTime();
            float t = GaugeTime(p);
            // Wraps the time into the animation's length; the check is needed because fmod by 0
            // gives NaN.
            if (length > 0) t = std::fmod(t, length);
            m_Box2Ani_per->SetTime(t);
        }
    }

    // The label reads "heart/max", so a change of the maximum alone must redraw it as well.
    if (m_Label_Heart && (heart != INVEN_HEART || net.INVEN_HEART_MAX != heartMax_)) {
        INVEN_HEART = heart;
        heartMax_ = net.INVEN_HEART_MAX;
        m_Label_Heart->SetText(std::to_string(heart) + "/" + std::to_string(net.INVEN_HEART_MAX));
    }
    if (m_Label_Heart_Min && m_Label_Heart_Sec) {
        const int s = net.INVEN_HEART_SEC();
        if (s != INVEN_HEART_SEC) {
            INVEN_HEART_SEC = s;
            auto [m, sec] = TimerText(s);
            m_Label_Heart_Min->SetText(m);
            m_Label_Heart_Sec->SetText(sec);
        }
    }
    const int heart2 = int(net.INVEN_HEART2);
    Draw(m_Label_Heart2.get(), INVEN_HEART2, heart2, std::to_string(heart2));
    if (m_Label_Heart2_Min && m_Label_Heart2_Sec) {
        const int s = net.INVEN_HEART2_SEC();
        if (s != INVEN_HEART2_SEC) {
            INVEN_HEART2_SEC = s;
            auto [m, sec] = TimerText(s);
            m_Label_Heart2_Min->SetText(m);
            m_Label_Heart2_Sec->SetText(sec);
        }
    }
    // Between empty and full both panels show: with a maximum of 3, a count of 1 satisfies both
    // conditions.
    if (m_num_panel) m_num_panel->SetActive(heart2 > 0);
    if (m_time_panel) m_time_panel->SetActive(heart2 != net.INVEN_HEART2_MAX);
    if (m_BoxAni) {
        if (auto* box = m_BoxAni->object().GetComponent<widgets::UIBoxCollider>()) box->SetEnabled(heart2 > 0);
        const int id = heart2 > 0 ? kReady : kTimedEmpty;
        if (m_BoxAni->GetAnimationID() != id) m_BoxAni->SetAnimation(id);
    }
}

void ScriptTop::Update() {
    if (!m_Scroll_label) return;
    engine::Transform& t = m_Scroll_label->transform();
    const engine::Vec3 p = t.localPosition();
    const float w = float(m_Scroll_label->width());
    if (p.x + w > 0) {
        // A fifth of a world unit a second, along the label's own axis.
        const float worldStep = engine::Time::deltaTime() / 5.f;
        // Dividing by the scale turns the world step into local units: at scale 0.002, 0.2 a
        // second becomes 100. A zero scale moves nothing instead of dividing by zero.
        const float scale = t.lossyScale().x;
        t.SetLocalPosition({p.x - (scale != 0 ? worldStep / scale : 0.f), p.y, p.z});
    } else {
        // Once x plus the label's width is no longer above 0, the label starts again at x = the
        // strip's width.
        t.SetLocalPosition({m_Scroll_back ? float(m_Scroll_back->width()) : 0.f, 0, 0});
    }
}

namespace {
// Others' words inside our coloured line: a zero-width space after every '[' keeps any tag in
// them from being read as markup, and shows the same.
std::string Unmarked(const std::string& s) {
    std::string out;
    // Going byte by byte works in UTF-8, where the byte of '[' never occurs inside a longer
    // character.
    for (char c : s) {
        out += c;
        if (c == '[') out += "\xE2\x80\x8B";
    }
    return out;
}
}  // namespace

void WidgetChat::Awake() {
    Net_ST::I().Regist_AlertWidget_CHAT(this);
    if (m_chat_text) m_chat_text->SetText("");
}

void WidgetChat::Event(MSG_TYPE type, MSG_paser* msg) {
    if (type != MSG_TYPE::CHAT_MSG || !msg) return;
    const std::string nick = msg->NextToken();
    const std::string text = msg->NextToken();
    if (!nick.empty() && !text.empty()) Add_Row(nick, text);
}

void WidgetChat::Add_Row(const std::string& nick, const std::string& text) {
    if (!m_chat_text) return;
    // Other players' words: the colour is ours, their markup is shown as typed.
    m_chat_text->SetText("[67C025]" + Unmarked(nick) + " : [-]" + Unmarked(text));
}

// Null comes back in four cases: no parent, a parent that already has a child while isMust is
// false, a template that is not valid (its path goes to ui::PopupLater), and an Instantiate that
// yields nothing.
engine::SceneObject* WidgetChat::Make_Popup(const engine::TemplateRef& popup, bool isMust) {
    if (!m_PopupParent) {
        engine::Log::Error("WidgetChat - Make_Popup 오류: m_PopupParent 값이 없음");
        return nullptr;
    }
    engine::Transform& parent = m_PopupParent->transform();
    if (!isMust && parent.childCount() > 0) {
        if (engine::Device::isDebugBuild())
            for (int i = 0; i < parent.childCount(); ++i)
                STM::I().ShowToast(std::to_string(i) + " : " + parent.GetChild(i)->object().name(), "");
        return nullptr;
    }
    if (!popup.valid()) {
        ui::PopupLater(this, &parent, popup.path);
        return nullptr;
    }
    engine::SceneObject* o = popup.Instantiate(m_PopupParent.get());
    if (!o) return nullptr;
    o->SetActive(true);
    o->transform().SetLocalScale(parent.localScale());
    ui::RunPopupOpener(popup.path, o, {this, "CallBack", "", m_PopupParent.get(), nullptr});
    return o;
}

void WidgetChat::Show_Chat() { Make_Popup(m_PopupChat, false); }
