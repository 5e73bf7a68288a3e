/*
 * Plays a conversation row by row from a text table. InitTalking stores the table, start row and
 * report delegate, and CommonSetup picks the language column and lays out the first row; from then
 * on each tap goes to KeyTalk, which completes the line, closes, or calls MakeLayout for the next
 * row. MakeLayout only sets texts, targets and portrait lifetimes, while Update eases the name
 * plate and portraits towards them frame by frame. The typer runs its own task on the label, and
 * its IsTyping flag decides what a tap means. Closing goes through TalkClose, which also reports
 * to the opener.
 */
#include "menu/popup_talking.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "menu/community_layout.hpp"
#include "net/net_st.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using engine::Vec3;
using namespace widgets;

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx. A three-byte Hangul syllable
// therefore counts once, by its first byte.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte offsets of the characters of a UTF-8 text, plus its end.
std::vector<size_t> CharacterStarts(const std::string& s) {
    // For an 'a' followed by a three-byte character the result is 0, 1, 4. The character count is
    // the size minus one, and an empty text gives just 0, so indexing by a count from 0 to the
    // length is in range.
    std::vector<size_t> at;
    for (size_t i = 0; i < s.size(); ++i)
        if (!IsContinuation(s[i])) at.push_back(i);
    at.push_back(s.size());
    return at;
}

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which the bytes of Korean or
    // Japanese text can be where char is signed.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---------------------------------------------------------------- typewriter

void ScriptPopupTalking_Typer::Awake() { m_textComp = GetComponent<UILabel>(); }

void ScriptPopupTalking_Typer::Update() {
    if (m_sprte_pressAny) m_sprte_pressAny->object().SetActive(!m_isTyping);
}

int ScriptPopupTalking_Typer::Length() const { return int(CharacterStarts(m_msg).size()) - 1; }

void ScriptPopupTalking_Typer::Show(int characters) {
    if (!m_textComp) return;
    const std::vector<size_t> at = CharacterStarts(m_msg);
    // Zero gives an empty text, and the full count lands on the end offset, which gives the whole
    // text.
    const int n = std::clamp(characters, 0, int(at.size()) - 1);
    m_textComp->SetText(m_msg.substr(0, at[size_t(n)]));
}

void ScriptPopupTalking_Typer::Restart() {
    // One typing task at a time.
    if (typing_) StopTask(typing_);
    // m_typerPos is left alone here: SetText zeroes it to type from the start, while AddText keeps
    // it so that typing goes on from the text already shown.
    typing_ = StartTask(TypeIn());
}

void ScriptPopupTalking_Typer::SetText(const std::string& text) {
    m_puttGap = 0;
    m_typerPos = 0;
    if (m_textComp) m_textComp->SetText("");
    m_msg = text;
    Restart();
}

void ScriptPopupTalking_Typer::AddText(const std::string& text) {
    m_msg += text + "\r\n";
    Restart();
}

// A running typing task is not stopped; it finds the empty text and ends by itself within its next
// steps.
void ScriptPopupTalking_Typer::ClearText() {
    m_typerPos = 0;
    m_msg.clear();
    if (m_textComp) m_textComp->SetText("");
}

void ScriptPopupTalking_Typer::SetEndTypeing() {
    // The task must stop before the full text is set, or its next step would cut the line again. A
    // stopped task does not reach its own reset of m_isTyping, so that is done below.
    if (typing_) StopTask(typing_);
    typing_ = 0;
    m_typerPos = Length();
    if (m_textComp) m_textComp->SetText(m_msg);
    m_isTyping = false;
}

