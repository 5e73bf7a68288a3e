/*
 * Keeps a game-drawn ad view filled and builds the views it fills. Attach puts a refresher on the
 * view's own object; Update starts a refresh when one is due, and ProcessUpdateAds loads an ad
 * through the hub's cache, hands its texts and pictures to the target's hooks and shows the view.
 * _isUpdating spans the load, so that Update and the event handlers start no second one, while
 * _nextAdsUpdateTime and _retryCount set when the next is due. Scene components attach refreshers
 * in banner mode, and the builders at the end return views that stay hidden until an ad arrives.
 */
#include "services/fb_native_ad_object.hpp"

#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "services/ad_events.hpp"
#include "services/ads_manager.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;

// An object carries one refresher: a second call for the same target reconfigures the one already
// there instead of adding another that would load in parallel. Returns null only when there is no
// target.
FbNativeAdObject* FbNativeAdObject::Attach(FbNativeAdTarget* target, bool isBanner, const std::string& place,
                                           std::optional<float> interval) {
    if (!target) return nullptr;
    if (!target->object().activeSelf()) target->object().SetActive(true);
    if (auto* existing = target->object().GetComponent<FbNativeAdObject>()) {
        existing->ReInit(target, isBanner, place, interval);
        return existing;
    }
    auto* refresher = target->object().AddComponent<FbNativeAdObject>();
    refresher->Init(target, isBanner, place, interval);
    return refresher;
}

// Shared by Init and ReInit. Without an interval of its own, the placement takes the one from the
// ad settings.
void FbNativeAdObject::Configure(FbNativeAdTarget* adTarget, bool isBanner, const std::string& place,
                                 std::optional<float> interval) {
    _adTarget = adTarget;
    _isBanner = isBanner;
    _place = place;
    RefreshInterval = interval ? *interval : G::AdsSettings().FacebookNativeAdRefreshInterval;
    // Registered once, whichever call first puts it in banner mode.
    if (_isBanner && !_registered) {
        _registered = true;
        if (CustomFbNativeAd* cache = G::Ads().FbNativeAd()) cache->AddBannerObject(this);
    }
}

// For a new refresher: the target's object goes on and the view inside it goes off, so nothing is
// seen before the first ad. The due time still has its initial 0, so the first Update after time 0
// with the switch on loads at once.
void FbNativeAdObject::Init(FbNativeAdTarget* adTarget, bool isBanner, const std::string& place, std::optional<float> interval) {
    _retryCount = 0;
    if (adTarget) {
        adTarget->object().SetActive(true);
        if (adTarget->ViewObject) adTarget->ViewObject->SetActive(false);
    }
    Configure(adTarget, isBanner, place, interval);
}

// Leaves the retry count, the due time and the view's visibility alone, so an ad already on screen
// stays there until the next refresh.
void FbNativeAdObject::ReInit(FbNativeAdTarget* adTarget, bool isBanner, const std::string& place,
                              std::optional<float> interval) {
    Configure(adTarget, isBanner, place, interval);
}

// Switches off only the view, not the object that carries the refresher, so a later successful
// refresh can show it again.
void FbNativeAdObject::Hide() {
    if (_adTarget && _adTarget->ViewObject) _adTarget->ViewObject->SetActive(false);
}

// The mode, not the view's shape, picks the switch: a cover view attached in banner mode follows
// the banner switch.
bool FbNativeAdObject::SwitchOn() const {
    return _isBanner ? G::Ads().BannerAdEnabled() : G::Ads().FacebookNativeAdEnabled();
}

void FbNativeAdObject::Update() {
    if (!_adTarget || _isUpdating || !(_nextAdsUpdateTime < engine::Time::unscaledTime()) || !SwitchOn()) return;
    // A provisional due time, set before the load. Without it, a refresh that ends early because
    // the hub has no cache would be started again every frame. A finished load overwrites it.
    _nextAdsUpdateTime = engine::Time::unscaledTime() + RefreshInterval;
    UpdateAds();
}

// Checks neither the due time nor the switch nor _isUpdating; the callers test what matters to
// them. The event handlers use it to load ahead of the due time.
void FbNativeAdObject::UpdateAds() { G::Ads().StartTask(ProcessUpdateAds(this)); }

