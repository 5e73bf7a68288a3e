/*
 * Fills a scrolling grid with one cell per ball and lets the player buy or equip from it. Start
 * asks the server for the sale and the new-ball list, then builds the cells; the answers arrive
 * later through Event, which passes them on to the cells. A tap goes from the cell to the popup,
 * which changes the wallet and the shared DataManager first and then saves the new values.
 * DataManager holds what is owned and equipped, and the cells derive their button from it. The
 * builders at the end assemble the cell and popup templates.
 */
#include "shop/popup_ball_shop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/parse.hpp"
#include "engine/render/texture.hpp"
#include "engine/strings.hpp"
#include "engine/world.hpp"
#include "net/net_st.hpp"
#include "shop/popup_shop_lite.hpp"
#include "shop/shop_layout.hpp"
#include "ui/popup_layout.hpp"
#include "ui/popup_openers.hpp"
#include "ui/stm.hpp"
#include "widgets/events.hpp"
#include "widgets/grid.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/scroll_view.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace shop {

// The finite test comes before the clamp because a NaN would pass through std::clamp unchanged. An
// infinity therefore reads 0 and not 100, while "150" reads 100 and "-5" reads 0.
float ReadBallSale(const std::string& text) {
    const std::optional<float> v = engine::ParseFloat(text);
    if (!v || !std::isfinite(*v)) return 0;
    return std::clamp(*v, 0.f, 100.f);
}

// Truncating the discount leaves the fraction to the buyer: 999 at 10 % takes off 99.9, cut to 99,
// so the price is 900.
int SalePrice(int price, float sale) {
    const float off = sale / 100.f * float(price);
    return std::max(0, price - int(std::trunc(off)));
}

}  // namespace shop

namespace {
std::shared_ptr<engine::Texture> BallPicture(int index) {
    return engine::Texture::Load("Image/Ball/ball_" + std::to_string(index));
}
}  // namespace

// --- slot ---

void BallSlot::Init(const BallData& data, ScriptPopupBallShop* parent) {
    // The cell keeps its own copy, so SetPrice can lower the price without touching the
    // catalogue's record.
    m_data = data;
    m_parent = parent;
    if (m_LabelPrice) m_LabelPrice->SetText(std::to_string(m_data.price));
    if (m_ImgBall)
        if (auto picture = BallPicture(m_data.index)) m_ImgBall->SetTexture(picture);
    CheckState();
}

// Reads the ball's state from DataManager instead of tracking it here, so it has to be called
// again after ownership or the equipped ball changes. Any answer other than 1 or 2 shows the buy
// button.
void BallSlot::CheckState() {
    switch (DataManager::Instance()->CheckState(m_data.index)) {
        case 2: SetState(BTN_STATE::EQUIP); break;
        case 1: SetState(BTN_STATE::OWN); break;
        default: SetState(BTN_STATE::BUY); break;
    }
}

// The three button groups lie on the same spot, so exactly one may be active for a state.
void BallSlot::SetState(BTN_STATE state) {
    m_state = state;
    if (m_BuyObject) m_BuyObject->SetActive(state == BTN_STATE::BUY);
    if (m_OwnObject) m_OwnObject->SetActive(state == BTN_STATE::OWN);
    if (m_EquipObject) m_EquipObject->SetActive(state == BTN_STATE::EQUIP);
}

// An equipped ball does nothing when tapped, and no tap counts until the popup is ready.
void BallSlot::ButtonClick() {
    if (!m_parent || !m_parent->IsReadyTouch()) return;
    if (m_state == BTN_STATE::OWN) m_parent->EquipItem(m_data.index);
    else if (m_state == BTN_STATE::BUY) m_parent->BuyItem(this, m_data.index, m_data.price);
}

// The lowered price replaces the stored one, so the amount ButtonClick passes to BuyItem is the
// amount on the label.
void BallSlot::SetPrice(float sale) {
    m_data.price = shop::SalePrice(m_data.price, sale);
    if (m_LabelPrice) m_LabelPrice->SetText(std::to_string(m_data.price));
}

