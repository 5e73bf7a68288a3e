/*
 * Runs a popup that shows promotional posters from the server one after another, leaving out those
 * the player has hidden for the day. Start hides the banner ad, loads the hidden list and requests
 * the banners; Event turns the reply into a queue and starts an image download per entry. Update
 * draws the entry at m_showNum, and Close moves that index on until the queue runs out, when the
 * base popup closes. The tap handlers do nothing outside READY_TOUCH. Closed then answers the
 * opener, and OnDestroy brings the banner ad back.
 */
#include "services/popup_banner_big.hpp"

#include <algorithm>
#include <ctime>

#include "app/core_links.hpp"
#include "app/g.hpp"
#include "app/wall_clock.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/strings.hpp"
#include "engine/world.hpp"
#include "net/msg_paser.hpp"
#include "net/net_st.hpp"
#include "services/ads_manager.hpp"
#include "services/promo_lists.hpp"
#include "ui/popup_layout.hpp"
#include "ui/popup_openers.hpp"
#include "ui/stm.hpp"
#include "widgets/label.hpp"
#include "widgets/play_tween.hpp"
#include "widgets/toggle.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

// Relies on the order of MSG_TYPE: SERVER_CONNECT and every value above it count as errors, so a
// new ordinary message has to be placed below it.
bool IsErrorReply(MSG_TYPE type) { return int(type) >= int(MSG_TYPE::SERVER_CONNECT); }

}  // namespace

// The builder below binds buttons and the toggle to these methods by string, so a renamed method
// needs the same change in both places.
ScriptPopupBannerBig::ScriptPopupBannerBig() {
    RegisterMethod("Close", [this](const std::vector<std::string>&) { Close(); });
    RegisterMethod("Click_URL", [this](const std::vector<std::string>&) { Click_URL(); });
    RegisterMethod("Click_OffView", [this](const std::vector<std::string>&) { Click_OffView(); });
    RegisterMethod("Closed", [this](const std::vector<std::string>&) { Closed(); });
}

void ScriptPopupBannerBig::Closed() {
    if (m_UI_SATATE != UI_STATE::CLOSE_ANI) return;
    auto* shadow = m_sprite_shadow ? m_sprite_shadow->GetComponent<UIWidget>() : nullptr;
    // A shadow still at alpha 0.1 or more means the fade has not finished: 0.4 returns here, 0.05
    // goes on. A popup without a shadow goes straight on.
    if (shadow && shadow->alpha() >= 0.1f) return;
    // The closing has ended: the opener hears the code once, then the popup goes.
    if (m_hasCallback && !m_answered) {
        // Set before the call, so that a Closed triggered from inside the callback cannot answer a
        // second time.
        m_answered = true;
        m_Callback_Btn.Execute();
    }
    FourStatePopup::Closed();
}

