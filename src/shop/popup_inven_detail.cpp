/*
 * Shows one owned item and sells a chosen number of it in two steps: the first press on the sell
 * button unfolds the amount control, the second sends the request. The inventory popup calls
 * InvenDetail_Init right after creating the object. The slider value is the source of the amount;
 * the step buttons move it, and Change_SellCount turns it into units and prices. m_UI_SATATE
 * guards input, leaving READY_TOUCH while a sale awaits its reply or timeout and during closing.
 * An accepted sale has the inventory rebuild its rows and then closes the detail.
 */
#include "shop/popup_inven_detail.hpp"

#include <cmath>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "shop/popup_inven.hpp"
#include "shop/shop_items.hpp"
#include "shop/shop_layout.hpp"
#include "ui/popup_base.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/panel.hpp"
#include "widgets/slider.hpp"
#include "widgets/sprite.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;
using namespace shop;

namespace shop {
// Maps the slider range 0 to 1 onto 1 to owned. With 5 owned, 0.5 gives 0.5 * 4 + 1 = 3; with 4
// owned it gives 2.5, which rounds to 2.
int SellUnits(float v, int owned) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return int(std::nearbyint(double(v) * (double(owned) - 1) + 1));
}
}  // namespace shop

namespace {
void Text(SceneObject* o, const std::string& text) {
    if (auto* l = o ? o->GetComponent<UILabel>() : nullptr) l->SetText(text);
}
int HeightOf(SceneObject* o) {
    auto* w = o ? o->GetComponent<UIWidget>() : nullptr;
    return w ? w->height() : 0;
}
// A negative amount shrinks the frame. A null object or one without a sprite is ignored, as in the
// two helpers above.
void GrowFrame(SceneObject* base, int by) {
    if (auto* s = base ? base->GetComponent<UISprite>() : nullptr) s->SetHeight(s->height() + by);
}
}  // namespace

// Buttons, the slider, the shadow fade and message popups call these methods by name, so a name
// given in BuildDetail has to match one registered here.
ScriptPopupInvenDetail::ScriptPopupInvenDetail() {
    RegisterMethod("Close", [this](const std::vector<std::string>&) { Close(); });
    RegisterMethod("Closed", [this](const std::vector<std::string>&) { Closed(); });
    RegisterMethod("Click_Sell", [this](const std::vector<std::string>&) { Click_Sell(); });
    RegisterMethod("Click_Left", [this](const std::vector<std::string>&) { Click_Left(); });
    RegisterMethod("Click_Right", [this](const std::vector<std::string>&) { Click_Right(); });
    RegisterMethod("Click_Use", [this](const std::vector<std::string>&) { Click_Use(); });
    RegisterMethod("Change_SellCount", [this](const std::vector<std::string>&) { Change_SellCount(); });
    RegisterMethod("CallBack", [this](const std::vector<std::string>& p) { CallBack(p.empty() ? "" : p[0]); });
}

void ScriptPopupInvenDetail::InvenDetail_Init(ScriptPopupInven* inven, int id, int owned, const nlohmann::json& price) {
    try {
        m_popup_inven = inven;
        m_item_id = id;
        // Kept at 1 or more so that the range 1 to m_item_max, to which Change_SellCount clamps,
        // is never empty. The count label still shows the real owned number.
        m_item_max = std::max(owned, 1);
        JSON_ITEM_PRICE = price;
        // One slider step per unit: 5 units give the stops 0, 0.25, 0.5, 0.75 and 1, which
        // SellUnits maps to 1 through 5.
        if (m_control_slider) m_control_slider->numberOfSteps = m_item_max;
        if (m_button_sell) m_button_sell->SetActive(BoolMember(price, "is_sell"));
        if (m_group_control) m_group_control->SetActive(false);
        // The amount control starts hidden, so the frame gives up its height, 760 - 200 = 560.
        // Click_Sell adds the same height back when it shows the control.
        GrowFrame(m_group_base.get(), -HeightOf(m_group_control.get()));
        const int row = ItemRow(id);
        // Without a table row there is no name, text or icon to show, so the popup destroys itself
        // instead of staying half filled.
        if (row < 0) {
            engine::Log::Error("InvenDetail_Init 에러 {서버와 클라간 아이템 테이블 불일치 [id:" + std::to_string(id) + "]}");
            SceneObject::Destroy(&object());
            return;
        }
        Text(m_label_name.get(), STM::I().Trans(ItemCell(4, row)));
        Text(m_label_desc.get(), STM::I().Trans(ItemCell(6, row)));
        Text(m_label_count.get(), std::to_string(owned));
        ShowItemIcon(m_sprite_icon.get(), row);
        // Has to come after the price and the maximum are stored, since it returns at once while
        // the price is null.
        Change_SellCount();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("InvenDetail_Init 에러:") + e.what());
        SceneObject::Destroy(&object());
    }
}

