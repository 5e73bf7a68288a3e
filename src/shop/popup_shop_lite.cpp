/*
 * Builds the lite shop's widget tree and drives it once built. BuildShopLite binds buttons to
 * method names as text, and the constructor registers the handlers under the same names, so the
 * two sets must agree. Start sends the package request and loads the inventory; the replies arrive
 * in Event, which updates the list and then calls SetReady. Star packs, restores and the video
 * take another path: they answer through callbacks that can run after the popup has closed, so
 * these capture a Ref and test it before touching the shop.
 */
#include "shop/popup_shop_lite.hpp"

#include "app/g.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "services/ads_manager.hpp"
#include "services/base_reward_ad.hpp"
#include "shop/pack_credit.hpp"
#include "shop/shop_layout.hpp"
#include "shop/store_manager.hpp"
#include "ui/popup_layout.hpp"
#include "ui/popup_openers.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/table.hpp"

using engine::SceneObject;
using namespace widgets;

namespace shop {
// A label 40 wide gives -8 and one 101 wide gives -38, since 77 / 2 drops the half. Below 24 the
// result turns positive: 10 wide gives 7.
int CounterX(int labelWidth) { return -((labelWidth - 24) / 2); }
}  // namespace shop

// These strings are the link to the buttons: a name changed here must be changed in BuildShopLite
// too, and the compiler does not notice a mismatch.
ScriptPopupShopLite::ScriptPopupShopLite() {
    // i is captured by value, so each registered name keeps its own pack index, 0 to 4, which is
    // also the index into kStarPacks.
    for (int i = 0; i < 5; ++i)
        RegisterMethod("ShopDetail_Cash_Buy_Gem_" + std::to_string(i),
                       [this, i](const std::vector<std::string>&) { ShopDetail_Cash_Buy_Gem(i); });
    RegisterMethod("ShopDetail_Cash_Remove_AD", [this](const std::vector<std::string>&) { ShopDetail_Cash_Remove_AD(); });
    RegisterMethod("Cash_RESTORE", [this](const std::vector<std::string>&) { Cash_RESTORE(); });
    RegisterMethod("Show_Restore", [this](const std::vector<std::string>&) { Show_Restore(); });
    RegisterMethod("Show_VideoAd", [this](const std::vector<std::string>&) { Show_VideoAd(); });
    RegisterMethod("Show_Tapjoy", [this](const std::vector<std::string>&) { Show_Tapjoy(); });
}

void ScriptPopupShopLite::Start() {
    shop::ShopListPopup::Start();
    shop::PackCredit::Install();
    // Engaging the value before the request marks the packages as asked for: ToggleChange sees it
    // set and does not send a second request.
    DIC_JSON_PAKAGE_DB.emplace();
    Net_ST::I().Call_PakageDB(this);
    // The list's panel goes one depth above the popup's own, so the rows draw over the body. The
    // depth is read here rather than fixed because it depends on where the popup was stacked.
    if (m_shop_0_item_panel)
        if (auto* panel = m_shop_0_item_panel->GetComponent<UIPanel>())
            if (auto* own = GetComponent<UIPanel>()) panel->SetDepth(own->depth() + 1);
    LoadInven();
    // On the iPhone the store's localized prices replace the texts set while building. Product
    // names count from 1 and the labels from 0, so m_Price_Gems[0] shows the price of
    // InAppProductConsumable1.
    if (engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer) {
        for (size_t i = 0; i < m_Price_Gems.size(); ++i)
            if (m_Price_Gems[i])
                m_Price_Gems[i]->SetText(G::Store().GetLocalizedPrice("InAppProductConsumable" + std::to_string(i + 1)));
    }
}

// Keeps the position at the moment of the call, not the object, so a counter that moves later is
// not followed. A null target leaves the previous position, initially zero.
void ScriptPopupShopLite::Link_Label(SceneObject* target) {
    if (target) m_Fly_item_target = target->transform().position();
}