// Moves m_typerPos past a tag that has just begun; the returned text is empty on every path. For
// "[ff0000]Hi" at position 1, the ']' is at byte 7, eight characters start at or before it, and
// the position becomes 8, so the next Show reveals the whole tag in one step.
std::string ScriptPopupTalking_Typer::RichText_Wrapper() {
    const std::vector<size_t> at = CharacterStarts(m_msg);
    const int length = int(at.size()) - 1;
    // m_typerPos counts characters, so the newest one shown is at index m_typerPos - 1. The range
    // test comes first to keep that index inside the text.
    if (m_typerPos < 1 || m_typerPos > length || m_msg[at[size_t(m_typerPos - 1)]] != '[') return {};
    // The tag shows whole; a '[' with no ']' after it is a plain character.
    const size_t close = m_msg.find(']', at[size_t(m_typerPos - 1)]);
    if (close == std::string::npos) return {};
    m_typerPos = int(std::upper_bound(at.begin(), at.end(), close) - at.begin());
    return {};
}

engine::Task ScriptPopupTalking_Typer::TypeIn() {
    // Set before the start delay, so that a tap during the delay completes the line instead of
    // moving to the next row.
    m_isTyping = true;
    co_await engine::WaitRealtime(m_startDelay);
    for (;;) {
        // The length is taken anew on each step because AddText and ClearText can change m_msg
        // meanwhile. From position 0, "Hi" shows nothing, "H", then "Hi", and the task ends at
        // position 3, after the full text has had its delay too.
        if (Length() < m_typerPos) {
            m_isTyping = false;
            co_return;
        }
        const std::string tail = RichText_Wrapper();
        Show(m_typerPos);
        if (m_putt)
            if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(m_putt);
        co_await engine::WaitRealtime(m_typeDelay);
        m_typerPos += 1;
    }
}

engine::Task ScriptPopupTalking_Typer::TypeOff() {
    // Runs down to 0 inclusive, so the last step leaves the label empty. Neither m_typerPos nor
    // m_isTyping changes.
    for (int n = Length(); n >= 0; --n) {
        Show(n);
        co_await engine::WaitRealtime(m_typeDelay);
    }
}

// ---------------------------------------------------------------- the popup

ScriptPopupTalking::ScriptPopupTalking() {
    RegisterMethod("KeyTalk", [this](const std::vector<std::string>&) { KeyTalk(); });
    // "Close" leads to TalkClose and not to the base Close, so a call by name also respects the
    // guard and reports to the opener.
    RegisterMethod("Close", [this](const std::vector<std::string>&) { TalkClose(); });
}

ScriptPopupTalking::STATE ScriptPopupTalking::State() const {
    switch (m_UI_SATATE) {
        case UI_STATE::CREATED: return STATE::CREATED;
        case UI_STATE::READY_TOUCH: return STATE::READY_TOUCH;
        case UI_STATE::CLOSE_ANI: return STATE::CLOSE_ANI;
        case UI_STATE::CLOSED: return STATE::CLOSED;
    }
    return STATE::CREATED;
}

void ScriptPopupTalking::Start() {
    FourStatePopup::Start();
    // With a typer the label is left alone, since InitTalking may already have started a line on
    // it.
    if (m_label_text && !m_Typer_text) m_label_text->SetText("");
    // The template portrait is never a speaker: it only lends its position to the portraits
    // MakeLayout creates.
    if (m_Portrait) m_Portrait->object().SetActive(false);
    StartTask(PROTECT_BUTTON());
}

// m_PROTECT_BUTTON is true from construction, so taps are refused even before this task starts;
// the task mainly ends the guard after kGuardSeconds of real time.
engine::Task ScriptPopupTalking::PROTECT_BUTTON() {
    if (m_SkipButton) m_SkipButton->SetActive(false);
    m_PROTECT_BUTTON = true;
    co_await engine::WaitRealtime(kGuardSeconds);
    if (m_SkipButton) m_SkipButton->SetActive(true);
    m_PROTECT_BUTTON = false;
}