// Only ever switches the mark on; BuildSlot creates it hidden.
void BallSlot::CheckNew(int index) {
    if (index == m_data.index && m_New) m_New->SetActive(true);
}

// --- shop ---

void ScriptPopupBallShop::Start() {
    FourStatePopup::Start();
    // The list has a panel of its own, which must be one deeper than the popup's panel to be drawn
    // above it.
    if (m_ScrollView)
        if (auto* panel = m_ScrollView->GetComponent<UIPanel>())
            if (auto* own = GetComponent<UIPanel>()) panel->SetDepth(own->depth() + 1);
    Net_ST::I().Call_PublicValue(this, std::string("ballSale"));
    Net_ST::I().Call_PublicValue(this, std::string("ballNew"));
    // Entering CREATED builds the list at once, and the popup leaves this call in READY_TOUCH.
    SetState(UI_STATE::CREATED);
}

void ScriptPopupBallShop::SetState(UI_STATE state) {
    // The state is written before InitBallList runs, because that method ends by moving it on to
    // READY_TOUCH; the other order would put CREATED back and block touches.
    m_UI_SATATE = state;
    if (state == UI_STATE::CREATED) InitBallList();
}

void ScriptPopupBallShop::InitBallList() {
    DataManager& data = *DataManager::Instance();
    data.Load_ballData();
    // Ball 0 belongs to everyone: it is put in front of the owned list when missing, before the
    // cells ask for their state.
    if (std::find(data.ownBalls.begin(), data.ownBalls.end(), 0) == data.ownBalls.end()) data.ownBalls.insert(data.ownBalls.begin(), 0);
    if (m_Grid)
        while (m_Grid->transform().childCount() > 0) {
            SceneObject* child = &m_Grid->transform().GetChild(0)->object();
            // Detaching the child lowers childCount right away, so the loop ends even if Destroy
            // frees the object later.
            child->transform().SetParent(nullptr);
            SceneObject::Destroy(child);
        }
    m_ListBallSlot.clear();
    for (const BallData& record : data.ballData) {
        SceneObject* o = m_BallSlot_tmp.Instantiate(m_Grid.get());
        auto* slot = o ? o->GetComponent<BallSlot>() : nullptr;
        if (!slot) continue;
        o->SetName("Ball_" + std::to_string(record.index));
        if (auto* b = o->GetComponent<ui::UIPopupButton>()) b->gate = Gate();
        slot->Init(record, this);
        m_ListBallSlot.emplace_back(slot);
    }
    if (m_Grid)
        if (auto* g = m_Grid->GetComponent<UIGrid>()) g->repositionNow = true;
    m_UI_SATATE = UI_STATE::READY_TOUCH;
}

void ScriptPopupBallShop::Event(MSG_TYPE type, MSG_paser* parser) {
    if (type != MSG_TYPE::PUBLIC_VALUE || !parser) return;
    // The sale and the new-ball list come back as the same message type, so the first token, the
    // value's name, tells them apart; the second is its text.
    const std::string name = parser->NextToken();
    const std::string text = parser->NextToken();
    if (name == "ballSale") {
        m_BallSale = shop::ReadBallSale(text);
        for (auto& slot : m_ListBallSlot)
            if (slot) slot->SetPrice(m_BallSale);
    } else if (name == "ballNew") {
        // Pieces that are not whole numbers are passed over: "3,x,7" marks balls 3 and 7.
        for (const std::string& piece : engine::Split(text, ','))
            if (const auto index = engine::ParseInt<int>(piece))
                for (auto& slot : m_ListBallSlot)
                    if (slot) slot->CheckNew(*index);
    }
}

void ScriptPopupBallShop::Update() {
    // The label is rewritten from the wallet on each update, so BuyItem does not have to refresh
    // it.
    if (m_LabelGem) m_LabelGem->SetText(std::to_string(int(Net_ST::I().INVEN_GEM)));
    FourStatePopup::Update();
}

