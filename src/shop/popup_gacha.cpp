/*
 * Runs a prize draw paid with points, in two popups. The first requests the prize list when it is
 * initialised, turns the weights of the answer into percentages and sends a draw once the points
 * are taken; while drawInFlight_ is set, a failure refunds them and an answer opens the second
 * popup and closes the first. The second shows a looping box, plays its opening on a touch and
 * then reveals the result text, with its state checked in Update. The builders at the end create
 * the objects and tie buttons to methods by name.
 */
#include "shop/popup_gacha.hpp"

#include <cstdio>

#include "app/std.hpp"
#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/strings.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "shop/shop_items.hpp"
#include "shop/shop_layout.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "ui/popup_openers.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;
using namespace shop;

namespace shop {
// A total of 0 gives "0.0%" instead of a division by zero. Rows are rounded on their own, so the
// column need not add up to 100: three equal weights show 33.3% each.
std::string ChanceText(int64_t weight, int64_t total) {
    const float c = total > 0 ? float(double(weight) / double(total)) * 100.f : 0.f;
    char out[32];
    std::snprintf(out, sizeof out, "%.1f%%", double(c));
    return out;
}
}  // namespace shop

namespace {
// The most prizes one list may hold; a larger count is a malformed reply.
constexpr int kMaxPrizes = 1000;
}  // namespace

