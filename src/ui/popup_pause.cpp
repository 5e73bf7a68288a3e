/*
 * Runs the pause question together with a list of other games. init_yes_no adapts the built popup
 * to its mode, and Start launches Check_List, which fetches the list, fills the rows one picture
 * at a time and, in EXIT mode, starts the auto-scroll. A row's object name is the key to its
 * product in m_dicProduct, which is how a click finds its link. Arriving pictures only raise
 * m_tableRepaint; Update does the relayout.
 */
#include "ui/popup_pause.hpp"

#include "engine/device.hpp"
#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/center_on_child.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;
namespace more_games = ui::more_games;

void ScriptPopupPause::init_yes_no(engine::Component* _sender, const std::string& _Yes_method,
                                   const std::string& _Yes_return, const std::string& _No_method,
                                   const std::string& _No_return, const std::string& _title, const std::string& _text,
                                   POPUP_TYPE _view_type) {
    m_popup_type = _view_type;
    if (_view_type == POPUP_TYPE::OTHERS) {
        if (auto* ok = m_BtnOk ? m_BtnOk->GetComponent<UIWidget>() : nullptr) {
            // Shifting both side anchors by the button's own x centres it without changing its
            // width. For example, a button at x = 135 has 135 taken from its left and its right
            // offset.
            int x = int(m_BtnOk->transform().localPosition().x);
            ok->leftAnchor.absolute -= x;
            ok->rightAnchor.absolute -= x;
            ok->UpdateAnchors();
        }
        if (auto* text = m_textLabel ? m_textLabel->GetComponent<UIWidget>() : nullptr)
            text->topAnchor.absolute = text->bottomAnchor.absolute;
        for (auto* o : {m_BtnCancel.get(), m_textLabel.get()})
            if (o) o->SetActive(false);
        // The extra height is added to the current one, 560 + 400 = 960 on a fresh popup, so this
        // method should run once per popup.
        if (m_frame) m_frame->SetHeight(m_frame->height() + kOthersExtraHeight);
    }
    BindAnswers(_sender, _Yes_method, _Yes_return, _No_method, _No_return, _title, _text);
}

void ScriptPopupPause::Start() {
    ListQuestionPopup::Start();
    // The row list has to be bound before Check_List starts, because that task resets it and asks
    // it for rows.
    m_dicRow.Bind(m_item_table.get(), m_item_panel.get(), m_item_rowObj.get());
    HookRow(m_item_rowObj.get());
    StartTask(Check_List());
}

void ScriptPopupPause::HookRow(SceneObject* row) {
    if (!row) return;
    auto* listener = UIEventListener::Get(row);
    // The callbacks live on the row, so they hold a checked reference to the popup and do nothing
    // once it no longer resolves.
    engine::Ref<ScriptPopupPause> self(this);
    listener->onPress = [self](SceneObject*, bool down) {
        if (self && down) self->Press_URL();
    };
    listener->onClick = [self](SceneObject* o) {
        if (self) self->Click_URL(o);
    };
}

engine::Task ScriptPopupPause::Check_List() {
    // The holder is shared with Refresh so that it outlives the wait. If it is still empty
    // afterwards there is no list: the task ends, listDone_ stays false and no scroll starts.
    auto list = std::make_shared<std::optional<std::string>>();
    co_await more_games::Refresh(EventRef(this), nullptr, more_games::Ask::WhenNotDisconnected, this, list);
    if (!*list) co_return;
    const std::vector<more_games::Row> rows = more_games::ParseList(**list);
    // Products and rows are reset together because the names start again at Item_0; an old entry
    // would block emplace and leave a row with the wrong product.
    m_dicProduct.clear();
    m_dicRow.Reset();
    // An empty list hides the template row, skips the loop and still counts as done.
    if (m_item_rowObj) m_item_rowObj->SetActive(!rows.empty());
    const int uiLayer = engine::Layers::NameToLayer("UI");
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string name = "Item_" + std::to_string(i);
        bool made = false;
        SceneObject* row = m_dicRow.Ensure(name, made);
        if (!row) continue;
        // Only a newly made row needs its listeners and layer; one that already existed keeps what
        // it has.
        if (made) {
            HookRow(row);
            if (uiLayer >= 0) row->SetLayer(uiLayer);
        }
        m_dicProduct.emplace(name, rows[i].product);
        row->SetActive(false);
        auto arrived = std::make_shared<bool>(false);
        // Pictures load strictly one after another, so a slow one delays the later rows and the
        // start of the scroll.
        co_await more_games::RowList::LoadPicture(row, rows[i].picture, arrived);
        // A failed picture leaves the table as it was laid out.
        if (*arrived) m_tableRepaint = true;
    }
    listDone_ = true;
    // A press on a row while pictures were still loading has already set scrollStopped_, so the
    // scroll does not start under the player's finger.
    if (m_popup_type == POPUP_TYPE::EXIT && !scrollStopped_) m_co_Wheel = StartTask(Scroll_List());
}

engine::Task ScriptPopupPause::Scroll_List() {
    // Game time: a paused game keeps the list still.
    return m_dicRow.Scroll(kScrollSeconds, ui::more_games::ScrollClock::Game, &m_centredRow);
}

void ScriptPopupPause::Press_URL() {
    // The flag is never cleared, so one press ends the auto-scroll for the life of the popup. The
    // task id returns to 0, which means no task to stop.
    scrollStopped_ = true;
    if (m_co_Wheel) StopTask(m_co_Wheel);
    m_co_Wheel = 0;
}

void ScriptPopupPause::Click_URL(SceneObject* row) {
    if (!row) return;
    // The name picks the product: "Item_2" is the third entry of the list. A row whose name is not
    // in the map opens nothing.
    auto it = m_dicProduct.find(row->name());
    if (it == m_dicProduct.end()) return;
    // The exit popup's rule: a web link opens as it is, never wrapped into a store link.
    if (const std::optional<std::string> link = more_games::GameLink(it->second)) engine::Device::OpenURL(*link);
}

void ScriptPopupPause::Update() {
    // Several pictures that arrive between two frames cost a single relayout. The flag is lowered
    // first, so a request raised during the relayout is kept for the next frame.
    if (m_tableRepaint) {
        m_tableRepaint = false;
        m_dicRow.Relayout();
    }
    ListQuestionPopup::Update();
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
    // The title is inset by 80 on both sides, which matches its width of 620 - 160 = 460. On the
    // right that is exactly the room the close button takes: 64 wide plus its margin of 16.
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
    games.table->AddComponent<UICenterOnChild>()->SetEnabled(false);
    popup->m_item_panel = games.panel;
    popup->m_item_table = games.table;
    popup->m_item_rowObj = games.row;

    layout::QuestionFoot(body, frameObject, kWidth, popup, hasMain ? "button_green" : "button_blue");
    return root;
}

}  // namespace

void RegisterPopupPauseTemplates() {
    // The two templates differ only in the root's name and in the button sprite passed to
    // layout::QuestionFoot.
    engine::Templates::Register("Prefabs/Ui_Popup/PopupPause",
                                [](SceneObject* parent) { return BuildPause(parent, false); });
    engine::Templates::Register("Prefabs/Ui_Popup/PopupPause_hasMain",
                                [](SceneObject* parent) { return BuildPause(parent, true); });
}

}  // namespace ui