void ScriptPopupShopLite::Update() {
    RepaintStep();
    if (m_Label_Gem) m_Label_Gem->SetText(std::to_string(int(Net_ST::I().INVEN_GEM)));
    // The label's width changes with the number of digits, so the container is centred again each
    // frame. The text is set first because the width is derived from it; y is kept, while x and z
    // are overwritten.
    if (m_Gem_Container && m_Label_Gem) {
        engine::Vec3 p = m_Gem_Container->transform().localPosition();
        m_Gem_Container->transform().SetLocalPosition({float(shop::CounterX(m_Label_Gem->width())), p.y, 0});
    }
    shop::ShopListPopup::Update();
}

void ScriptPopupShopLite::LayOutTables() {
    // The table places its rows before the scroll view resets, because the reset works from the
    // bounds of the content; the other order would use the old rows.
    if (m_shop_0_item_table)
        if (auto* t = m_shop_0_item_table->GetComponent<UITable>()) t->Reposition();
    if (m_shop_0_item_panel)
        if (auto* v = m_shop_0_item_panel->GetComponent<UIScrollView>()) v->ResetPosition();
}

void ScriptPopupShopLite::BackAction() {
    // The store's answer is still to come; the shop stays to show it.
    if (G::Store().IsPurchasePending()) return;
    Close();
}

void ScriptPopupShopLite::Event(MSG_TYPE type, MSG_paser* parser) {
    // The cases below dereference the parser, so a message without one goes to the default handler
    // before the switch.
    if (!parser) {
        STM::I().Default_Event(this, &transform(), type, parser);
        return;
    }
    // Each case handled here calls SetReady on failed answers as well, after the data or layout
    // has been dealt with. A new case that returns without it would differ from the rest in
    // leaving the popup's state alone.
    switch (type) {
        case MSG_TYPE::PAKAGE_DB: ReadPackages(*parser); SetReady(); return;
        case MSG_TYPE::PAKAGE_BUY: SetReady(); return;
        case MSG_TYPE::INVEN_DB:
            if (parser->NextToken() != "ok") InventoryError();
            SetReady();
            return;
        case MSG_TYPE::INVEN_NOW:
            if (parser->NextToken() == "ok") SetLayout();
            else InventoryError();
            SetReady();
            return;
        case MSG_TYPE::INVEN_BUY: OnBuyReply(parser->NextToken()); SetReady(); return;
        default: STM::I().Default_Event(this, &transform(), type, parser); return;
    }
}

void ScriptPopupShopLite::ShopDetail_Cash_Buy_Gem(int pack) {
    // The index check comes before kStarPacks is read, so a pack outside 0 to 4 never reaches the
    // array.
    if (!IsReadyTouch() || pack < 0 || pack >= 5) return;
    const std::string key = shop::kStarPacks[pack].key;
    engine::Ref<ScriptPopupShopLite> self(this);
    // The flag is on the heap because a std::function may be copied: copies of the callback share
    // this one bool, where a captured bool would be separate in each.
    auto answered = std::make_shared<bool>(false);
    G::Store().BuyItem(key, &transform(), [self, key, answered](const PaymentResult& r) {
        // A result reaches the shop once; a repeated one shows and credits nothing.
        if (*answered) return;
        *answered = true;
        // Only the message depends on the shop still being there. Credit stands outside the test,
        // so a purchase answered after the shop was closed is still passed on.
        if (self) STM::I().PopupOk(nullptr, &self->transform(), "별 구매", r.IsSuccess ? "성공" : "실패", "", "");
        shop::PackCredit::Credit(r, key);
    });
}

void ScriptPopupShopLite::ShopDetail_Cash_Remove_AD() {
    if (!IsReadyTouch()) return;
    // No callback is given, so this popup does nothing of its own with the result.
    G::Store().BuyItem(shop::kRemoveAdKey, &transform(), nullptr);
}