void ScriptPopupTalking::InitTalking(const std::string& table, int startRow, engine::Component* opener,
                                     const std::string& method, const std::string& code) {
    // The delegate is set before CommonSetup because a bad start row closes the popup and reports
    // from inside that call.
    if (opener && !method.empty()) {
        m_Ok_return = code;
        // The delegate fetches the code through a reference that is tested first, and gives an
        // empty text if the popup is gone.
        engine::Ref<ScriptPopupTalking> self(this);
        m_eventBtn = ui::ResultDelegate(opener, method, [self] { return self ? self->m_Ok_return : ""; });
    }
    m_u8csv_fileName = table;
    m_findRow = startRow;
    CommonSetup();
}

// The opener is not used here; the ready function alone is the report.
void ScriptPopupTalking::InitTalking(const std::string& table, int startRow, engine::Component*,
                                     std::function<void()> ready) {
    if (ready) m_eventBtn = EventDelegate(std::move(ready));
    m_u8csv_fileName = table;
    m_findRow = startRow;
    CommonSetup();
}

void ScriptPopupTalking::CommonSetup() {
    // The resting pose must be recorded before MakeLayout displaces the plate, as Update eases
    // back to these values.
    if (m_panel_name) {
        m_panel_name_Angles = m_panel_name->transform().localRotation();
        m_panel_name_Pos = m_panel_name->transform().localPosition();
    }
    if (m_Portrait) m_Portrait_Top_Depth = m_Portrait->m_depthUIWidget;
    // The language code is compared in upper case, so "ko" and "KO" both pick the Korean column;
    // others than Korean and Japanese fall to the default column.
    const std::string lang = Upper(Net_ST::I().m_LANG);
    m_findLang = lang == "KO"   ? int(TABLE_TALK_1_X::MESSAGES_KO)
                 : lang == "JA" ? int(TABLE_TALK_1_X::MESSAGES_JA)
                                : int(TABLE_TALK_1_X::MESSAGES_DEFAULT);
    // A start row outside the table has nothing to say: closed at once, guard or not.
    if (m_findRow < 0 || m_findRow >= STM::I().Table_MaxRow(m_u8csv_fileName)) {
        // TalkClose refuses while guarded or outside READY_TOUCH, so both conditions are forced
        // here; the opener still gets its report.
        m_PROTECT_BUTTON = false;
        m_UI_SATATE = UI_STATE::READY_TOUCH;
        return TalkClose();
    }
    MakeLayout(false);
}

std::string ScriptPopupTalking::Cell(TABLE_TALK_1_X column) const {
    // An unreadable cell counts as empty, so one bad row does not break the conversation.
    try {
        return STM::I().Table_Text(m_u8csv_fileName, int(column), m_findRow);
    } catch (const std::exception&) {
        return {};
    }
}

int ScriptPopupTalking::IntCell(TABLE_TALK_1_X column) const {
    const std::string text = Cell(column);
    if (auto v = engine::ParseInt<int>(text)) return *v;
    engine::Log::Warning("ScriptPopupTalking : row " + std::to_string(m_findRow) + " column " +
                         std::to_string(int(column)) + " is not an integer: \"" + text + "\"; 0 is used");
    return 0;
}

void ScriptPopupTalking::EndConversation() {
    // Set before the attempt: if TalkClose refuses, the flag stays and the next accepted tap in
    // KeyTalk closes instead of reading on.
    endPending_ = true;
    TalkClose();
}

