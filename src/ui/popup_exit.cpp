#include "ui/popup_exit.hpp"

#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

int PanelHeight(SceneObject* o) {
    auto* panel = o ? o->GetComponent<UIPanel>() : nullptr;
    return panel ? int(panel->baseClipRegion.height) : 0;
}

}  // namespace

void ScriptPopupExit::ShowClose(bool show) {
    if (!m_BtnClose) return;
    float s = show ? 1.f : 0.f;
    m_BtnClose->transform().SetLocalScale({s, s, s});
    // A collapsed touch box would still take touches at its centre.
    if (auto* box = m_BtnClose->GetComponent<UIBoxCollider>()) box->SetEnabled(show);
}

void ScriptPopupExit::init_yes_no(engine::Component* _sender, const std::string& _Yes_method,
                                  const std::string& _Yes_return, const std::string& _No_method,
                                  const std::string& _No_return, const std::string& _title, const std::string& _text,
                                  POPUP_TYPE _view_type) {
    m_popup_type = _view_type;
    if (_view_type == POPUP_TYPE::OTHERS) {
        ShowClose(true);
        banner_.Hide();
        if (auto* text = m_textLabel ? m_textLabel->GetComponent<UIWidget>() : nullptr; text && m_frame)
            text->topAnchor.absolute = m_frame->bottomAnchor.absolute;
        for (auto* o : {m_BtnOk.get(), m_BtnCancel.get(), m_textLabel.get()})
            if (o) o->SetActive(false);
    } else {
        // Out of sight and out of reach of touches; the back key still presses it.
        ShowClose(false);
        if (m_frame) m_frame->SetHeight(m_frame->height() - PanelHeight(m_3_item_panel.get()));
        for (auto* o : {m_3_item_panel.get(), m_3_item_scroll.get()})
            if (o) o->SetActive(false);
    }

    BindAnswers(_sender, _Yes_method, _Yes_return, _No_method, _No_return, _title, _text);
}

void ScriptPopupExit::Start() {
    ListQuestionPopup::Start();
    if (m_3_item_rowObj) m_3_item_rowObj->SetActive(false);
}

void ScriptPopupExit::OnDestroy() { banner_.Restore(); }

namespace ui {

namespace {

constexpr int kWidth = 620;
constexpr int kTop = 275;         // the frame hangs from here
constexpr int kFullHeight = 700;  // both lists (OTHERS); EXIT is shorter by the icon list
constexpr int kIconListHeight = 150;

SceneObject* BuildExit(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root("PopupExit", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupExit>();
    SceneObject* body = layout::Shell(root, player, popup);
    UISprite* frame = layout::Frame(body, kWidth, kFullHeight);
    frame->SetPivot(Pivot::Top);
    frame->transform().SetLocalPosition({0, float(kTop), 0});
    popup->m_frame = frame;
    SceneObject* frameObject = &frame->object();

    SceneObject* title = layout::Child(body, "Title", {0, float(kTop - 55)});
    layout::Label(title, "", 40, layout::kTitleColor, kWidth - 160, 56, 3);
    popup->m_titleLabel = title;

    SceneObject* close =
        layout::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, float(kTop - 48)}, 64, 64, popup);
    layout::Bind(close, popup, "Close");
    popup->m_BtnClose = close;

    layout::PictureList games = layout::List(body, "List", {0, float(kTop - 220)}, 560, 220, 540, 200);
    popup->m_item_panel = games.panel;
    popup->m_item_table = games.table;
    popup->m_item_rowObj = games.row;

    const float bottom = float(kTop - kFullHeight);
    layout::PictureList icons =
        layout::List(body, "List2", {0, bottom + 130 + kIconListHeight / 2.f}, 560, kIconListHeight, 120, 120);
    popup->m_3_item_panel = icons.panel;
    popup->m_3_item_table = icons.table;
    popup->m_3_item_rowObj = icons.row;
    popup->m_3_item_scroll = icons.container;

    layout::QuestionFoot(body, frameObject, kWidth, popup, "button_blue");
    return root;
}

}  // namespace

void RegisterPopupExitTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupExit", BuildExit); }

}  // namespace ui