// self is a weak reference, tested again after the wait and after each event, because the
// refresher can be destroyed at those points.
engine::Task FbNativeAdObject::ProcessUpdateAds(engine::Ref<FbNativeAdObject> self) {
    if (!self) co_return;
    CustomFbNativeAd* cache = G::Ads().FbNativeAd();
    if (!cache) co_return;
    // Set only after the early exits above; they would otherwise leave it set and block all later
    // refreshes from Update.
    self->_isUpdating = true;
    engine::Log::Info("Refresh Facebook Native Ads");
    // Shared by the callback and this coroutine. It starts out null, so a load that fails or ends
    // without calling back takes the failure branch below.
    auto record = std::make_shared<CustomFbNativeAd::InfoPtr>();
    // Copies held by the coroutine, valid through the wait even if the refresher goes.
    const bool isBanner = self->_isBanner;
    const std::string place = self->_place;
    // Named: g++ 12 frees the temporaries of a co_await expression too early.
    engine::Task load = cache->Load(self->_adTarget, [record](bool ok, CustomFbNativeAd::InfoPtr info) { *record = ok ? info : nullptr; },
                                    false, isBanner, place);
    co_await load;
    // The refresher or its view went while the ad loaded: nothing is left to fill.
    if (!self) co_return;
    // Read after the wait, because the view can be destroyed or exchanged by ReInit meanwhile.
    // Without a view the attempt counts as failed, even with an ad in hand.
    FbNativeAdTarget* target = self->_adTarget.get();
    const CustomFbNativeAd::InfoPtr info = *record;
    if (info && target) {
        // All content is offered to each kind of view, and a hook that a view does not override
        // does nothing: the banner widget, for one, ignores the cover picture.
        target->OnInfoChanged(info);
        target->OnTitleChanged(info->Title);
        target->OnSubtitleChanged(info->Subtitle);
        target->OnSocialContextChanged(info->SocialContext);
        target->OnButtonLabelChanged(info->ButtonLabel);
        target->OnIconTextureChanged(info->IconTexture);
        target->OnCoverTextureChanged(info->CoverTexture);
        target->OnAdChoicesTextureChanged(info->AdChoicesTexture);
        target->OnAdChoicesLinkChanged(info->AdChoicesLink);
        // Captures copies of the place and link instead of self, so the click works even after the
        // refresher has gone.
        target->OnAdChoicesActionChanged([place = self->_place, link = info->AdChoicesLink] {
            G::EventSystem().Trigger(OnClickAd{AdsType::AdChoices, place});
            engine::Log::Info("AdChoicesLink Clicked: " + link);
            engine::Device::OpenURL(link);
        });
        // Shown only after the hooks have run, so a view that was hidden never appears half
        // filled.
        if (target->ViewObject && !target->ViewObject->activeSelf()) target->ViewObject->SetActive(true);
        G::EventSystem().Trigger(OnShowAd{AdsType::FacebookNative, self->_place, true});
        // A listener to the event may destroy the refresher, so test before writing its fields.
        if (!self) co_return;
        self->_retryCount = 0;
        // Counted from the end of the load: started at 100 and done at 104 with an interval of 30,
        // the next refresh is due after 134.
        self->_nextAdsUpdateTime = engine::Time::unscaledTime() + self->RefreshInterval;
    } else {
        // This branch does not hide the view, so one already on screen stays visible while the
        // retries go on.
        ++self->_retryCount;
        const AdsSettings& settings = G::AdsSettings();
        // The wait grows with each failure in a row, and the second gets 30 seconds on top. With a
        // fail interval of 10 the first three waits are 10, 20 + 30 = 50 and 30 seconds. A success
        // sets the count back to 0.
        self->_nextAdsUpdateTime = engine::Time::unscaledTime() + settings.FacebookNativeAdFailRefreshInterval * self->_retryCount +
                                   (self->_retryCount == 2 ? 30 : 0);
        G::EventSystem().Trigger(OnShowAd{AdsType::FacebookNative, self->_place, false});
        if (!self) co_return;
    }
    self->_isUpdating = false;
}

void FbNativeAdObject::OnEnable() {
    auto& bus = G::EventSystem();
    bus.RegisterListener<OnInternetReachabilityChanged>(this, &FbNativeAdObject::OnReachability);
    bus.RegisterListener<OnBannerAdStateChanged>(this, &FbNativeAdObject::OnBannerState);
    bus.RegisterListener<OnFacebookNativeAdStateChanged>(this, &FbNativeAdObject::OnNativeState);
}