void ScriptPopupTalking::MakeLayout(bool next) {
    if (next) m_findRow += 1;
    // Past the table (or a start row beyond it): the conversation is over.
    if (m_findRow < 0 || m_findRow >= STM::I().Table_MaxRow(m_u8csv_fileName)) return EndConversation();
    const std::string speaker = Cell(TABLE_TALK_1_X::ACTOR_NAME);
    const std::string upper = Upper(speaker);
    if (upper == "#SOUND") return;
    if (upper == "#END") return EndConversation();

    m_NowName = speaker;
    // Only a change of speaker jolts the plate. From its built place (-180, -266) it jumps to
    // (-144, -26.6), and Update pulls it back.
    if (m_label_name && m_label_name->text() != speaker) {
        if (m_panel_name) {
            const Vec3 p = m_panel_name->transform().localPosition();
            m_panel_name->transform().SetLocalPosition({p.x * 0.8f, p.y * 0.1f, 0});
        }
        m_label_name->SetText(speaker);
    }
    if (m_Typer_text) {
        std::string line;
        try {
            line = STM::I().Table_Text(m_u8csv_fileName, m_findLang, m_findRow);
        } catch (const std::exception&) {
        }
        m_Typer_text->SetText(line);
    }

    // The names are copied first because erasing an entry while iterating over the map itself
    // would invalidate the iterator.
    std::vector<std::string> names;
    for (auto& [name, face] : m_PORTRAIT_LIST) names.push_back(name);
    for (const std::string& name : names) {
        FaceState& face = m_PORTRAIT_LIST[name];
        // VIEW_LIFE is the number of further rows a portrait stays. With 1 it survives the next
        // row at 0; on the row after it falls to -1 and is removed, or renewed from the current
        // row if its actor is speaking.
        face.VIEW_LIFE -= 1;
        if (face.VIEW_LIFE < 0) {
            if (name == m_NowName) {
                NewFace(face);
            } else {
                if (face.FACE) SceneObject::Destroy(&face.FACE->object());
                m_PORTRAIT_LIST.erase(name);
            }
        } else if (face.FACE) {
            // One step back per row keeps older portraits behind a fresh one, which NewFace puts
            // at depth 100.
            face.FACE->SetDepth(face.FACE->m_depthUIWidget - 1);
        }
    }
    // Done after the ageing loop, so a new portrait does not lose a row of life at once.
    if (!m_PORTRAIT_LIST.count(m_NowName) && m_PortraitParent) {
        FaceState face;
        SceneObject* o = SceneObject::Create("Portrait_" + m_NowName, m_PortraitParent.get());
        if (m_Portrait) o->transform().SetLocalPosition(m_Portrait->transform().localPosition());
        auto* ani = o->AddComponent<AF_SPRITE_ANI>();
        ani->m_isUIWidget = true;
        ani->SetUIWidget(true);
        face.FACE = ani;
        NewFace(face);
        const Vec3 p = o->transform().localPosition();
        // NewFace has just computed the target, so a new portrait appears in place; only a renewed
        // one with another target slides there.
        o->transform().SetLocalPosition({float(face.TARGET_X_PER), p.y, p.z});
        m_PORTRAIT_LIST[m_NowName] = face;
    }
}

void ScriptPopupTalking::NewFace(FaceState& face) {
    AF_SPRITE_ANI* ani = face.FACE.get();
    if (!ani) return;
    ani->SetSprite(Cell(TABLE_TALK_1_X::SPB_NAME));
    const std::string first = Cell(TABLE_TALK_1_X::EMOTION), then = Cell(TABLE_TALK_1_X::EMOTION_END);
    ani->m_isLoop = true;
    // Without an opening emotion the closing one loops directly; otherwise the opening one plays
    // and the closing one is queued to follow it.
    if (first.empty()) {
        ani->m_isNextAuto = false;
        ani->SetAnimation(then);
    } else {
        ani->m_isNextAuto = true;
        ani->SetAnimation(first);
        ani->SetNextAnimation(then);
    }
    ani->SetDepth(100);
    ani->object().SetActive(true);
    // Full white undoes the dimming Update applied while another actor spoke.
    ani->m_Color = engine::Color(1, 1, 1, 1);
    face.ACTOR_NAME = Cell(TABLE_TALK_1_X::ACTOR_NAME);
    face.VIEW_LIFE = IntCell(TABLE_TALK_1_X::VIEW);
    const int width = m_panel_text ? m_panel_text->width() : 0;
    // X_POS is a percentage of half the text panel's width: 50 on a 600 wide panel gives 150, and
    // -100 gives -300. The 64-bit product cannot overflow before the division.
    face.TARGET_X_PER = int((int64_t(IntCell(TABLE_TALK_1_X::X_POS)) * width) / 200);
    // Portraits left of the centre are mirrored.
    const float s = face.TARGET_X_PER < 0 ? -1.0f : 1.0f;
    ani->transform().SetLocalScale(Vec3(s, 1, 1) * m_PORTRAIT_ZOOM);
}