void ScriptPopupShopLite::Cash_RESTORE() {
    if (!IsReadyTouch()) return;
    engine::Ref<ScriptPopupShopLite> self(this);
    // The first callback reports the restore as a whole, the second a single product, with its key
    // in the title. Both can therefore open a popup during one restore.
    G::Store().Restore(
        [self](const StoreRestoreResult& r) {
            if (self) STM::I().PopupOk(nullptr, &self->transform(), "결제 복구", r.IsSuccess ? "성공" : "실패", "", "");
        },
        [self](const RestoreProductParam& p) {
            if (self)
                STM::I().PopupOk(nullptr, &self->transform(), p.InAppProductKey + " 결제 복구", p.IsSuccess ? "성공" : "실패",
                                 "", "");
        });
}

void ScriptPopupShopLite::Show_VideoAd() {
    if (!IsReadyTouch() || videoRunning_) return;
    BaseRewardAd* ad = G::Ads().RewardAd();
    if (!ad) return;
    // Set only after the ad was found: setting it before the null check would leave the flag on
    // with no callback to clear it, and the button would stay dead.
    videoRunning_ = true;
    // The loading popup is held as a Ref inside a shared pointer, so the callback can test whether
    // it still exists before destroying it.
    auto loading = std::make_shared<engine::Ref<SceneObject>>(STM::I().PopupLoading(&transform()));
    engine::Log::Info("OnRewardVideoAdButtonClicked");
    engine::Ref<ScriptPopupShopLite> self(this);
    StartTask(ad->ProcessShow(
        [self, loading](RewardAdResult r) {
            if (!self) return;
            self->videoRunning_ = false;
            if (r.IsSuccess) {
                STM::I().PopupOk(nullptr, &self->transform(), "광고 보상", "15" + STM::I().Trans("별"), "", "");
                // The amount stands in three places that must change together: this call, the
                // message above and the caption of Btn_Video.
                Net_ST::I().Call_PrivateValAdd(self.get(), "gem", 15);
                Net_ST::I().Call_InvenMoney(self.get());
            } else {
                STM::I().PopupOk(nullptr, &self->transform(), "광고 보상", "실패", "", "");
            }
            if (*loading) SceneObject::Destroy(loading->get());
        },
        "동영상 광고 - 상점"));
}

void ScriptPopupShopLite::Show_Tapjoy() { engine::Log::Info("탭조이 오퍼월 호출"); }

void ScriptPopupShopLite::ToggleChange(SceneObject* toggle) {
    // Only the toggle named "Tab 2" counts, and only while no package document is held. Start
    // already engages one, so this is a request for the case where it has since been cleared.
    if (!toggle || toggle->name() != "Tab 2" || DIC_JSON_PAKAGE_DB) return;
    DIC_JSON_PAKAGE_DB.emplace();
    Net_ST::I().Call_PakageDB(this);
}

namespace shop {

namespace {

constexpr int kWidth = 680, kHeight = 1180;
// What the pack buttons show off the iPhone (the stores' own prices are not known there).
constexpr const char* kAndroidPrices[5] = {"￦ 1100", "￦ 5500", "￦ 11000", "￦ 22000", "￦ 55000"};

// Positions are relative to the centre of the body, with y upward. With 680 by 1180 the close
// button lands at (292, 542), 48 in from the top right corner.
SceneObject* BuildShopLite(SceneObject* parent) {
    namespace L = ui::layout;
    UIPlayTween* player = nullptr;
    SceneObject* root = L::Root("PopupShopLite", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupShopLite>();
    SceneObject* body = L::Shell(root, player, popup);
    L::Frame(body, kWidth, kHeight);

    L::Label(L::Child(body, "Title", {0, 545}), "상점", 42, L::kTitleColor, 300, 56, 3);
    SceneObject* close = L::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, kHeight / 2.f - 48}, 64, 64, popup);
    L::Bind(close, popup, "Close");