// Gives the day in the device's time zone as eight digits, year first. It serves only as an
// equality key, so a hidden list lapses at local midnight.
std::string ScriptPopupBannerBig::Today() {
    const std::time_t t = std::chrono::system_clock::to_time_t(WallClock::Now());
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// The return code is read when the delegate runs, not now, and comes back empty if the popup is
// gone by then. Without an opener or method m_hasCallback is not set, and Closed skips the answer.
void ScriptPopupBannerBig::Init_Callback(engine::Component* opener, const std::string& method, const std::string& returnCode) {
    if (!opener || method.empty()) return;
    m_Callback_return = returnCode;
    engine::Ref<ScriptPopupBannerBig> self(this);
    m_Callback_Btn = ui::ResultDelegate(opener, method, [self] { return self ? self->m_Callback_return : std::string(); });
    m_hasCallback = true;
}

void ScriptPopupBannerBig::Start() {
    FourStatePopup::Start();
    m_bannerHub = &G::Ads();
    if (CustomBannerAd* banner = m_bannerHub->BannerAd())
        banner->SetViewStateRef(false, BannerAdPositionType::Default, CustomBannerAd::DefaultHeight, std::nullopt);
    // The stored list counts only on the day it was saved; on another day the old entries are not
    // loaded, and the next save overwrites them. This has to precede the request, because Event
    // filters the reply by m_ignoreList.
    if (LocalStore::LOADTEXT(kOffTime, "0") == Today()) {
        const std::string list = LocalStore::LOADTEXT(kOffList, "");
        if (!list.empty()) m_ignoreList = engine::Split(list, ',');
    }
    const bool apple = engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer;
    Net_ST::I().Call_PublicValue(this, std::string("event_urls|") + (apple ? "big_apple" : "big_google"));
}

void ScriptPopupBannerBig::OnDestroy() {
    // The hub is set in Start, so a popup destroyed before that has hidden no banner ad and has
    // none to bring back.
    if (!m_bannerHub) return;
    if (CustomBannerAd* banner = m_bannerHub->BannerAd())
        banner->SetViewStateRef(true, BannerAdPositionType::Default, CustomBannerAd::DefaultHeight, std::nullopt);
}

void ScriptPopupBannerBig::Event(MSG_TYPE type, MSG_paser* cursor) {
    if (type != MSG_TYPE::PUBLIC_VALUE) {
        STM::I().Default_Event(this, &transform(), type, cursor);
        // Only an error lets an opening popup be closed; the answer to the click log changes nothing.
        if (IsErrorReply(type) && m_UI_SATATE == UI_STATE::CREATED) m_UI_SATATE = UI_STATE::READY_TOUCH;
        return;
    }
    if (!cursor) return;
    engine::Log::Info("[URLs]:" + cursor->GetText());
    const EventUrls urls = ReadEventUrls(*cursor);
    if (!urls.wordOk) engine::Log::Error("네트워크 에러 event_urls: 원하지않는값 전달");
    for (const EventBanner& b : urls.banners) {
        if (std::find(m_ignoreList.begin(), m_ignoreList.end(), b.image) != m_ignoreList.end()) continue;
        // One poster per image link: the link is the banner's identity.
        if (eventImage.count(b.image)) continue;
        // m_dicProduct holds the display order and eventImage the data, keyed by the same image
        // link. A reply of A, B, A with B hidden leaves just A. Both are filled before the
        // download starts, since ImageLoad looks its entry up by link.
        m_dicProduct.push_back(b.image);
        eventImage[b.image] = Obj_banner{b.image, b.link, b.title, nullptr};
        StartTask(ImageLoad(b.image));
    }
    // With nothing to show the popup closes itself. Close ignores any state but READY_TOUCH, so an
    // earlier state is raised to it first; a popup already past it is left alone.
    if (m_dicProduct.empty() && m_UI_SATATE <= UI_STATE::READY_TOUCH) {
        m_UI_SATATE = UI_STATE::READY_TOUCH;
        Close();
    }
}

// Checks each frame instead of being told, so a change of m_showNum and a late download both reach
// the screen by themselves. Text and texture are set only when they differ; an entry whose image
// has not arrived leaves the texture as it is.
void ScriptPopupBannerBig::Update() {
    FourStatePopup::Update();
    if (m_showNum < 0 || m_showNum >= int(m_dicProduct.size())) return;
    const Obj_banner& b = eventImage[m_dicProduct[size_t(m_showNum)]];
    if (m_label_title && m_label_title->text() != b.m_link_title) m_label_title->SetText(b.m_link_title);
    if (!m_texture_poster || !b.m_banner) return;
    if (auto* poster = m_texture_poster->GetComponent<UITexture>(); poster && poster->texture() != b.m_banner)
        poster->SetTexture(b.m_banner);
}

// Steps through the queue before really closing: with three banners, index 0 goes to 1, then 2,
// and the next call finds no successor and closes the popup.
void ScriptPopupBannerBig::Close() {
    if (m_UI_SATATE != UI_STATE::READY_TOUCH) return;
    if (m_showNum + 1 >= int(m_dicProduct.size())) {
        FourStatePopup::Close();
        return;
    }
    // The tick belongs to one banner, so the next starts without it. Click_OffView ignores a
    // toggle that is off, so clearing it here hides nothing.
    if (m_toggle) m_toggle->SetValue(false);
    ++m_showNum;
}

void ScriptPopupBannerBig::Click_OffView() {
    if (m_UI_SATATE != UI_STATE::READY_TOUCH || !m_toggle || !m_toggle->value()) return;
    if (m_showNum < 0 || m_showNum >= int(m_dicProduct.size())) return;
    const std::string& image = m_dicProduct[size_t(m_showNum)];
    if (std::find(m_ignoreList.begin(), m_ignoreList.end(), image) == m_ignoreList.end()) m_ignoreList.push_back(image);
    {
        // The list is worthless without its day, so both are written within one transaction.
        // Entries hidden earlier today are still in m_ignoreList and are saved again.
        engine::Prefs::Transaction save;
        LocalStore::SAVETEXT(kOffList, engine::Join(m_ignoreList, ','));
        LocalStore::SAVETEXT(kOffTime, Today());
    }
    StartTask(Close_delay());
}

// Leaves the tick visible for 0.3 seconds before moving on. If the player closes banner 1
// meanwhile, m_showNum is 2 and no longer matches, so banner 2 is not skipped.
engine::Task ScriptPopupBannerBig::Close_delay() {
    const int shown = m_showNum;
    co_await engine::WaitRealtime(0.3);
    // A close in the meantime has moved on already.
    if (m_showNum == shown) Close();
}

void ScriptPopupBannerBig::Click_URL() {
    if (m_UI_SATATE != UI_STATE::READY_TOUCH) return;
    if (m_showNum < 0 || m_showNum >= int(m_dicProduct.size())) return;
    const std::string link = eventImage[m_dicProduct[size_t(m_showNum)]].m_link_move;
    if (link.empty()) return;
    Net_ST::I().Call_LogAdd(this, "크로스마케팅-전면배너", 1);
    engine::Device::OpenURL(link);
}

// Takes the link by value because the coroutine outlives the caller's string. A failed download
// leaves m_banner null, and the banner keeps its place in the queue.
engine::Task ScriptPopupBannerBig::ImageLoad(std::string url) {
    engine::Ref<ScriptPopupBannerBig> self(this);
    // Shared with the loader's callback, which therefore touches neither the popup nor this
    // coroutine's frame, whichever of them ends first.
    auto texture = std::make_shared<std::shared_ptr<engine::Texture>>();
    // Named: g++ 12 frees the temporaries of a co_await expression too early.
    engine::Task load = STM::I().Load_Texture(url, [texture](STM::Texture2DResult r) { *texture = r.m_texture; });
    co_await load;
    if (!self) co_return;
    if (*texture) {
        auto it = eventImage.find(url);
        if (it != eventImage.end()) it->second.m_banner = *texture;
    }
    co_await engine::NextFrame();
}

namespace services {
namespace {

constexpr int kWidth = 640, kHeight = 1000;

// Positions are offsets from the body's centre: the title sits at y = 500 - 56 = 444, the checkbox
// and close button at y = -444. Depths put the poster (2) under the texts and box (3), and the
// tick (4) on top.
SceneObject* BuildPopupBannerBig(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = ui::layout::Root("PopupBannerBig", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupBannerBig>();
    SceneObject* body = ui::layout::Shell(root, player, popup);
    // The backdrop only keeps touches from what lies behind; closing is the button's and the back key's.
    if (auto* trigger = popup->m_sprite_shadow->GetComponent<ui::UIPopupButton>()) trigger->onClick.clear();
    ui::layout::Frame(body, kWidth, kHeight);

    SceneObject* title = ui::layout::Child(body, "Title", {0, kHeight / 2.f - 56});
    auto* titleLabel = title->AddComponent<UILabel>();
    titleLabel->SetSupportEncoding(false);
    titleLabel->SetFontSize(38);
    titleLabel->SetColor(ui::layout::kTitleColor);
    titleLabel->SetDimensions(kWidth - 80, 52);
    titleLabel->SetDepth(3);
    popup->m_label_title = titleLabel;

    SceneObject* poster = ui::layout::Child(body, "Poster", {0, 10});
    auto* posterTexture = poster->AddComponent<UITexture>();
    posterTexture->SetDimensions(kWidth - 60, 760);
    posterTexture->SetDepth(2);
    poster->AddComponent<UIBoxCollider>();
    auto* posterButton = poster->AddComponent<ui::UIPopupButton>();
    posterButton->gate = popup->Gate();
    posterButton->onClick.emplace_back(popup, "Click_URL");
    popup->m_texture_poster = poster;

    SceneObject* box = ui::layout::Child(body, "NotToday", {-kWidth / 2.f + 60, -kHeight / 2.f + 56});
    ui::layout::Sprite(box, "checkbox", 48, 48, 3, false);
    SceneObject* mark = ui::layout::Child(box, "Checkmark");
    UISprite* markSprite = ui::layout::Sprite(mark, "checkmark", 40, 40, 4, false);
    box->AddComponent<UIBoxCollider>();
    auto* toggle = box->AddComponent<UIToggle>();
    toggle->activeSprite = markSprite;
    toggle->onChange.emplace_back(popup, "Click_OffView");
    popup->m_toggle = toggle;
    SceneObject* boxLabel = ui::layout::Child(box, "Label", {170, 0});
    ui::layout::Label(boxLabel, "오늘 하루 보지 않기", 26, ui::layout::kTextColor, 240, 40, 3)->SetAlignment(UILabel::Alignment::Left);

    SceneObject* close = ui::layout::Button(body, "BtnClose", "button_blue", "닫기", {kWidth / 2.f - 120, -kHeight / 2.f + 56}, 200,
                                            80, popup);
    ui::layout::Bind(close, popup, "Close");
    return root;
}

}  // namespace

// Builder and opener are registered under the same kTemplate key, so both must change together.
void RegisterPopupBannerBigTemplate() {
    engine::Templates::Register(ScriptPopupBannerBig::kTemplate, BuildPopupBannerBig);
    // The start-up step is told when the banner is closed.
    ui::RegisterPopupOpener(ScriptPopupBannerBig::kTemplate, [](SceneObject* popup, const ui::PopupOpenArgs& args) {
        if (auto* banner = popup->GetComponent<ScriptPopupBannerBig>()) banner->Init_Callback(args.opener, args.method, args.code);
    });
}

}  // namespace services