// The order of the tests matters: the guard first, then completing the line, then a pending end,
// and only then the next row.
void ScriptPopupTalking::KeyTalk() {
    if (m_PROTECT_BUTTON) return;
    if (m_Typer_text && m_Typer_text->IsTyping()) return m_Typer_text->SetEndTypeing();
    // The end was reached while closing was refused: this tap closes, never the next
    // conversation of the table.
    if (endPending_) return TalkClose();
    MakeLayout(true);
}

void ScriptPopupTalking::TalkClose() {
    if (m_PROTECT_BUTTON || !IsReadyTouch()) return;
    endPending_ = false;
    Close();
    // Reported after Close, so the opener's code runs when this popup is already closing.
    if (m_eventBtn.isValid()) m_eventBtn.Execute();
}

void ScriptPopupTalking::Update() {
    FourStatePopup::Update();
    const float dt = float(engine::Time::unscaledDeltaTime());
    if (m_panel_name) {
        engine::Transform& t = m_panel_name->transform();
        // Each frame covers a share of the remaining distance: at 60 frames per second dt * 15 is
        // a quarter, so the plate settles quickly without a fixed duration.
        t.SetLocalRotation(t.localRotation() + (m_panel_name_Angles - t.localRotation()) * dt * 15);
        t.SetLocalPosition(t.localPosition() + (m_panel_name_Pos - t.localPosition()) * dt * 15);
    }
    for (auto& [name, face] : m_PORTRAIT_LIST) {
        AF_SPRITE_ANI* ani = face.FACE.get();
        if (!ani) continue;
        engine::Transform& t = ani->transform();
        Vec3 p = t.localPosition();
        p.x += dt * (float(face.TARGET_X_PER) - p.x) * 7;
        t.SetLocalPosition(p);
        // The speaker slides too but keeps the colour and size from NewFace.
        if (name == m_NowName) continue;
        engine::Color& c = ani->m_Color;
        // The factor is dt alone, so dimming towards 0.6 is seven times slower than the slide.
        // Alpha is not touched.
        c.r += (0.6f - c.r) * dt;
        c.g += (0.6f - c.g) * dt;
        c.b += (0.6f - c.b) * dt;
        // The sign follows the current position, not the target, so the mirroring turns as a
        // portrait crosses the centre.
        const float s = p.x < 0 ? -1.0f : 1.0f;
        const Vec3 target = Vec3(s * 0.9f, 0.9f, 0.9f) * m_PORTRAIT_ZOOM;
        t.SetLocalScale(t.localScale() + (target - t.localScale()) * dt * 7);
    }
}