void FbNativeAdObject::OnDisable() {
    // At shutdown the event system may go before this component, so it is tested first.
    if (G::HasEventSystem()) G::EventSystem().UnregisterListenerAll(this);
}

void FbNativeAdObject::OnReachability(const OnInternetReachabilityChanged&) {
    // A refresher whose last load failed tries again at once instead of sitting out its longer
    // wait; after a success the normal interval holds.
    if (_retryCount > 0 && !_isUpdating) UpdateAds();
}

// Handles banner mode only; OnNativeState is the counterpart for the rest. Switching on starts a
// load without waiting for the due time, and the hidden view returns only when that load succeeds.
void FbNativeAdObject::OnBannerState(const OnBannerAdStateChanged&) {
    if (!_isBanner) return;
    if (!G::Ads().BannerAdEnabled()) Hide();
    else if (!_isUpdating) UpdateAds();
}

void FbNativeAdObject::OnNativeState(const OnFacebookNativeAdStateChanged&) {
    if (_isBanner) return;
    if (!G::Ads().FacebookNativeAdEnabled()) Hide();
    else if (!_isUpdating) UpdateAds();
}

// ---------------------------------------------------------------- placements

void FbNativeAdBanner::Start() {
    // Any native view on the object; the scenes put a banner-shaped one in the banner slot.
    FbNativeAdObject::Attach(object().GetComponent<FbNativeAdTarget>(), true, m_BannerName);
    // Records that this instance raised s_live, so that OnDestroy on one whose Start never ran
    // does not lower the count.
    _counted = true;
    ++s_live;
    _hub = &G::Ads();
    if (CustomBannerAd* banner = _hub->BannerAd()) banner->SetEnable(true);
}

void FbNativeAdBanner::OnDestroy() {
    if (!_counted) return;
    _counted = false;
    // Another native banner (the next screen's) may still stand in the slot.
    if (--s_live == 0 && _hub)
        if (CustomBannerAd* banner = _hub->BannerAd()) banner->SetEnable(false);
}

// Attach accepts null, so an object without a cover widget simply gets no refresher.
void FbNativeAdCover::Start() { FbNativeAdObject::Attach(object().GetComponent<FbNativeAdCoverWidget>(), true, BannerName); }

void AdControlUI::Start() { FbNativeAdObject::Attach(adcover.get(), true, "페이스북 배너 인게임"); }

// ---------------------------------------------------------------- views built in code

namespace {

using namespace widgets;

SceneObject* Child(SceneObject* parent, const std::string& name, engine::Vec2 at) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->transform().SetLocalPosition(engine::Vec3(at));
    return o;
}

UISprite* Sprite(SceneObject* o, const char* name, int w, int h, Color c, int depth, UIBasicSprite::Type type = UIBasicSprite::Type::Sliced) {
    auto* s = o->AddComponent<UISprite>();
    s->SetAtlas("Common");
    s->SetSpriteName(name);
    s->SetType(type);
    s->SetDimensions(w, h);
    s->SetColor(c);
    s->SetDepth(depth);
    return s;
}

// Long ad texts shrink to fit the box, which is 8 units higher than the font size: size 30 gives a
// height of 38.
UILabel* Label(SceneObject* o, int size, Color c, int depth, int width) {
    auto* l = o->AddComponent<UILabel>();
    l->SetSupportEncoding(false);
    l->SetFontSize(size);
    l->SetColor(c);
    l->SetDepth(depth);
    l->SetOverflowMethod(UILabel::Overflow::ShrinkContent);
    l->SetDimensions(width, size + 8);
    return l;
}

UITexture* Picture(SceneObject* o, int w, int h, int depth) {
    auto* t = o->AddComponent<UITexture>();
    t->SetDimensions(w, h);
    t->SetDepth(depth);
    return t;
}

UIButton* Clickable(SceneObject* o) {
    o->AddComponent<UIBoxCollider>();
    return o->AddComponent<UIButton>();
}

