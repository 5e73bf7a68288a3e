/*
 * Drives a player-versus-player match from one shared record, the NetBattle held by Net_ST. The
 * Sample_ methods send requests, Event reads the answers and changes the record, and Update
 * derives the visible parts and labels from the record every frame. The usual path is room list,
 * room entry, match, messages, result, with STATE going from OFF to JOIN_ROOM to BATTLE and Init
 * called at the end. Messages are read field by field from a parser that moves forward, so the
 * order of the reads is the message format.
 */
#include "net/script_pvp_button.hpp"

#include <limits>
#include <optional>
#include <vector>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/localization_label_extension.hpp"
#include "ui/popup_ok.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"

using engine::SceneObject;
using PVP_STATE = NetBattle::PVP_STATE;

namespace {

constexpr const char* kWinDescription = "서버측에 남길 승리에 대한 자료";
constexpr const char* kLossDescription = "서버측에 남길 패배에 대한 자료";
constexpr const char* kEnemyDefault = "Enemy";
// The emotion number as sent; the animation id (number + 40001) must stay an int.
constexpr int kMaxEmotion = std::numeric_limits<int>::max() - ScriptPVPbutton::kEmotionBase;

NetBattle& Record() { return Net_ST::I().PVP_INFO(); }

// The next field, or none once the line has ended: a short message is never read past its end.
std::optional<std::string> Field(MSG_paser& p) {
    // Tested before each read, because NextToken moves the parser on and the position it leaves
    // decides whether another field may be read.
    if (p.seek_old == -1 || p.seek_old > int(p.Text.size())) return std::nullopt;
    return p.NextToken();
}
// Turns a missing field into an empty one, for callers that treat both alike. Where the difference
// matters, as in a match message, Field is called directly.
std::string FieldOrEmpty(MSG_paser& p) { return Field(p).value_or(""); }

// The translated pattern with {0} replaced.
std::string Fill(const std::string& pattern, const std::string& value) {
    // Translation comes first, because the pattern with its {0} is the key; with the value already
    // filled in, the lookup would get a different text for each room. Only the first {0} is
    // replaced, and a translation without one is returned as it is.
    std::string text = STM::I().Trans(pattern);
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void SetActive(SceneObject* o, bool active) {
    // Update calls this every frame, so an object already in the wanted state is left alone, and a
    // null reference is skipped.
    if (o && o->activeSelf() != active) o->SetActive(active);
}

void SetLabel(SceneObject* o, const std::string& text) {
    auto* label = o ? o->GetComponent<widgets::UILabel>() : nullptr;
    if (label && label->text() != text) label->SetText(text);
}

}  // namespace

ScriptPVPbutton::ScriptPVPbutton() {
    // The text popups are given the method name "CallBack" as a string, so the name registered
    // here must match the one passed to PopupText. A call without parameters arrives as empty
    // text, which CallBack ignores.
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPVPbutton::Start() {
    Net_ST::I().OFF_Set_Quick_Login();
    Net_ST::I().Regist_AlertForm_PVP(this);
    SetActive(m_Text_Elo_me.get(), false);
    SetActive(m_Text_Elo_enemy.get(), false);
}

void ScriptPVPbutton::Update() {
    const NetBattle& r = Record();
    // The parts follow STATE alone, so code that changes the match only has to set the record; the
    // screen catches up on the next Update.
    switch (r.STATE) {
        case PVP_STATE::OFF:
            SetActive(m_Ani_pvp.get(), false);
            SetActive(m_Text_Elo_me.get(), false);
            SetActive(m_Text_Elo_enemy.get(), false);
            SetActive(m_Panel_Battle.get(), false);
            break;
        case PVP_STATE::JOIN_ROOM:
            SetActive(m_Ani_pvp.get(), true);
            SetActive(m_Text_Elo_me.get(), true);
            SetActive(m_Text_Elo_enemy.get(), false);
            SetActive(m_Panel_Battle.get(), false);
            // Clears an emotion left from an earlier match. The BATTLE case does not touch it,
            // since Sample_PVP_PARSE shows it when one arrives and it must stay up.
            SetActive(m_Ani_Emotion.get(), false);
            break;
        case PVP_STATE::BATTLE:
            SetActive(m_Ani_pvp.get(), false);
            SetActive(m_Text_Elo_me.get(), true);
            SetActive(m_Text_Elo_enemy.get(), true);
            SetActive(m_Panel_Battle.get(), true);
            break;
    }
    SetLabel(m_Text_Elo_me.get(), r.m_ME_score);
    SetLabel(m_Text_Elo_enemy.get(), r.m_ENEMY_score);
    SetLabel(m_Text_Nick_enemy.get(), r.m_ENEMY_nick);
    SetLabel(m_Text_MoreInfo_enemy.get(), r.m_ENEMY_moreinfo);
}

bool ScriptPVPbutton::InBattle() const { return Record().STATE == PVP_STATE::BATTLE; }

void ScriptPVPbutton::Sample_PVP_TOGGLE() {
    NetBattle& r = Record();
    // Without a room this press only asks for the list. The PVP_ROOMS answer stores the first
    // room, and the next press can then enter it.
    if (!r.m_ROOM_id || r.m_ROOM_id->empty()) {
        Net_ST::I().Pvp_rooms(this);
        return;
    }
    switch (r.STATE) {
        case PVP_STATE::OFF: Net_ST::I().Pvp_in(this, *r.m_ROOM_id, Net_ST::I().m_FLAG, std::nullopt); break;
        case PVP_STATE::JOIN_ROOM: Net_ST::I().Pvp_out(this); break;
        case PVP_STATE::BATTLE: Sample_SEND_MESSAGE(); break;
    }
}

void ScriptPVPbutton::Sample_SEND_MESSAGE() {
    // Needs a running battle and a popup parent, whose transform is read on the next line.
    if (!InBattle() || !m_PopupParent) return;
    STM::I().PopupText(this, &m_PopupParent->transform(), "CallBack", kMessageCode, "게임메세지 전송", "",
                       "상대에게 보낼 메세지를 기입~♡", true);
}

void ScriptPVPbutton::Sample_SEND_DATA() {
    if (!InBattle() || !m_PopupParent) return;
    STM::I().PopupText(this, &m_PopupParent->transform(), "CallBack", kDataCode, "게임정보 전송", "",
                       "상대에게 보낼 정보를 기입~☆", true);
}

void ScriptPVPbutton::CallBack(const std::string& _type) {
    if (_type.empty()) return;
    // A reply is a code, a '|' and the typed text. For a code followed by "|hi|there", parts[1] is
    // "hi" and the rest is dropped; with no '|' the text is empty but still goes to the sender.
    const std::vector<std::string> parts = engine::Split(_type, '|');
    // Only the text up to a second '|' is sent.
    const std::string text = parts.size() > 1 ? parts[1] : std::string();
    if (parts[0] == kMessageCode)
        Sample_PVP_MESSAGE(text);
    else if (parts[0] == kDataCode)
        Sample_PVP_DATA(text);
}

void ScriptPVPbutton::SendText(const char* kind, const std::string& text) {
    // The check comes before the text is joined to its kind, so a refused text sends nothing at
    // all.
    if (!net::CanQuote(text)) {
        engine::Log::Warning("ScriptPVPbutton : a text that cannot be sent as one field was refused");
        return;
    }
    // The kind letter goes in front as its own field, "M" for a message and "D" for data;
    // Sample_PVP_PARSE on the receiving side branches on the same letters.
    Net_ST::I().Pvp_msg(this, std::string(kind) + "|" + Net_ST::CPC(text));
}

void ScriptPVPbutton::Sample_PVP_MESSAGE(const std::string& _msg) {
    if (InBattle()) SendText("M", _msg);
}

void ScriptPVPbutton::Sample_PVP_DATA(const std::string& _data) {
    if (InBattle()) SendText("D", _data);
}

void ScriptPVPbutton::Sample_PVP_EMOTION(SceneObject* _sender) {
    if (!InBattle() || !_sender) return;
    // The number comes from the name of the pressed object: one called "emotion,3" sends "E|3". A
    // name without exactly one comma sends nothing.
    const std::vector<std::string> parts = engine::Split(_sender->name(), ',');
    if (parts.size() != 2) return;
    Net_ST::I().Pvp_msg(this, "E|" + parts[1]);
}

void ScriptPVPbutton::End(int result, const char* description) {
    // The four result buttons all pass through here, so none of them reports a result outside a
    // battle. The record is not changed yet; that happens when the result message arrives in
    // OnResult.
    if (InBattle()) Net_ST::I().Pvp_end(this, PVP_RESULT(result), description);
}

void ScriptPVPbutton::Sample_PVP_WIN() { End(int(PVP_RESULT::win), kWinDescription); }
void ScriptPVPbutton::Sample_PVP_LOST() { End(int(PVP_RESULT::lost), kLossDescription); }
void ScriptPVPbutton::Sample_PVP_DRAW() { End(int(PVP_RESULT::draw), kLossDescription); }
void ScriptPVPbutton::Sample_PVP_CANCEL() { End(int(PVP_RESULT::cancel), kLossDescription); }

void ScriptPVPbutton::Sample_PVP_PARSE(MSG_paser& _msg) {
    // Text that arrives after the battle has ended is dropped before any field is read.
    if (!InBattle()) return;
    const std::string kind = FieldOrEmpty(_msg);
    if (kind == "E") {
        // The upper bound keeps the addition below from overflowing. With the base of 40001,
        // emotion 3 plays animation 40004.
        const std::optional<int> n = engine::ParseInt<int>(FieldOrEmpty(_msg), std::numeric_limits<int>::min() + 1,
                                                           kMaxEmotion);
        if (!n) {
            engine::Log::Warning("ScriptPVPbutton : an emotion that is not a number in range was ignored");
            return;
        }
        SceneObject* holder = m_Ani_Emotion.get();
        if (!holder) return;
        // The holder may still be hidden since the room was joined, so it is shown before its
        // animation is set.
        SetActive(holder, true);
        if (auto* ani = holder->GetComponent<AF_SPRITE_ANI>()) ani->SetAnimation(*n + kEmotionBase);
    } else if (kind == "M") {
        ShowPlain("적이 보낸 메세지", FieldOrEmpty(_msg));
    } else if (kind == "D") {
        ShowPlain("적이 보낸 데이터", FieldOrEmpty(_msg));
    }
}

void ScriptPVPbutton::Event(MSG_TYPE _msg_type, MSG_paser* _msg) {
    if (!_msg) return;
    NetBattle& r = Record();
    // Taken once for the popup texts below; with no room stored it is empty.
    const std::string room = r.m_ROOM_id.value_or("");
    switch (_msg_type) {
        case MSG_TYPE::PVP_ROOMS: {
            // Each case first reads the word that names the answer and stops if it differs, which
            // also moves the parser to the fields after it.
            if (FieldOrEmpty(*_msg) != "rooms") return;
            const std::string list = FieldOrEmpty(*_msg);
            // From "3,7,9" the first room is "3". Without a comma find returns npos and substr
            // takes the whole list; an empty list stores an empty id, which the toggle treats as
            // no room.
            const std::string first = list.substr(0, list.find(','));
            Show("PVP_ROOM", "[" + list + "]\n" + Fill("중에 [{0}]방 선택", first));
            r.m_ROOM_id = first;
            r.Init();
            return;
        }
        case MSG_TYPE::PVP_IN: {
            if (FieldOrEmpty(*_msg) != "in") return;
            const std::string result = FieldOrEmpty(*_msg);
            // Being in the room already counts as success: only the popup text differs, and both
            // answers go on to read the score and set JOIN_ROOM.
            if (result == "ok" || result == "already") {
                Show("PVP_IN", Fill(result == "ok" ? "{0} 방에 입장" : "이미 {0} 방에 입장중!", room));
                r.m_ME_score = FieldOrEmpty(*_msg);
                r.STATE = PVP_STATE::JOIN_ROOM;
            } else {
                Show("PVP_IN", Fill("{0} 입장 실패", room));
                r.Init();
            }
            return;
        }
        case MSG_TYPE::PVP_OUT:
            // The two reads take two successive fields, left to right: the first must be "out",
            // and only then is the second read and compared with "ok".
            if (FieldOrEmpty(*_msg) != "out" || FieldOrEmpty(*_msg) != "ok") return;
            Show("PVP_OUT", Fill("{0} 방에서 퇴장.", room));
            r.Init();
            return;
        case MSG_TYPE::PVP_MSG:
            if (FieldOrEmpty(*_msg) != "msg") return;
            OnMessage(*_msg);
            return;
        default:
            return;
    }
}

void ScriptPVPbutton::OnMessage(MSG_paser& msg) {
    const std::string what = FieldOrEmpty(msg);
    if (what == "text") return Sample_PVP_PARSE(msg);
    if (what == "result") return OnResult(msg);
    if (what != "match") return;
    std::optional<std::string> fields[4];
    // All four fields are read before the record is touched, so a short message cannot leave half
    // of a new opponent in it or start a battle. A field that is present but empty is accepted.
    for (auto& f : fields) f = Field(msg);
    for (const auto& f : fields) {
        if (!f) {
            engine::Log::Warning("ScriptPVPbutton : a match message short of fields was ignored");
            return;
        }
    }
    NetBattle& r = Record();
    r.m_ENEMY_id = *fields[0];
    r.m_ENEMY_score = *fields[1];
    r.m_ENEMY_nick = *fields[2];
    r.m_ENEMY_moreinfo = *fields[3];
    r.STATE = PVP_STATE::BATTLE;
}

void ScriptPVPbutton::OnResult(MSG_paser& msg) {
    NetBattle& r = Record();
    // Gives the score text below a name to show when the match message carried an empty nickname.
    if (r.m_ENEMY_nick.empty()) r.m_ENEMY_nick = kEnemyDefault;
    const std::string word = FieldOrEmpty(msg);
    if (word == "cancel") {
        Show("PVP 취소!!", "PVP 없던일로 하자... ㅍ_ㅍ ?!?" "?!!");
        r.Init();
        return;
    }
    std::string title, prefix;
    if (word == "win") {
        title = "PVP 승리!! ^-^";
        prefix = "me:";
    } else if (word == "lost") {
        title = "PVP 패배!! T^T";
        prefix = "me:";
    } else if (word == "draw") {
        title = "PVP 무승부!!";
        prefix = STM::I().Trans("PVP 비겼음... ㅍ_ㅍ") + " \n me: ";
    } else {
        // An unknown result word still resets the record, only without a popup.
        r.Init();
        return;
    }
    const std::optional<std::string> scores = Field(msg);
    const std::vector<std::string> now = scores ? engine::Split(*scores, ',') : std::vector<std::string>{};
    // The scores come as one field, own score first and the opponent's second. Fewer than two
    // parts would make now[0] or now[1] read past the end.
    if (now.size() < 2) {
        engine::Log::Warning("ScriptPVPbutton : a result without both new scores was ignored");
        return;
    }
    // With old scores 1000 and 1000, the field "1010,990" and no nickname, a win reads
    // "me:1000=>1010" and below it "Enemy:1000=>990". The text is put together before Init is
    // called on the record that supplies the old scores and the name.
    ShowPlain(STM::I().Trans(title), prefix + r.m_ME_score + "=>" + now[0] + "\n" + r.m_ENEMY_nick + ":" +
                                         r.m_ENEMY_score + "=>" + now[1]);
    r.Init();
}

void ScriptPVPbutton::Show(const std::string& title, const std::string& text) {
    // The object passes itself to the popup, and without a popup parent the notice is skipped
    // while the caller still updates the record.
    if (m_PopupParent) STM::I().PopupOk(this, &m_PopupParent->transform(), title, text, "", "");
}

void ScriptPVPbutton::ShowPlain(const std::string& title, const std::string& text) {
    if (!m_PopupParent) return;
    // For text that holds what the other player typed or is named. The popup is opened as usual,
    // then its text label is changed so that such text is neither read for markup nor replaced by
    // a translation.
    SceneObject* popup = STM::I().PopupOk(this, &m_PopupParent->transform(), title, text, "", "");
    auto* dialog = popup ? popup->GetComponent<ScriptPopupOk>() : nullptr;
    SceneObject* textObject = dialog ? dialog->m_textLabel.get() : nullptr;
    // The popup is already open here; if its label cannot be found, it simply keeps its normal
    // settings.
    if (!textObject) return;
    if (auto* label = textObject->GetComponent<widgets::UILabel>()) label->SetSupportEncoding(false);
    if (auto* translate = textObject->GetComponent<LocalizationLabelExtension>()) translate->SetEnabled(false);
}