ScriptPopupGacha::ScriptPopupGacha() {
    // The names registered here are the strings BuildGacha binds its buttons to; renaming one side
    // alone breaks the button.
    RegisterMethod("ShowTable", [this](const std::vector<std::string>&) { ShowTable(); });
    RegisterMethod("OpenGacha", [this](const std::vector<std::string>&) { OpenGacha(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupGacha::Init(const std::string& gacha_name, const std::string& gacha_type) {
    if (m_gacha_name) m_gacha_name->SetText(gacha_name);
    // The type is kept because OpenGacha sends it again with the draw.
    m_gacha_type = gacha_type;
    LoadGachaList(gacha_type);
}

void ScriptPopupGacha::LoadGachaList(const std::string& gacha_type) { Net_ST::I().Call_GachaInfo(this, gacha_type); }

void ScriptPopupGacha::Start() {
    FourStatePopup::Start();
    if (m_percent_panel) m_percent_panel->SetActive(false);
}

void ScriptPopupGacha::Update() {
    // Layout waits for the next update after rows were added or the panel was shown. The table is
    // placed first, since the scroll position depends on where the rows lie. A hidden panel is not
    // scrolled, which is why ShowTable raises the flag again.
    if (m_tableRepaint) {
        m_tableRepaint = false;
        if (m_item_table)
            if (auto* t = m_item_table->GetComponent<UITable>()) t->Reposition();
        if (m_item_panel && m_item_panel->activeInHierarchy())
            if (auto* v = m_item_panel->GetComponent<UIScrollView>()) v->ResetPosition();
    }
    FourStatePopup::Update();
}

void ScriptPopupGacha::Event(MSG_TYPE type, MSG_paser* parser) {
    const int t = int(type);
    // The draw failed on the way: its points come back.
    if (drawInFlight_ && (t >= 1000 || type == MSG_TYPE::CONNECT_BREAK || type == MSG_TYPE::SOCKET_TIMEOUT)) {
        // Clearing the flag first makes the refund happen once: a second error for the same draw
        // finds nothing in flight.
        drawInFlight_ = false;
        STD::I().SetPLAYING_POINT(STD::I().PLAYING_POINT() + kDrawPoints);
    }
    // Failure messages may come without a parser, so the refund stands above this test and the
    // parsing below it.
    if (!parser) return STM::I().Default_Event(this, &transform(), type, parser);
    if (type == MSG_TYPE::GACHA_MSG) return GachaParsing(*parser);
    if (type == MSG_TYPE::GACHA) {
        if (!drawInFlight_) return;  // a stale or doubled answer
        drawInFlight_ = false;
        const std::string result = parser->NextToken();
        engine::Log::Info(result);
        // The result is created under this popup's parent, not under the popup, so it survives the
        // Close() below.
        SceneObject* o = m_GachaDetail.Instantiate(object().parent());
        if (o) {
            if (auto* up = object().parent()) o->transform().SetLocalScale(up->transform().localScale());
            layout::Above(o, &object());
            if (auto* d = o->GetComponent<ScriptPopupGachaDetail>())
                d->Init((m_gacha_name ? m_gacha_name->text() : "") + " 뽑기 결과", result);
            o->SetActive(true);
        }
        Close();
        return;
    }
    STM::I().Default_Event(this, &transform(), type, parser);
    // Any other message that carries a parser also makes a freshly created popup touchable.
    if (m_UI_SATATE == UI_STATE::CREATED) m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ScriptPopupGacha::GachaParsing(MSG_paser& parser) {
    m_tableRepaint = true;
    engine::Log::Info("뽑기 리스트 겟.");
    // The reply is a count followed by two tokens per prize: its items as "id:amount" pieces
    // joined by commas, then its weight. A count outside 0..1000 is refused before anything is
    // read on its account.
    const auto n = engine::ParseInt<int>(parser.NextToken(), 0, kMaxPrizes);
    if (!n) {
        engine::Log::Error("GachaParsing : the prize count is not a number");
        return;
    }
    // Prizes are gathered in local lists and replace infoList only after the whole reply has been
    // read, so a malformed one leaves the previous list and the rows alone.
    std::vector<GachaListInfo> list;
    std::vector<int64_t> weights;
    for (int i = 0; i < *n; ++i) {
        GachaListInfo info;
        for (const std::string& piece : engine::Split(parser.NextToken(), ',')) {
            const size_t colon = piece.find(':');
            // Without a colon, find gives npos and substr takes the whole piece as the id; the
            // amount after the "x" then stays empty.
            const std::string id = piece.substr(0, colon);
            const int row = ItemRow(id);
            if (row < 0) {
                engine::Log::Warning("GachaParsing : no item " + id);
                // An unknown item drops just its own piece; the prize keeps its other items and
                // its weight.
                continue;
            }
            if (!info._ItemText.empty()) info._ItemText += ", ";
            info._ItemText += STM::I().Trans(ItemCell(4, row)) + " x" + (colon == std::string::npos ? "" : piece.substr(colon + 1));
        }
        info._Percent = parser.NextToken();
        // Weights are capped at INT32_MAX, so the sum of 1000 of them is far below the 64-bit
        // limit.
        const auto w = engine::ParseInt<int64_t>(info._Percent, 0, INT32_MAX);
        if (!w) {
            engine::Log::Error("GachaParsing : the weight of prize " + std::to_string(i + 1) + " is not a whole number");
            return;
        }
        weights.push_back(*w);
        list.push_back(std::move(info));
    }
    // The total has to be known before the first percentage, hence the second pass over the
    // prizes. Weights 30 and 70 become "30.0%" and "70.0%".
    int64_t total = 0;
    for (int64_t w : weights) total += w;
    infoList = std::move(list);
    for (size_t i = 0; i < infoList.size(); ++i) {
        // Until here _Percent holds the raw weight text; from now on it holds what the row shows.
        infoList[i]._Percent = ChanceText(weights[i], total);
        SceneObject* row = m_row_item.Instantiate(m_item_table.get());
        if (!row) {
            engine::Log::Error("GachaParsing : row " + std::to_string(i + 1) + " : no row template");
            return;
        }
        Design_Init(int(i) + 1, row, infoList[i]);
    }
    if (m_UI_SATATE == UI_STATE::CREATED) m_UI_SATATE = UI_STATE::READY_TOUCH;
}

SceneObject* ScriptPopupGacha::Design_Init(int number, SceneObject* row, const GachaListInfo& info) {
    // The child names must match the ones BuildRow gives its labels.
    layout::SetText(row, "Label_순번", std::to_string(number) + " .");
    layout::SetText(row, "Label_아이템", info._ItemText);
    layout::SetText(row, "Label_확률", info._Percent);
    if (m_item_table) row->transform().SetLocalScale(m_item_table->transform().localScale());
    row->SetActive(true);
    return row;
}

void ScriptPopupGacha::ShowTable() {
    // Hiding the button keeps the popup from climbing further, as each run of this method raises
    // it by 240.
    if (m_percent_button) m_percent_button->SetActive(false);
    if (m_percent_panel) m_percent_panel->SetActive(true);
    engine::Vec3 p = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y + 240, p.z});
    m_tableRepaint = true;
}

void ScriptPopupGacha::OpenGacha() {
    // One draw at a time: a second tap before the answer would take the points again.
    if (!IsReadyTouch() || drawInFlight_) return;
    STD& std_ = STD::I();
    if (std_.PLAYING_POINT() < kDrawPoints) return;
    std_.SetPLAYING_POINT(std::max(0, std_.PLAYING_POINT() - kDrawPoints));
    // The flag is set before the request goes out, so a failure reported from then on is refunded
    // by Event.
    drawInFlight_ = true;
    Net_ST::I().Call_GachaUse(this, m_gacha_type);
}

void ScriptPopupGacha::CallBack(const std::string& result) { engine::Log::Info("CallBack: " + result); }

// --- the result ---

ScriptPopupGachaDetail::ScriptPopupGachaDetail() {
    // BuildDetail refers to these names for the touch area, the confirm button and the end of the
    // shadow's fade.
    RegisterMethod("Button_Open", [this](const std::vector<std::string>&) { Button_Open(); });
    RegisterMethod("Close", [this](const std::vector<std::string>&) { Close(); });
    RegisterMethod("Closed", [this](const std::vector<std::string>&) { Closed(); });
}

void ScriptPopupGachaDetail::Init(const std::string& title, const std::string& text) {
    if (auto* l = m_titleLabel ? m_titleLabel->GetComponent<UILabel>() : nullptr) l->SetText(title);
    if (auto* l = m_textLabel ? m_textLabel->GetComponent<UILabel>() : nullptr) l->SetText(text);
}

void ScriptPopupGachaDetail::Start() {
    m_UI_SATATE = UI_STATE::CREATED;
    if (m_sprite) m_sprite->object().SetActive(true);
    // The result frame is built active, so it is hidden here until the box has opened.
    if (m_resultPopup) m_resultPopup->SetActive(false);
}

void ScriptPopupGachaDetail::Button_Open() {
    // Touches during the fade-in, or after the opening has begun, are ignored, so the box is
    // opened once.
    if (m_UI_SATATE != UI_STATE::SHOW_LOOP_ANI || !m_sprite || m_sprite->GetAnimationName() != kLoopAnimation) return;
    m_UI_SATATE = UI_STATE::SHOW_END_ANI;
    // Looping must be off, as Update takes a paused, non-looping sprite as the sign that the
    // opening has finished.
    m_sprite->m_isLoop = false;
    m_sprite->SetAnimation(kOpenAnimation);
}

void ScriptPopupGachaDetail::Update() {
    // A missing shadow or tween counts as not fading, so the states below still advance.
    auto fading = [this] {
        auto* fade = m_sprite_shadow ? m_sprite_shadow->GetComponent<TweenAlpha>() : nullptr;
        return fade && fade->enabled();
    };
    switch (m_UI_SATATE) {
        // The usual path is CREATED, SHOW_LOOP_ANI when the fade-in has ended, SHOW_END_ANI on a
        // touch, SHOW_RESULT when the opening stops, then READY_TOUCH. SHOW_LOOP_ANI has no case
        // because it waits for Button_Open.
        case UI_STATE::CREATED:
            if (!fading()) m_UI_SATATE = UI_STATE::SHOW_LOOP_ANI;
            break;
        case UI_STATE::SHOW_END_ANI:
            if (m_sprite && m_sprite->m_isPause && !m_sprite->m_isLoop) {
                m_sprite->object().SetActive(false);
                if (m_resultPopup) m_resultPopup->SetActive(true);
                m_UI_SATATE = UI_STATE::SHOW_RESULT;
            }
            break;
        case UI_STATE::SHOW_RESULT:
            if (!fading()) {
                // The state is moved on before the back key is tested, because Close() returns at
                // once in any state but READY_TOUCH.
                m_UI_SATATE = UI_STATE::READY_TOUCH;
                if (STM::I().Is_PRESS_BACK(this)) Close();
            }
            break;
        case UI_STATE::READY_TOUCH:
            if (STM::I().Is_PRESS_BACK(this)) Close();
            break;
        default: break;
    }
}

void ScriptPopupGachaDetail::Close() {
    if (m_UI_SATATE != UI_STATE::READY_TOUCH) return;
    m_UI_SATATE = UI_STATE::CLOSE_ANI;
    engine::Log::Info("뽑기상세 닫기 요청");
    // Playing in reverse fades the shadow out, and the end of that fade calls Closed; without a
    // player Closed is called directly.
    if (auto* play = dynamic_cast<UIPlayTween*>(m_playTween.get())) play->Play(false);
    else Closed();
}

void ScriptPopupGachaDetail::Closed() {
    auto* shadow = m_sprite_shadow ? m_sprite_shadow->GetComponent<UIWidget>() : nullptr;
    // The shadow's tween reports here at the end of the fade-in as well as the fade-out. A shadow
    // still visible, or a state other than CLOSE_ANI, means the popup is not closing and must not
    // be destroyed.
    if (shadow && shadow->alpha() >= 0.1f) return;
    if (m_UI_SATATE != UI_STATE::CLOSE_ANI) return;
    m_UI_SATATE = UI_STATE::CLOSED;
    SceneObject::Destroy(&object());
}

namespace shop {

namespace {

constexpr int kWidth = 620, kHeight = 560;

SceneObject* BuildRow(SceneObject* parent) {
    namespace L = ui::layout;
    SceneObject* row = SceneObject::Create("Row", parent);
    row->AddComponent<UIWidget>()->SetDimensions(540, 56);
    L::Sprite(L::Child(row, "Back"), "panel_white", 536, 52, 2, true)->SetColor(Color::FromHex(0xFFFDF6FF));
    // Design_Init finds the three labels by these names.
    layout::ServerLabel(L::Child(row, "Label_순번", {-235, 0}), 24, L::kTitleColor, 50, 40, 4);
    layout::ServerLabel(L::Child(row, "Label_아이템", {-20, 0}), 24, L::kTextColor, 360, 40, 4, UILabel::Alignment::Left);
    layout::ServerLabel(L::Child(row, "Label_확률", {215, 0}), 24, Color::FromHex(0xB5452EFF), 90, 40, 4);
    return row;
}

SceneObject* BuildGacha(SceneObject* parent) {
    namespace L = ui::layout;
    UIPlayTween* player = nullptr;
    SceneObject* root = L::Root("PopupGacha", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupGacha>();
    SceneObject* body = L::Shell(root, player, popup);
    L::Frame(body, kWidth, kHeight);
    SceneObject* name = L::Child(body, "Title", {0, 220});
    // The title stays empty until Init fills it.
    popup->m_gacha_name = L::Label(name, "", 40, L::kTitleColor, kWidth - 160, 56, 3);
    SceneObject* close = L::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, kHeight / 2.f - 48}, 64, 64, popup);
    L::Bind(close, popup, "Close");
    SceneObject* box = L::Child(body, "Box", {0, 40});
    // This box just loops as decoration; the one that opens belongs to the result popup.
    auto* ani = box->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(4);
    ani->SetSprite("shop/gacha_box.spb");
    ani->SetAnimation(ScriptPopupGachaDetail::kLoopAnimation);
    box->transform().SetLocalScale({0.45f, 0.45f, 1});
    SceneObject* draw = L::Button(body, "Btn_Draw", "button_green", "뽑기 (100 포인트)", {110, -190}, 260, 88, popup);
    L::Bind(draw, popup, "OpenGacha");
    SceneObject* odds = L::Button(body, "Btn_Percent", "button_grey", "확률 보기", {-170, -190}, 200, 88, popup);
    L::Bind(odds, popup, "ShowTable");
    popup->m_percent_button = odds;

    // The odds panel under the frame.
    SceneObject* panel = L::Child(body, "Percent_Panel", {0, -560});
    // In body units the frame, 560 high, ends at -280, and this panel, 480 high about -560, spans
    // -320 to -800. It hangs 40 below the frame, and ShowTable lifts the whole popup to make room
    // for it.
    L::Sprite(panel, "panel", kWidth, 480, 1, true);
    layout::VerticalList list = layout::List(panel, "List", {0, 0}, 560, 420, 540);
    popup->m_item_panel = list.panel;
    popup->m_item_table = list.table;
    popup->m_percent_panel = panel;
    return root;
}

SceneObject* BuildDetail(SceneObject* parent) {
    namespace L = ui::layout;
    SceneObject* root = SceneObject::Create("PopupGachaDetail", parent);
    root->AddComponent<UIPanel>();
    auto* player = root->AddComponent<UIPlayTween>();
    // A manual trigger means the tweens are replayed by Close() and not by a click.
    player->trigger = UIPlayTween::Trigger::Manual;
    player->includeChildren = true;
    auto* popup = root->AddComponent<ScriptPopupGachaDetail>();
    popup->m_playTween = player;
    SceneObject* shadow = L::Child(root, "Shadow");
    // The shadow starts fully transparent, matching the tween's starting value of 0.
    L::Sprite(shadow, "white", L::kCoverWidth, L::kCoverHeight, 0, false)->SetColor(Color(0, 0, 0, 0));
    shadow->AddComponent<UIBoxCollider>();
    auto* fade = UITweener::Begin<TweenAlpha>(shadow, L::kFadeSeconds);
    fade->from = 0;
    fade->to = L::kShadowAlpha;
    fade->onFinished.emplace_back(popup, "Closed");
    popup->m_sprite_shadow = shadow;
    // A touch anywhere opens the box while it waits.
    auto* open = shadow->AddComponent<UIButton>();
    // The button's colour changes go to an empty child, so they do not disturb the shadow's alpha,
    // which the fade drives and Closed reads.
    open->tweenTarget = L::Child(shadow, "Trigger");
    open->onClick.emplace_back(popup, "Button_Open");

    SceneObject* box = L::Child(root, "Box", {0, 60});
    auto* ani = box->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(4);
    ani->SetSprite("shop/gacha_box.spb");
    ani->m_isLoop = true;
    ani->SetAnimation(ScriptPopupGachaDetail::kLoopAnimation);
    box->transform().SetLocalScale({0.6f, 0.6f, 1});
    popup->m_sprite = ani;
    // The hint is a child of the box and vanishes with it when Update hides the sprite. It also
    // takes on the box's scale: the offset of -420 becomes -252 and the size 48 looks like about
    // 29.
    L::Label(L::Child(box, "Hint", {0, -420}), "상자를 눌러 열어 보세요", 48, Color::White(), 900, 80, 5);

    SceneObject* result = L::Child(root, "Result");
    SceneObject* body = L::Body(result);
    L::Frame(body, 560, 420);
    SceneObject* title = L::Child(body, "Title", {0, 150});
    L::Label(title, "", 36, L::kTitleColor, 500, 52, 3);
    popup->m_titleLabel = title;
    SceneObject* text = L::Child(body, "Text", {0, 30});
    layout::ServerLabel(text, 30, L::kTextColor, 500, 140, 3);
    popup->m_textLabel = text;
    SceneObject* ok = L::Child(body, "BtnOk", {0, -140});
    L::Sprite(ok, "button_blue", 220, 84, 4, true);
    ok->AddComponent<UIBoxCollider>();
    // Close() answers in READY_TOUCH alone, so the button has no effect until the result is shown
    // and the fade is over.
    ok->AddComponent<UIButton>()->onClick.emplace_back(popup, "Close");
    L::Label(L::Child(ok, "Label", {0, 3}), "확인", 32, Color::White(), 200, 64, 5);
    popup->m_resultPopup = result;
    return root;
}

}  // namespace

void RegisterGachaTemplates() {
    engine::Templates::Register("Prefabs/Ui_Popup/Gacha_RowItem", BuildRow);
    engine::Templates::Register("Prefabs/Ui_Popup/PopupGacha", BuildGacha);
    engine::Templates::Register("Prefabs/Ui_Popup/PopupGachaDetail", BuildDetail);
    // The menu's point box opens the normal draw.
    ui::RegisterPopupOpener("Prefabs/Ui_Popup/PopupGacha", [](SceneObject* popup, const ui::PopupOpenArgs&) {
        // Init sends the prize-list request, so the odds are on their way as soon as the popup
        // opens.
        if (auto* gacha = popup->GetComponent<ScriptPopupGacha>()) gacha->Init("동영상 뽑기 (바꿔줄것)", "normal");
    });
}

}  // namespace shop