    SceneObject* counterBack = L::Child(body, "GemBack", {0, 470});
    L::Sprite(counterBack, "panel_white", 260, 64, 2, true)->SetColor(Color::FromHex(0x5A3E2BFF));
    SceneObject* gems = L::Child(body, "Gem_Container", {0, 470});
    L::Sprite(L::Child(gems, "Sprite_별", {-30, 0}), "icon_star", 48, 48, 4, false);
    SceneObject* gemLabel = L::Child(gems, "Label_Gem", {0, 0});
    UILabel* gl = layout::ServerLabel(gemLabel, 34, Color::White(), 40, 44, 4, UILabel::Alignment::Left);
    // Replaces the shrinking that ServerLabel sets: the label grows with its number. The left
    // pivot fixes its left edge, so it grows to the right, and CounterX moves the container left
    // by half the growth to keep star and number centred.
    gl->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
    gl->SetPivot(Pivot::Left);
    popup->m_Label_Gem = gl;
    popup->m_Gem_Container = gems;

    layout::VerticalList list = layout::List(body, "List", {0, 85}, 620, 660, layout::kRowWidth);
    popup->m_shop_0_item_panel = list.panel;
    popup->m_shop_0_item_table = list.table;

    for (int i = 0; i < 5; ++i) {
        // The centres are -256, -128, 0, 128 and 256; buttons 120 wide leave gaps of 8.
        const float x = -256 + i * 128.f;
        SceneObject* b = L::Button(body, "Btn_Gem_" + std::to_string(i), "button_yellow", "", {x, -340}, 120, 150, popup);
        L::Sprite(L::Child(b, "Sprite_별", {0, 40}), "icon_star", 44, 44, 6, false);
        layout::ServerLabel(L::Child(b, "Label_별", {0, 2}), 26, L::kTitleColor, 110, 32, 6)
            ->SetText(std::to_string(kStarPacks[i].stars));
        UILabel* price = layout::ServerLabel(L::Child(b, "Label_Price", {0, -44}), 22, Color::White(), 110, 30, 6);
        price->SetText(kAndroidPrices[i]);
        // The order of insertion is the pack index, which Start relies on when it matches prices
        // to labels.
        popup->m_Price_Gems.emplace_back(price);
        L::Bind(b, popup, "ShopDetail_Cash_Buy_Gem_" + std::to_string(i));
    }

    struct Foot {
        const char* name;
        const char* sprite;
        const char* caption;
        const char* method;
    } foot[] = {{"Btn_Restore", "button_grey", "결제 복구", "Show_Restore"},
                {"Btn_Video", "button_green", "동영상 보고 별 15개", "Show_VideoAd"},
                {"Btn_RemoveAd", "button_blue", "광고 제거", "ShopDetail_Cash_Remove_AD"}};
    for (int i = 0; i < 3; ++i) {
        SceneObject* b = L::Button(body, foot[i].name, foot[i].sprite, foot[i].caption, {-210 + i * 210.f, -490}, 196, 84,
                                   popup);
        L::Bind(b, popup, foot[i].method);
        // The restore button is recognised by its place in the table, so Btn_Restore has to stay
        // the first entry.
        if (i == 0) popup->m_Restore_button = b;
    }
    return root;
}

}  // namespace

// The template and the opener are registered under the same path; a different spelling in one of
// them would open the shop without its fly target.
void RegisterShopLiteTemplate() {
    engine::Templates::Register("Prefabs/Ui_Popup/PopupShopLite", BuildShopLite);
    // Whoever opens the shop names the counter that bought items fly to.
    ui::RegisterPopupOpener("Prefabs/Ui_Popup/PopupShopLite", [](SceneObject* popup, const ui::PopupOpenArgs& args) {
        if (auto* lite = popup->GetComponent<ScriptPopupShopLite>()) lite->Link_Label(args.flyTarget);
    });
}

}  // namespace shop
