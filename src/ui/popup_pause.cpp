#include "ui/popup_pause.hpp"

#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

void ScriptPopupPause::init_yes_no(engine::Component* _sender, const std::string& _Yes_method,
                                   const std::string& _Yes_return, const std::string& _No_method,
                                   const std::string& _No_return, const std::string& _title, const std::string& _text,
                                   POPUP_TYPE _view_type) {
    m_popup_type = _view_type;
    if (_view_type == POPUP_TYPE::OTHERS) {
        if (auto* ok = m_BtnOk ? m_BtnOk->GetComponent<UIWidget>() : nullptr) {
            int x = int(m_BtnOk->transform().localPosition().x);
            ok->leftAnchor.absolute -= x;
            ok->rightAnchor.absolute -= x;
            ok->UpdateAnchors();
        }
        if (auto* text = m_textLabel ? m_textLabel->GetComponent<UIWidget>() : nullptr)
            text->topAnchor.absolute = text->bottomAnchor.absolute;
        for (auto* o : {m_BtnCancel.get(), m_textLabel.get()})
            if (o) o->SetActive(false);
        if (m_frame) m_frame->SetHeight(m_frame->height() + kOthersExtraHeight);
    }
    BindAnswers(_sender, _Yes_method, _Yes_return, _No_method, _No_return, _title, _text);
}

namespace ui {

namespace {

constexpr int kWidth = 620, kHeight = 560;

// hasMain: the pause opened over the play screen's pause holder; the same popup with the way
// home in the home button's colour.
SceneObject* BuildPause(SceneObject* parent, bool hasMain) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root(hasMain ? "PopupPause_hasMain" : "PopupPause", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupPause>();
    SceneObject* body = layout::Shell(root, player, popup);
    UISprite* frame = layout::Frame(body, kWidth, kHeight);
    popup->m_frame = frame;
    SceneObject* frameObject = &frame->object();

    SceneObject* title = layout::Child(body, "Title");
    UILabel* titleLabel = layout::Label(title, "", 40, layout::kTitleColor, kWidth - 160, 56, 3);
    titleLabel->leftAnchor.Set(frameObject, 0, 80);
    titleLabel->rightAnchor.Set(frameObject, 1, -80);
    titleLabel->topAnchor.Set(frameObject, 1, -27);
    popup->m_titleLabel = title;

    SceneObject* close = layout::Button(body, "BtnClose", "icon_close", "", {}, 64, 64, popup);
    auto* closeSprite = close->GetComponent<UISprite>();
    closeSprite->rightAnchor.Set(frameObject, 1, -16);
    closeSprite->topAnchor.Set(frameObject, 1, -16);
    layout::Bind(close, popup, "Close");
    popup->m_BtnClose = close;

    layout::PictureList games = layout::List(body, "List", {0, 60}, 560, 200, 540, 180);
    popup->m_item_panel = games.panel;
    popup->m_item_table = games.table;
    popup->m_item_rowObj = games.row;

    layout::QuestionFoot(body, frameObject, kWidth, popup, hasMain ? "button_green" : "button_blue");
    return root;
}

}  // namespace

void RegisterPopupPauseTemplates() {
    engine::Templates::Register("Prefabs/Ui_Popup/PopupPause",
                                [](SceneObject* parent) { return BuildPause(parent, false); });
    engine::Templates::Register("Prefabs/Ui_Popup/PopupPause_hasMain",
                                [](SceneObject* parent) { return BuildPause(parent, true); });
}

}  // namespace ui