namespace menu {

std::shared_ptr<engine::AudioClip> MakeClickClip() {
    // 25 ms of a decaying 2 kHz tone, 16-bit mono.
    constexpr int kRate = 22050, kFrames = kRate / 40;
    std::vector<uint8_t> wav;
    // Numbers are copied in the machine's byte order, while WAV fields are little-endian, so this
    // relies on a little-endian platform.
    auto put = [&](const void* p, size_t n) { wav.insert(wav.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 551 frames make 1102 data bytes, so 1138 is
    // written for 1146 bytes in all.
    u32(36 + kFrames * 2);
    put("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    put("data", 4);
    u32(kFrames * 2);
    for (int i = 0; i < kFrames; ++i) {
        const double t = double(i) / kRate;
        // The amplitude starts from 9000 of 32767, and the decay reaches about 1 percent after 25
        // ms, so the clip ends without an audible cut.
        const auto v = int16_t(9000 * std::sin(2 * 3.14159265 * 2000 * t) * std::exp(-t * 180));
        u16(uint16_t(v));
    }
    return engine::AudioClip::FromBytes(wav, "talk_click");
}

namespace {

namespace ul = ui::layout;
constexpr int kTextWidth = 600, kTextHeight = 220;

SceneObject* BuildTalking(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ul::Root("PopupTalking", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupTalking>();
    popup->m_playTween = player;
    SceneObject* shadow = ul::Backdrop(root, popup);
    // A tap anywhere talks.
    ul::Bind(shadow, popup, "KeyTalk");
    shadow->GetComponent<ui::UIPopupButton>()->gate = nullptr;
    SceneObject* body = ul::Body(root);

    SceneObject* portraits = ul::Child(body, "Portraits", {0, -150});
    popup->m_PortraitParent = portraits;
    SceneObject* portrait = ul::Child(portraits, "Portrait");
    auto* ani = portrait->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(100);
    popup->m_Portrait = ani;

    SceneObject* textPanel = ul::Child(body, "PanelText", {0, -400});
    // Depths order the layers: portraits at 100 or less, the panel at 110, the line at 112, the
    // press mark at 113, the name plate at 114 and its text at 115.
    UISprite* panel = ul::Sprite(textPanel, "panel", kTextWidth, kTextHeight, 110, true);
    textPanel->AddComponent<UIBoxCollider>();
    // The panel has its own collider over the backdrop, so it needs its own KeyTalk handler.
    textPanel->AddComponent<UIButton>()->onClick.emplace_back(popup, "KeyTalk");
    popup->m_panel_text = panel;
    SceneObject* text = ul::Child(textPanel, "LabelText", {0, -10});
    auto* label = text->AddComponent<UILabel>();
    label->SetFontSize(30);
    label->SetAlignment(UILabel::Alignment::Left);
    label->SetOverflowMethod(UILabel::Overflow::ClampContent);
    label->SetDimensions(kTextWidth - 60, kTextHeight - 60);
    label->SetColor(ul::kTextColor);
    label->SetDepth(112);
    popup->m_label_text = label;
    auto* typer = text->AddComponent<ScriptPopupTalking_Typer>();
    typer->m_textComp = label;
    typer->m_putt = MakeClickClip();
    // The typer looks this up with GetComponent on each step, so it must sit on the same object.
    text->AddComponent<engine::AudioSource>();
    popup->m_Typer_text = typer;
    SceneObject* press = ul::Child(textPanel, "PressAny", {kTextWidth / 2 - 40, -kTextHeight / 2 + 30});
    auto* pressAni = press->AddComponent<AF_SPRITE_ANI>();
    pressAni->m_isUIWidget = true;
    pressAni->SetUIWidget(true);
    pressAni->SetDepth(113);
    pressAni->SetSprite("ui/press_any");
    typer->m_sprte_pressAny = pressAni;

    SceneObject* namePlate = ul::Child(body, "PanelName", {-kTextWidth / 2 + 120, -400 + kTextHeight / 2 + 24});
    popup->m_panel_name = ul::Sprite(namePlate, "panel_white", 220, 56, 114, true);
    popup->m_panel_name->SetColor(Color::FromHex(0x8A6A4AFF));
    popup->m_label_name = layout::PlainLabel(ul::Child(namePlate, "LabelName"), 28, Color::White(), 200, 44, 115);

    SceneObject* skip = ul::Button(body, "BtnSkip", "button_grey", "다음", {250, -560}, 160, 64, popup);
    skip->GetComponent<ui::UIPopupButton>()->gate = nullptr;
    // The button does the same as a tap: it completes the line or moves one row on, not to the
    // end.
    ul::Bind(skip, popup, "KeyTalk");
    popup->m_SkipButton = skip;
    return root;
}

}  // namespace

void RegisterPopupTalkingTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupTalking", BuildTalking); }

}  // namespace menu
