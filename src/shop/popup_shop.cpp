/*
 * Runs a shop popup whose three tabbed lists are filled from server replies. Update asks for the
 * item lists when the opening ends, and ToggleChange asks for the packages. Event takes the
 * replies and, through the base's SetLayout and SetReady, refreshes the lists and marks the popup
 * ready. BuildShop ties each tab to its list, so a switch first shows or hides the list and then
 * reaches ToggleChange.
 */
#include "shop/popup_shop.hpp"

#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "shop/shop_layout.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"
#include "widgets/toggle.hpp"

using engine::SceneObject;
using namespace widgets;

void ScriptPopupShop::ToggleChange(SceneObject* toggle) {
    auto* t = toggle ? toggle->GetComponent<UIToggle>() : nullptr;
    if (!t || toggle->name() != "Tab 2" || !t->value() || DIC_JSON_PAKAGE_DB) return;
    // Set before the request goes out, so switching the tab off and on while the reply is pending
    // finds it filled and returns above.
    DIC_JSON_PAKAGE_DB.emplace();
    Net_ST::I().Call_PakageDB(this);
}

void ScriptPopupShop::Update() {
    RepaintStep();
    // The state is read before and after the base step, so LoadInven runs in the frame where that
    // step turns CREATED into READY_TOUCH and not in later ones.
    if (m_UI_SATATE == UI_STATE::CREATED) {
        shop::ShopListPopup::Update();
        // The lists are asked for once the opening has ended.
        if (m_UI_SATATE == UI_STATE::READY_TOUCH) LoadInven();
        return;
    }
    shop::ShopListPopup::Update();
}

void ScriptPopupShop::LayOutTables() {
    for (auto [panel, table] : {std::pair{m_shop_0_item_panel.get(), m_shop_0_item_table.get()},
                                std::pair{m_shop_1_item_panel.get(), m_shop_1_item_table.get()},
                                std::pair{m_shop_2_item_panel.get(), m_shop_2_item_table.get()}}) {
        // Rows are placed before the scroll view is reset, and in hidden tabs too.
        if (table)
            if (auto* t = table->GetComponent<UITable>()) t->Reposition();
        // The tabs switch the panel's parent, not the panel, so its own active flag would not tell
        // whether it shows.
        if (panel && panel->activeInHierarchy())
            if (auto* v = panel->GetComponent<UIScrollView>()) v->ResetPosition();
    }
}

void ScriptPopupShop::Event(MSG_TYPE type, MSG_paser* parser) {
    // With no parser there is no reply to read, and the popup is not marked ready.
    if (!parser) {
        STM::I().Default_Event(this, &transform(), type, parser);
        return;
    }
    switch (type) {
        case MSG_TYPE::PAKAGE_DB:
            if (ReadPackages(*parser)) SetReady();
            return;
        // ScriptPopupShopDetail sends the package purchase with itself as receiver and refreshes
        // its opener through SetLayout, so nothing is left to do here.
        case MSG_TYPE::PAKAGE_BUY: return;
        case MSG_TYPE::INVEN_DB:
            // An ok changes nothing yet: INVEN_NOW is what lays out the lists and makes the popup
            // ready.
            if (parser->NextToken() != "ok") InventoryError();
            return;
        case MSG_TYPE::INVEN_NOW:
            if (parser->NextToken() == "ok") {
                SetLayout();
                SetReady();
            } else {
                InventoryError();
            }
            return;
        case MSG_TYPE::INVEN_BUY: OnBuyReply(parser->NextToken()); SetReady(); return;
        default:
            STM::I().Default_Event(this, &transform(), type, parser);
            SetReady();
            return;
    }
}

namespace shop {

namespace {

constexpr int kWidth = 680, kHeight = 1100;

SceneObject* BuildShop(SceneObject* parent) {
    namespace L = ui::layout;
    UIPlayTween* player = nullptr;
    SceneObject* root = L::Root("PopupShop", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupShop>();
    SceneObject* body = L::Shell(root, player, popup);
    L::Frame(body, kWidth, kHeight);
    L::Label(L::Child(body, "Title", {0, 505}), "상점", 42, L::kTitleColor, 300, 56, 3);
    SceneObject* close = L::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, kHeight / 2.f - 48}, 64, 64, popup);
    L::Bind(close, popup, "Close");

    const char* captions[3] = {"아이템", "부스터", "패키지"};
    engine::Ref<ScriptPopupShop> self(popup);
    SceneObject* panels[3] = {};
    // The lists come before the tabs because each tab's callback captures the object it has to
    // show.
    for (int i = 0; i < 3; ++i) {
        layout::VerticalList list = layout::List(body, "List " + std::to_string(i), {0, -40}, 620, 860, layout::kRowWidth);
        panels[i] = &list.panel->transform().parent()->object();
        if (i == 0) popup->m_shop_0_item_panel = list.panel, popup->m_shop_0_item_table = list.table;
        if (i == 1) popup->m_shop_1_item_panel = list.panel, popup->m_shop_1_item_table = list.table;
        if (i == 2) popup->m_shop_2_item_panel = list.panel, popup->m_shop_2_item_table = list.table;
    }
    for (int i = 0; i < 3; ++i) {
        // ToggleChange recognises the package tab by the name "Tab 2", so the index in the name
        // matters. The tabs stand at x = −210, 0 and 210.
        SceneObject* tab = L::Child(body, "Tab " + std::to_string(i), {-210 + i * 210.f, 425});
        L::Sprite(tab, "tab", 200, 70, 3, true);
        L::Label(L::Child(tab, "Label"), captions[i], 28, L::kTitleColor, 180, 40, 5);
        SceneObject* on = L::Child(tab, "On");
        UISprite* onSprite = L::Sprite(on, "tab_selected", 200, 70, 4, true);
        tab->AddComponent<UIBoxCollider>();
        auto* toggle = tab->AddComponent<UIToggle>();
        // The shared group keeps one tab on at a time; startsActive makes that the first.
        toggle->group = 2100;
        toggle->activeSprite = onSprite;
        toggle->startsActive = i == 0;
        toggle->instantTween = true;
        engine::Ref<SceneObject> tabRef(tab), panel(panels[i]);
        // Refs are captured and tested on each call, since the objects may be gone by then.
        toggle->onChange.emplace_back([self, tabRef, panel] {
            auto* t = tabRef ? tabRef->GetComponent<UIToggle>() : nullptr;
            if (panel && t) panel->SetActive(t->value());
            if (self && tabRef) self->ToggleChange(tabRef.get());
        });
    }
    return root;
}

}  // namespace

void RegisterShopTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupShop", BuildShop); }

}  // namespace shop
