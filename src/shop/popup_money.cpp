/*
 * Plays a reward popup whose coins burst out of the money icon and gather on a target. Init fills
 * the labels and starts a task that calls MakeCoin on a schedule; MakeCoin places a coin, draws a
 * random burst and adds the coin to m_items. Update steps those coins on the game clock, but just
 * while the popup is READY_TOUCH, so they hold still in its other states. A coin goes from MOVEING
 * (the flight) to FLYING (the hit animation in place) and is then hidden.
 */
#include "shop/popup_money.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"
#include "engine/random.hpp"
#include "engine/time.hpp"
#include "engine/world.hpp"
#include "shop/shop_layout.hpp"
#include "sprite/af_sprite_ani.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using engine::Vec3;
using namespace widgets;

namespace {

constexpr int kFlightAnimation = 40001;
constexpr int kHitAnimation = 40005;
constexpr float kPixelsPerSecond = 150;

// Fast first: at v = 0.5 this has covered 97% of the way (1 − 2^−5), while EaseInExpo has covered
// 3% and reaches e exactly at v = 1.
float EaseOutExpo(float s, float e, float v) { return (e - s) * (1 - std::pow(2.f, -10 * v)) + s; }
float EaseInExpo(float s, float e, float v) { return (e - s) * std::pow(2.f, 10 * (v - 1)) + s; }

// A looping animation does not count as ended, so Step has to clear m_isLoop before this can turn
// true.
bool StoppedAtEnd(const AF_SPRITE_ANI& a) { return a.m_isPause && !a.m_isLoop; }

}  // namespace

// Needs the coin already at its start point, since its local position is read here as the origin
// of the flight. The burst's length sets the duration: 300 px at 150 px/s takes 2 s.
void ScriptPopupMoney::Obj_Item_widget::Init(AF_SPRITE_ANI* ani, Vec3 burst, ScriptPopupMoney* popup) {
    m_popupMoney = popup;
    m_afAni = ani;
    m_afAni_Transform = &ani->transform();
    m_CAR_SATATE = OBJ_STATE::MOVEING;
    m_oldPos = ani->transform().localPosition();
    m_targetPos = m_oldPos + burst;
    m_handling_timeMax = m_handling_timeNow = std::sqrt(burst.x * burst.x + burst.y * burst.y) / kPixelsPerSecond;
    ani->m_isLoop = true;
    ani->SetAnimation(kFlightAnimation);
}

void ScriptPopupMoney::Obj_Item_widget::Step(float dt) {
    if (m_isEnd || !m_afAni || !m_afAni_Transform) return;
    // The coin no longer moves; it waits for the hit animation to stop. Once ended it stays in
    // m_items, and the check above skips it.
    if (m_CAR_SATATE == OBJ_STATE::FLYING) {
        if (StoppedAtEnd(*m_afAni)) {
            m_isEnd = true;
            m_afAni->object().SetActive(false);
        }
        return;
    }
    // A burst of length zero has no duration to divide by below.
    if (m_handling_timeMax == 0) return;
    // Reached one step after the coin was drawn at b = 1, so the hit sound and animation start
    // with the coin already on the target.
    if (m_handling_timeNow <= 0) {
        m_CAR_SATATE = OBJ_STATE::FLYING;
        if (m_popupMoney) m_popupMoney->PlayFx_HIT();
        m_afAni->m_isLoop = false;
        m_afAni->SetAnimation(kHitAnimation);
        return;
    }
    m_handling_timeNow -= dt;
    // Past the end the coin rests on the target.
    const float b = std::clamp((m_handling_timeMax - m_handling_timeNow) / m_handling_timeMax, 0.f, 1.f);
    // Two chained eases: the first carries the point from m_oldPos out to m_targetPos, the second
    // pulls it to the local origin, which is the target because MakeCoin put the group there. At b
    // = 0.5 the point is 97% out and 3% drawn back; at b = 1 it is at 0, 0.
    const float px = EaseOutExpo(m_oldPos.x, m_targetPos.x, b), py = EaseOutExpo(m_oldPos.y, m_targetPos.y, b);
    m_afAni_Transform->SetLocalPosition({EaseInExpo(px, 0, b), EaseInExpo(py, 0, b), 0});
    // Swells from 1 to 1.5 at the halfway point and shrinks to 1 on arrival; both branches meet at
    // 1.5, so the size does not jump.
    const float s = b < 0.5f ? 1 + 2 * b * b : 2 - b;
    m_afAni_Transform->SetLocalScale({s, s, s});
}

// 9 gives no coin, 75 gives 7, and 150 or more gives 15; a negative amount gives none.
int ScriptPopupMoney::CoinCount(int money) { return std::clamp(money / 10, 0, kMaxCoins); }

void ScriptPopupMoney::Init(const std::string& title, const std::string& text, int money, SceneObject* target) {
    SetLabel(m_titleLabel.get(), title);
    SetLabel(m_textLabel.get(), text);
    m_Money = money;
    // m_Target can be set after this call because the task awaits a frame before it makes its
    // first coin.
    StartTask(Delay_Gen_Item(CoinCount(money)));
    const std::string amount = "+ " + std::to_string(money);
    if (m_moneyText) m_moneyText->SetText(amount);
    if (m_moneyText_shadow) m_moneyText_shadow->SetText(amount);
    m_Target = target;
}

void ScriptPopupMoney::Start() {
    FourStatePopup::Start();
    m_AudioSource = GetComponent<engine::AudioSource>();
}