void ScriptPopupInvenDetail::Start() {
    m_UI_SATATE = UI_STATE::CREATED;
    // Slider value 0 stands for one unit, not for none.
    if (m_control_slider) m_control_slider->SetValue(0);
}

void ScriptPopupInvenDetail::Update() {
    if (m_UI_SATATE == UI_STATE::CREATED) {
        // The popup becomes ready when the opening fade has switched itself off, or on the first
        // update if there is no fade. The return below leaves a back press to a later frame.
        auto* fade = m_sprite_shadow ? m_sprite_shadow->GetComponent<TweenAlpha>() : nullptr;
        if (!fade || !fade->enabled()) m_UI_SATATE = UI_STATE::READY_TOUCH;
        return;
    }
    if (m_UI_SATATE == UI_STATE::READY_TOUCH && STM::I().Is_PRESS_BACK(this)) Close();
}

void ScriptPopupInvenDetail::Close() {
    // Only a ready popup can close, so repeated presses do not restart the animation, and a sale
    // that awaits its answer keeps the popup open.
    if (m_UI_SATATE != UI_STATE::READY_TOUCH) return;
    m_UI_SATATE = UI_STATE::CLOSE_ANI;
    engine::Log::Info("인벤상세 닫기 요청");
    // Playing backwards fades the shadow out, and the end of that fade calls Closed. Without a
    // player, Closed is called directly.
    if (auto* play = dynamic_cast<UIPlayTween*>(m_playTween.get())) play->Play(false);
    else Closed();
}

// The fade calls this at the end of the opening as well as of the closing. The alpha and state
// checks let only the end of a closing through, and CLOSED then keeps a second call from
// destroying the object again.
void ScriptPopupInvenDetail::Closed() {
    auto* shadow = m_sprite_shadow ? m_sprite_shadow->GetComponent<UIWidget>() : nullptr;
    if (shadow && shadow->alpha() >= 0.1f) return;
    if (m_UI_SATATE != UI_STATE::CLOSE_ANI) return;
    m_UI_SATATE = UI_STATE::CLOSED;
    SceneObject::Destroy(&object());
}

void ScriptPopupInvenDetail::Click_Sell() {
    if (!IsReadyTouch()) return;
    // First press: hide the use button, show the amount control and grow the frame from 560 back
    // to 760. Nothing is sent yet.
    if (m_group_control && !m_group_control->activeSelf()) {
        if (m_button_use) m_button_use->SetActive(false);
        m_group_control->SetActive(true);
        GrowFrame(m_group_base.get(), HeightOf(m_group_control.get()));
        return;
    }
    // The request text is the item id and the count joined by a colon, so 3 units of item 12 are
    // sent as "12:3".
    Net_ST::I().Call_InvenSell(this, std::to_string(m_item_id) + ":" + std::to_string(m_sell_count));
    // Leaving READY_TOUCH closes the button gates, so a second press cannot send the sale twice
    // while the first is pending.
    m_UI_SATATE = UI_STATE::CALL_INVEN_SELL;
    // A reply that never comes must not hold the detail for good.
    engine::Ref<ScriptPopupInvenDetail> self(this);
    // The reference is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while captures would vanish with the temporary lambda at the first
    // suspension.
    sellWait_ = StartTask([](engine::Ref<ScriptPopupInvenDetail> me) -> engine::Task {
        co_await engine::WaitRealtime(kSellWaitSeconds);
        // After the wait the popup may be gone or already answered. Both are checked, so a timeout
        // does not disturb a popup that is closing.
        if (me && me->m_UI_SATATE == UI_STATE::CALL_INVEN_SELL) me->m_UI_SATATE = UI_STATE::READY_TOUCH;
    }(self));
}

void ScriptPopupInvenDetail::Click_Left() {
    // With a single unit there is nothing to step through, and the step below would divide by
    // zero.
    if (!m_control_slider || m_item_max <= 1) return;
    // One unit is 1 / (max - 1) of the slider. With 5 units the step is 0.25, so going from 3
    // units at 0.5 leads to 0.25, which is 2 units. The clamp stops at one unit.
    m_control_slider->SetValue(std::clamp(m_control_slider->value() - 1.f / float(m_item_max - 1), 0.f, 1.f));
    Change_SellCount();
}

void ScriptPopupInvenDetail::Click_Right() {
    if (!m_control_slider || m_item_max <= 1) return;
    m_control_slider->SetValue(std::clamp(m_control_slider->value() + 1.f / float(m_item_max - 1), 0.f, 1.f));
    Change_SellCount();
}