// The parts every view has: background, title, message, icon, action button and AdChoices mark.
template <class View> View* Build(SceneObject* parent, const std::string& name, int w, int h, bool banner) {
    // Root carries the panel and the view component, and the visible parts hang below "View".
    // Hiding ViewObject therefore leaves root active, and PanelsAtLeast finds the panel on the
    // view's own object.
    SceneObject* root = SceneObject::Create(name, parent);
    root->AddComponent<UIPanel>();
    auto* view = root->AddComponent<View>();
    SceneObject* shown = Child(root, "View", {});
    view->ViewObject = shown;
    const Color text = Color::FromHex(0x1B2430FF);
    auto* background = Sprite(shown, "panel_white", w, h, Color::White(), 0);
    const int iconSize = banner ? h - 24 : 96;
    const engine::Vec2 iconAt = banner ? engine::Vec2{-w / 2.f + 12 + iconSize / 2.f, 0} : engine::Vec2{-w / 2.f + 70, h / 2.f - 70};
    SceneObject* icon = Child(shown, "Icon", iconAt);
    auto* iconTexture = Picture(icon, iconSize, iconSize, 2);
    auto* iconButton = Clickable(icon);
    // Positions count from the centre. For the 720 by 110 banner the icon is 86 wide at x -305, so
    // the text starts at -250 and is 360 + 250 - 190 = 420 wide. It ends at 170, just before the
    // action button's left edge at 175.
    const float textX = iconAt.x + iconSize / 2.f + 12;
    const int textWidth = int(w / 2.f - textX) - (banner ? 190 : 60);
    auto* title = Label(Child(shown, "Title", {textX + textWidth / 2.f, banner ? 18.f : h / 2.f - 50}), 30, text, 3, textWidth);
    auto* message = Label(Child(shown, "Message", {textX + textWidth / 2.f, banner ? -20.f : h / 2.f - 92}), 22,
                          Color::FromHex(0x56616EFF), 3, textWidth);
    SceneObject* action = Child(shown, "Action", banner ? engine::Vec2{w / 2.f - 100, 0} : engine::Vec2{0, -h / 2.f + 52});
    Sprite(action, "button_blue", banner ? 170 : w - 40, 64, Color::White(), 4);
    auto* actionButton = Clickable(action);
    auto* actionLabel = Label(Child(action, "Label", {0, 2}), 26, Color::White(), 5, banner ? 160 : w - 60);
    SceneObject* choices = Child(shown, "AdChoices", {w / 2.f - 16, h / 2.f - 16});
    auto* choicesTexture = Picture(choices, 24, 24, 6);
    auto* choicesButton = Clickable(choices);
    view->TitleLabel = title;
    view->MessageLabel = message;
    view->ActionButtonLabel = actionLabel;
    view->IconTexture = iconTexture;
    view->AdChoicesTexture = choicesTexture;
    view->ActionButton = actionButton;
    view->AdChoicesButton = choicesButton;
    view->IconTextureButton = iconButton;
    // The canvas view has no BackgroundSprite and the banner no CoverTexture; these tests drop the
    // assignments at compile time for views without the member.
    if constexpr (requires { view->BackgroundSprite; }) view->BackgroundSprite = background;
    if constexpr (requires { view->CoverTexture; }) {
        if (!banner) {
            SceneObject* cover = Child(shown, "Cover", {0, -10});
            // For the 600 by 500 cover the picture is 560 by 293. Centred at y -10 it ends at
            // about -156, above the action button's top edge at -166.
            view->CoverTexture = Picture(cover, w - 40, int((w - 40) / 1.91f), 1);
            view->CoverTextureButton = Clickable(cover);
        }
    }
    shown->SetActive(false);
    return view;
}

}  // namespace

FbNativeAdCoverWidget* MakeFbNativeAdCoverWidget(SceneObject* parent, const std::string& name) {
    return Build<FbNativeAdCoverWidget>(parent, name, 600, 500, false);
}

FbNativeAdBannerWidget* MakeFbNativeAdBannerWidget(SceneObject* parent, const std::string& name) {
    return Build<FbNativeAdBannerWidget>(parent, name, 720, 110, true);
}

FbNativeAdCoverCanvas* MakeFbNativeAdCoverCanvas(SceneObject* parent, const std::string& name) {
    auto* view = Build<FbNativeAdCoverCanvas>(parent, name, 600, 500, false);
    // The canvas is measured by rectSize, not by a sprite, so this must match the size given to
    // Build.
    view->rectSize = {600, 500};
    return view;
}