engine::Task ScriptPopupMoney::Delay_Gen_Item(int count) {
    // Coins follow one another on the game clock without drifting from their schedule: each
    // is due at 0.7 s + n × 0.03 s.
    float elapsed = 0;
    int made = 0;
    while (made < count) {
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime();
        // A long frame catches up: at 0.76 s with none made, coins 0, 1 and 2 come at once. The
        // 1e-4 absorbs rounding in the summed frame times.
        while (made < count && elapsed + 1e-4f >= kFirstCoinDelay + kCoinInterval * float(made)) {
            MakeCoin();
            // Counted even if MakeCoin returned early, so a missing icon cannot keep the loop
            // running.
            ++made;
        }
    }
}

void ScriptPopupMoney::MakeCoin() {
    if (!m_moneyIcon) return;
    SceneObject* group = m_baseObj.Instantiate(&m_moneyIcon->object());
    if (!group || group->transform().childCount() == 0) return;
    group->SetActive(true);
    group->transform().SetLocalScale(transform().localScale());
    // The group goes to the target first and the coin is then put back on the icon in world space;
    // in the other order, moving the group would carry the coin along. Without a target the coins
    // return to the icon.
    group->transform().SetPosition(m_Target ? m_Target->transform().position() : m_moneyIcon->transform().position());
    engine::Transform* coin = group->transform().GetChild(0);
    coin->SetPosition(m_moneyIcon->transform().position());
    auto* ani = coin->object().GetComponent<AF_SPRITE_ANI>();
    if (!ani) return;
    const int degrees = engine::Random::Range(0, 360);
    const int length = engine::Random::Range(250, 300);
    const float rad = float(degrees) * 3.14159265f / 180.f;
    Obj_Item_widget item;
    item.Init(ani, Vec3{std::cos(rad), std::sin(rad), 0} * float(length), this);
    m_items.push_back(item);
    PlayFx_CREAT();
}

void ScriptPopupMoney::PlayFx_CREAT() {
    if (m_AudioSource && m_Clip_Creat) m_AudioSource->PlayOneShot(m_Clip_Creat);
}

void ScriptPopupMoney::PlayFx_HIT() {
    if (m_AudioSource && m_Clip_Hit) m_AudioSource->PlayOneShot(m_Clip_Hit);
}

void ScriptPopupMoney::Update() {
    if (m_UI_SATATE == UI_STATE::READY_TOUCH)
        for (Obj_Item_widget& item : m_items) item.Step(engine::Time::deltaTime());
    FourStatePopup::Update();
}

namespace shop {

namespace {

constexpr int kWidth = 560, kHeight = 560;

// MakeCoin animates child 0 and leaves the group on the target, so the sprite has to stay the
// group's first child.
SceneObject* BuildCoin(SceneObject* parent) {
    SceneObject* group = SceneObject::Create("Coin", parent);
    SceneObject* coin = SceneObject::Create("Ani", group);
    auto* ani = coin->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(20);
    ani->SetSprite("shop/coin.spb");
    return group;
}

SceneObject* BuildMoney(SceneObject* parent) {
    namespace L = ui::layout;
    UIPlayTween* player = nullptr;
    SceneObject* root = L::Root("PopupMoney", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupMoney>();
    auto* source = root->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    popup->m_Clip_Creat = engine::AudioClip::Load("Sound/coin_create.wav");
    popup->m_Clip_Hit = engine::AudioClip::Load("Sound/coin_hit.wav");
    SceneObject* body = L::Shell(root, player, popup);
    L::Frame(body, kWidth, kHeight);

    SceneObject* title = L::Child(body, "Title", {0, 220});
    L::Label(title, "", 40, L::kTitleColor, kWidth - 80, 56, 3);
    popup->m_titleLabel = title;
    SceneObject* text = L::Child(body, "Text", {0, 150});
    L::Label(text, "", 28, L::kTextColor, kWidth - 80, 70, 3);
    popup->m_textLabel = text;

    SceneObject* icon = L::Child(body, "MoneyIcon", {0, 20});
    auto* ani = icon->AddComponent<AF_SPRITE_ANI>();
    ani->m_isUIWidget = true;
    ani->SetUIWidget(true);
    ani->SetDepth(4);
    ani->SetSprite("shop/money.spb");
    popup->m_moneyIcon = ani;

    // Sits 3 px right of and below the amount, one depth behind it; Init gives both the same text.
    SceneObject* shadowText = L::Child(body, "Money_Shadow", {3, -103});
    popup->m_moneyText_shadow = shop::layout::ServerLabel(shadowText, 44, Color(0, 0, 0, 0.35f), 300, 56, 5);
    SceneObject* moneyText = L::Child(body, "Money", {0, -100});
    popup->m_moneyText = shop::layout::ServerLabel(moneyText, 44, Color::FromHex(0xD48806FF), 300, 56, 6);

    SceneObject* close = L::AnchoredButton(body, &body->transform().Find("Frame")->object(), "BtnClose", "button_blue", "확인",
                                           -120, 120, 32, 88, popup);
    L::Bind(close, popup, "Close");
    // Kept so that BackAction can click it and close the popup by the same path as a press.
    popup->m_BtnClose = close;
    return root;
}

}  // namespace

void RegisterMoneyTemplates() {
    // The path has to match the one in m_baseObj, which MakeCoin instantiates.
    engine::Templates::Register("Prefabs/Ui_Popup/Money_Coin", BuildCoin);
    engine::Templates::Register("Prefabs/Ui_Popup/PopupMoney", BuildMoney);
}

}  // namespace shop