void ScriptPopupInvenDetail::Change_SellCount() {
    // The slider can report a change before InvenDetail_Init has stored a price; there is nothing
    // to compute then.
    if (JSON_ITEM_PRICE.is_null()) return;
    try {
        const float v = m_control_slider ? m_control_slider->value() : 0.f;
        m_sell_count = std::clamp(SellUnits(v, m_item_max), 1, m_item_max);
        Text(m_label_sell_count.get(), std::to_string(m_sell_count));
        const std::pair<SceneObject*, const char*> currencies[] = {
            {m_sell_gem.get(), "sell_gem"}, {m_sell_gold.get(), "sell_gold"}, {m_sell_heart.get(), "sell_heart"}};
        // A currency with price 0 is hidden, so the control lists just what the sale pays. The
        // total is formed in 64 bits: 50 each for 3 units shows 150.
        for (const auto& [o, key] : currencies) {
            if (!o) continue;
            const int each = IntMember(JSON_ITEM_PRICE, key);
            o->SetActive(each != 0);
            if (each != 0) layout::SetText(o, "Label_금액", std::to_string(int64_t(each) * m_sell_count));
            else if (auto* s = o->GetComponent<UISprite>()) s->SetWidth(0);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Change_SellCount 에러:") + e.what());
    }
}

void ScriptPopupInvenDetail::Event(MSG_TYPE type, MSG_paser* parser) {
    // Ends the wait for a reply but leaves CLOSE_ANI and CLOSED untouched, so a late message
    // cannot revive a closing popup.
    auto ready = [this] {
        if (m_UI_SATATE == UI_STATE::CREATED || m_UI_SATATE == UI_STATE::READY_TOUCH ||
            m_UI_SATATE == UI_STATE::CALL_INVEN_SELL)
            m_UI_SATATE = UI_STATE::READY_TOUCH;
    };
    // The transport's state reports carry no cursor and are no reply.
    if (!parser) return STM::I().Default_Event(this, &transform(), type, parser);
    if (type != MSG_TYPE::INVEN_SELL) {
        STM::I().Default_Event(this, &transform(), type, parser);
        ready();
        return;
    }
    // Must run before Close below, because Close refuses the CALL_INVEN_SELL state.
    ready();
    const std::string word = parser->NextToken();
    if (word == "ok") {
        // The inventory may have been destroyed meanwhile, hence the check. SetLayout(0) redraws
        // from the cached document and sends no request.
        if (m_popup_inven) m_popup_inven->SetLayout(0);
        Close();
    } else if (word == "fail") {
        // The detail stays open and ready behind the message, so another amount can be tried.
        STM::I().PopupOk(this, &transform(), "아이템 판매 실패", "판매할 아이템의 수량이 부족합니다.", "CallBack",
                         "ok_판매실패");
    }
}

void ScriptPopupInvenDetail::CallBack(const std::string& result) {
    engine::Log::Info("CallBack: " + result);
    if (result == "ok_삭제") Close();
}

namespace shop {

namespace {

constexpr int kWidth = 560, kHeight = 760, kControlHeight = 200;

// A button admitted only while the detail is ready.
SceneObject* DetailButton(SceneObject* parent, const std::string& name, const std::string& sprite,
                          const std::string& caption, Vec2 at, int w, int h, ScriptPopupInvenDetail* popup,
                          const std::string& method) {
    namespace L = ui::layout;
    SceneObject* o = L::Child(parent, name, at);
    L::Sprite(o, sprite, w, h, 6, true);
    o->AddComponent<UIBoxCollider>();
    auto* b = o->AddComponent<ui::UIPopupButton>();
    engine::Ref<ScriptPopupInvenDetail> self(popup);
    // The gate asks the popup at the time of the press, and a destroyed popup counts as not ready.
    b->gate = [self] { return self && self->IsReadyTouch(); };
    b->onClick.emplace_back(popup, method);
    if (!caption.empty()) L::Label(L::Child(o, "Label", {0, 3}), caption, 30, Color::White(), w - 20, h - 16, 7);
    return o;
}

SceneObject* BuildDetail(SceneObject* parent) {
    namespace L = ui::layout;
    SceneObject* root = SceneObject::Create("PopupInvenDetail", parent);
    root->AddComponent<UIPanel>();
    auto* player = root->AddComponent<UIPlayTween>();
    player->trigger = UIPlayTween::Trigger::Manual;
    // The shadow's fade sits on a child object, so the player on the root has to include children
    // to reach it.
    player->includeChildren = true;
    auto* popup = root->AddComponent<ScriptPopupInvenDetail>();
    popup->m_playTween = player;

    SceneObject* shadow = L::Child(root, "Shadow");
    UISprite* shade = L::Sprite(shadow, "white", L::kCoverWidth, L::kCoverHeight, 0, false);
    // Starts fully transparent, the same as the fade's first value, so the shadow does not flash
    // before the tween runs.
    shade->SetColor(Color(0, 0, 0, 0));
    shadow->AddComponent<UIBoxCollider>();
    auto* fade = UITweener::Begin<TweenAlpha>(shadow, L::kFadeSeconds);
    fade->from = 0;
    fade->to = L::kShadowAlpha;
    fade->onFinished.emplace_back(popup, "Closed");
    popup->m_sprite_shadow = shadow;

    SceneObject* body = L::Body(root);
    SceneObject* base = L::Child(body, "Group_Base", {0, kHeight / 2.f});
    UISprite* frame = L::Sprite(base, "panel", kWidth, kHeight, 1, true);
    // With the pivot at the top, GrowFrame moves the bottom edge only. The position is set again
    // afterwards, which puts the top edge at 760 / 2 = 380 whatever the pivot change did to it.
    frame->SetPivot(Pivot::Top);
    base->transform().SetLocalPosition({0, kHeight / 2.f, 0});
    base->AddComponent<UIBoxCollider>();
    popup->m_group_base = base;

    const float top = kHeight / 2.f;
    SceneObject* icon = L::Child(body, "Sprite_Icon", {-170, top - 110});
    popup->m_sprite_icon = L::Sprite(icon, "white", 120, 120, 3, false);
    SceneObject* name = L::Child(body, "Label_Name", {70, top - 80});
    L::Label(name, "", 34, L::kTitleColor, 300, 48, 3);
    popup->m_label_name = name;
    SceneObject* count = L::Child(body, "Label_Count", {70, top - 140});
    layout::ServerLabel(count, 28, L::kTextColor, 300, 40, 3);
    popup->m_label_count = count;
    SceneObject* desc = L::Child(body, "Label_Desc", {0, top - 250});
    L::Label(desc, "", 26, L::kTextColor, kWidth - 80, 110, 3);
    popup->m_label_desc = desc;

    SceneObject* control = L::Child(body, "Group_Control", {0, top - 420});
    // This widget draws nothing; its height of 200 is what HeightOf reads when the frame shrinks
    // and grows.
    control->AddComponent<UIWidget>()->SetDimensions(kWidth - 60, kControlHeight);
    popup->m_group_control = control;
    SceneObject* slider = L::Child(control, "Slider", {0, 50});
    UISprite* track = L::Sprite(slider, "slider_track", 300, 24, 3, true);
    SceneObject* fg = L::Child(slider, "Fill", {-150, 0});
    UISprite* fill = L::Sprite(fg, "slider_fill", 300, 24, 4, true);
    fill->SetPivot(Pivot::Left);
    fg->transform().SetLocalPosition({-150, 0, 0});
    slider->AddComponent<UIBoxCollider>();
    auto* s = slider->AddComponent<UISlider>();
    s->backgroundWidget = track;
    s->foregroundWidget = fill;
    // Dragging the slider takes the same path as the step buttons, so the count and the prices
    // follow either.
    s->onChange.emplace_back(popup, "Change_SellCount");
    popup->m_control_slider = s;
    DetailButton(control, "Button_Left", "button_grey", "-", {-200, 50}, 64, 64, popup, "Click_Left");
    DetailButton(control, "Button_Right", "button_grey", "+", {200, 50}, 64, 64, popup, "Click_Right");
    SceneObject* sellCount = L::Child(control, "Label_SellCount", {0, 0});
    layout::ServerLabel(sellCount, 30, L::kTitleColor, 120, 40, 5);
    popup->m_label_sell_count = sellCount;
    popup->m_sell_gem = layout::PriceTag(control, "Sell_Gem", {-170, -60}, 150);
    popup->m_sell_gold = layout::PriceTag(control, "Sell_Gold", {0, -60}, 150);
    popup->m_sell_heart = layout::PriceTag(control, "Sell_Heart", {170, -60}, 150);
    // The three price tags come from one helper, so each gets its own currency icon here.
    layout::SpriteAt(popup->m_sell_gem.get(), "Sprite_아이콘")->SetSpriteName("icon_gem");
    layout::SpriteAt(popup->m_sell_gold.get(), "Sprite_아이콘")->SetSpriteName("icon_gold");
    layout::SpriteAt(popup->m_sell_heart.get(), "Sprite_아이콘")->SetSpriteName("icon_heart");

    popup->m_button_use = DetailButton(body, "Button_Use", "button_blue", "사용", {-130, -top + 70}, 200, 84, popup, "Click_Use");
    popup->m_button_sell = DetailButton(body, "Button_Sell", "button_green", "판매", {130, -top + 70}, 200, 84, popup, "Click_Sell");
    DetailButton(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 44, top - 44}, 60, 60, popup, "Close");
    return root;
}

}  // namespace

// The path must equal the one in ScriptPopupInven's m_ItemDetail, and it has to be registered
// before a row is clicked.
void RegisterInvenDetailTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupInvenDetail", BuildDetail); }

}  // namespace shop