void ScriptPopupBallShop::BuyItem(BallSlot* slot, int index, int price) {
    Net_ST& net = Net_ST::I();
    DataManager& data = *DataManager::Instance();
    // A negative price would add stars to the wallet, and an owned ball must not be charged twice.
    if (price < 0 || std::find(data.ownBalls.begin(), data.ownBalls.end(), index) != data.ownBalls.end()) return;
    const int wallet = net.INVEN_GEM;
    if (wallet < price) {
        // Not enough stars: the menu opens its item shop over this one (only while it is ready).
        if (m_Opener && widgets::EventDelegate(m_Opener.get(), "Show_Shop").Execute()) return;
        // Reached when there is no opener or its Show_Shop did not execute: the popup then opens
        // the item shop itself, beside it in the hierarchy and layered above it.
        SceneObject* o = engine::Templates::Instantiate("Prefabs/Ui_Popup/PopupShopLite", object().parent());
        if (o) {
            shop::layout::Above(o, &object());
            if (auto* lite = o->GetComponent<ScriptPopupShopLite>())
                lite->Link_Label(m_LabelGem ? &m_LabelGem->object() : nullptr);
        }
        return;
    }
    // Wallet and ownership change locally before the save starts, so a second tap already meets
    // the owned ball and the smaller balance.
    net.INVEN_GEM = std::max(0, wallet - price);
    data.ownBalls.push_back(index);
    if (slot) slot->SetState(BallSlot::BTN_STATE::OWN);
    // The new balance and the ball list travel in one save, so the charge and the ball it paid for
    // are not sent separately.
    auto values = std::make_shared<PrivateValues>(
        PrivateValues{{"gem", std::to_string(int(net.INVEN_GEM))}, {"balls", data.Save_ownBalls()}});
    StartTask(net.OFF_Save(values, nullptr, false));
    net.Call_LogAdd(this, "볼 구매", 1);
}

void ScriptPopupBallShop::EquipItem(int index) {
    DataManager& data = *DataManager::Instance();
    data.EquipBall = index;
    auto values = std::make_shared<PrivateValues>(PrivateValues{{"equipBall", std::to_string(index)}});
    StartTask(Net_ST::I().OFF_Save(values, nullptr, false));
    // Every cell is asked again, not just the tapped one, because the ball equipped before has to
    // fall back to its own button. EquipBall must be set by then, as the cells read the state from
    // DataManager.
    for (auto& slot : m_ListBallSlot)
        if (slot) slot->CheckState();
}

namespace shop {

namespace {

constexpr int kWidth = 660, kHeight = 1000;

SceneObject* BuildSlot(SceneObject* parent) {
    namespace L = ui::layout;
    SceneObject* o = SceneObject::Create("BallSlot", parent);
    auto* slot = o->AddComponent<BallSlot>();
    auto* w = L::Sprite(o, "panel_white", 190, 230, 2, true);
    w->SetColor(Color::FromHex(0xFFFDF6FF));
    o->AddComponent<UIBoxCollider>();
    // Lets a drag that begins on a cell scroll the list.
    o->AddComponent<UIDragScrollView>();
    auto* button = o->AddComponent<ui::UIPopupButton>();
    button->tweenTarget = o;
    // The click handler holds a Ref and tests it, so a click after the cell is gone does nothing.
    engine::Ref<BallSlot> self(slot);
    button->onClick.emplace_back([self] {
        if (self) self->ButtonClick();
    });
    SceneObject* img = L::Child(o, "Img_Ball", {0, 30});
    auto* tex = img->AddComponent<UITexture>();
    tex->SetDimensions(110, 110);
    tex->SetDepth(4);
    slot->m_ImgBall = tex;

    SceneObject* buy = L::Child(o, "Buy", {0, -70});
    L::Sprite(buy, "button_yellow", 160, 56, 4, true);
    L::Sprite(L::Child(buy, "Star", {-50, 0}), "icon_star", 36, 36, 5, false);
    slot->m_LabelPrice = layout::ServerLabel(L::Child(buy, "Label_Price", {14, 0}), 28, L::kTitleColor, 90, 40, 6);
    slot->m_BuyObject = buy;
    SceneObject* own = L::Child(o, "Own", {0, -70});
    L::Sprite(own, "button_blue", 160, 56, 4, true);
    L::Label(L::Child(own, "Label"), "장착", 28, Color::White(), 140, 40, 6);
    slot->m_OwnObject = own;
    SceneObject* equip = L::Child(o, "Equip", {0, -70});
    L::Sprite(equip, "button_grey", 160, 56, 4, true);
    L::Label(L::Child(equip, "Label"), "장착중", 28, Color::White(), 140, 40, 6);
    slot->m_EquipObject = equip;
    SceneObject* mark = L::Child(o, "New", {60, 90});
    L::Sprite(mark, "badge", 70, 36, 6, true)->SetColor(Color::FromHex(0xE5484DFF));
    layout::ServerLabel(L::Child(mark, "Label"), 22, Color::White(), 64, 28, 7)->SetText("NEW");
    mark->SetActive(false);
    slot->m_New = mark;
    return o;
}

SceneObject* BuildBallShop(SceneObject* parent) {
    namespace L = ui::layout;
    UIPlayTween* player = nullptr;
    SceneObject* root = L::Root("PopupBallShop", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupBallShop>();
    SceneObject* body = L::Shell(root, player, popup);
    L::Frame(body, kWidth, kHeight);
    L::Label(L::Child(body, "Title", {0, 455}), "볼 상점", 42, L::kTitleColor, 300, 56, 3);
    SceneObject* close = L::Button(body, "BtnClose", "icon_close", "", {kWidth / 2.f - 48, kHeight / 2.f - 48}, 64, 64, popup);
    L::Bind(close, popup, "Close");
    SceneObject* gems = L::Child(body, "Gem", {0, 385});
    L::Sprite(gems, "panel_white", 240, 60, 2, true)->SetColor(Color::FromHex(0x5A3E2BFF));
    L::Sprite(L::Child(gems, "Star", {-80, 0}), "icon_star", 44, 44, 4, false);
    popup->m_LabelGem = layout::ServerLabel(L::Child(gems, "Label", {20, 0}), 32, Color::White(), 150, 44, 4);

    SceneObject* holder = L::Child(body, "List", {0, -70});
    L::Sprite(L::Child(holder, "Inset"), "panel_white", 620, 780, 2, true)->SetColor(Color::FromHex(0xEFE4D0FF));
    SceneObject* panelObj = L::Child(holder, "Panel");
    auto* panel = panelObj->AddComponent<UIPanel>();
    panel->clipping = Clipping::SoftClip;
    // The region is centred, as -306 and -382 are half of 612 and 764. It stays inside the 620 ×
    // 780 inset with 4 units to spare at the sides and 8 at top and bottom.
    panel->baseClipRegion = {-306, -382, 612, 764};
    panel->SetDepth(1);
    panelObj->AddComponent<UIScrollView>()->movement = UIScrollView::Movement::Vertical;
    popup->m_ScrollView = panelObj;
    SceneObject* grid = L::Child(panelObj, "Grid", {-200, 260});
    auto* g = grid->AddComponent<UIGrid>();
    // Three columns of 200 starting at x -200 put the cells at -200, 0 and 200. A cell is 190
    // wide, so 10 units stay free between neighbours and the outer edges, at ±295, lie within the
    // clip.
    g->maxPerLine = 3;
    g->cellWidth = 200;
    g->cellHeight = 240;
    popup->m_Grid = grid;
    return root;
}

}  // namespace

void RegisterBallShopTemplates() {
    engine::Templates::Register("Prefabs/Ui_Popup/BallSlot", BuildSlot);
    engine::Templates::Register("Prefabs/Ui_Popup/PopupBallShop", BuildBallShop);
    ui::RegisterPopupOpener("Prefabs/Ui_Popup/PopupBallShop", [](SceneObject* popup, const ui::PopupOpenArgs& args) {
        // BuyItem uses this reference to have the opener show the item shop.
        if (auto* shop = popup->GetComponent<ScriptPopupBallShop>()) shop->m_Opener = args.opener;
    });
}

}  // namespace shop
