/*
 * Loads AdMob native ads, binds their texts and pictures to a view's widgets and replaces them in
 * time. AdmobNativeAdObject sits beside its target: Update counts the time and starts
 * ProcessUpdateAds, which loads an ad, waits for the target to bind it, destroys ads that no field
 * holds and sets the next wait. State, _isUpdating and _retryCount link that task with the SDK
 * callbacks and the event handlers. The target's record of bound ads decides which ads may be
 * destroyed. The last function builds a view in code.
 */
#include "services/admob_native_ad.hpp"

#include <charconv>

#include "app/application_object.hpp"
#include "app/event_system.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/time.hpp"
#include "services/ad_events.hpp"
#include "services/admob_helper.hpp"
#include "services/ads_manager.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

// ---------------------------------------------------------------- target

engine::Task AdmobNativeAdTarget::OnProcessNativeAdLoaded(AdmobNativeAdPtr nativeAd, std::string place,
                                                           std::function<void(bool)> resultAction) {
    // Shared between this task and the callback, which may answer at once or frames later and can
    // outlive the task. The first answer counts; a target that does not answer keeps the task
    // waiting.
    auto result = std::make_shared<std::optional<bool>>();
    OnNativeAdLoaded(std::move(nativeAd), place, [result](bool ok) {
        if (!result->has_value()) *result = ok;
    });
    while (!result->has_value()) co_await engine::NextFrame();
    if (resultAction) resultAction(**result);
}

// _bound maps a field to the ad it was last bound to, so an ad on seven fields is listed once, and
// two ads are listed when a bind stopped half-way.
std::vector<AdmobNativeAdPtr> AdmobNativeAdTarget::BoundAds() const {
    std::vector<AdmobNativeAdPtr> ads;
    for (const auto& [field, ad] : _bound)
        if (ad && std::find(ads.begin(), ads.end(), ad) == ads.end()) ads.push_back(ad);
    return ads;
}

std::string AdmobNativeAdTargetWidget::FormatRating(double rating) {
    char text[32];
    // Fixed with one decimal and independent of the locale: 4.5 stays 4.5 and 3.97 gives 4.0. A
    // number too long for the buffer gives an empty text.
    auto [end, ec] = std::to_chars(text, text + sizeof text, rating, std::chars_format::fixed, 1);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

void AdmobNativeAdTargetWidget::OnNativeAdLoaded(AdmobNativeAdPtr nativeAd, const std::string& place,
                                                 std::function<void(bool)> resultAction) {
    // The view may be destroyed while the call is queued, so it is held by Ref and tested when the
    // call runs. Both paths answer, as OnProcessNativeAdLoaded waits until one does.
    engine::Ref<AdmobNativeAdTargetWidget> self(this);
    ApplicationObject::ExecuteOnMainThread([self, nativeAd, place, resultAction] {
        // The view went (or is going) before the binding ran: nothing was shown.
        if (!self || self->isDestroying() || self->object().isDestroying()) {
            resultAction(false);
            return;
        }
        resultAction(self->Bind(nativeAd, place));
    });
}

// Fills the fields the view has, one after the other, and notes the ad in _bound for each finished
// field. A failed registration stops the bind with false; in _bound the fields done by then have
// the new ad and the rest still have the old one.
bool AdmobNativeAdTargetWidget::Bind(const AdmobNativeAdPtr& ad, const std::string& place) {
    _place = place;
    auto checker = [this](UIWidget* w) {
        SceneObject& o = w->object();
        // Binding repeats with each refresh, so a checker already there is reused; a second one
        // would report a click twice.
        auto* c = o.GetComponent<AdmobNativeClickChecker>();
        if (!c) c = o.AddComponent<AdmobNativeClickChecker>();
        c->SetPlace(_place);
    };
    auto failed = [](const char* field) {
        engine::Log::Error(std::string("NativeAd ") + field + " Register Failed");
        return false;
    };
    if (MainTexture) {
        const auto images = ad->GetImageTextures();
        if (!images.empty() && images[0]) {
            engine::Log::Info("AdmobNativeAdObject: NativeAd Image Count: " + std::to_string(images.size()));
            const auto& image = images[0];
            MainTexture->SetTexture(image);
            // A 1200 by 628 image has a ratio of about 1.91, so a widget 580 wide becomes 303
            // high. A zero width or height gives 0 and leaves the widget's height alone.
            mainAspectRatio = image->height() > 0 ? float(image->width()) / float(image->height()) : 0;
            if (mainAspectRatio > 0) MainTexture->SetHeight(int(float(MainTexture->width()) / mainAspectRatio));
            ad->RegisterImageGameObjects({&MainTexture->object()});
            checker(MainTexture.get());
            engine::Log::Info("AdmobNativeAdObject: MainTexture Width: " + std::to_string(image->width()) +
                              ", Height: " + std::to_string(image->height()));
        } else {
            MainTexture->SetTexture(nullptr);
            engine::Log::Info("AdmobNativeAdObject: MainTexture is null");
        }
        // Noted even without a picture, since the field no longer shows the earlier ad and must
        // not keep it from being destroyed.
        _bound["MainTexture"] = ad;
    }
    if (IconTexture) {
        if (auto icon = ad->GetIconTexture()) {
            IconTexture->SetTexture(icon);
            if (!ad->Register("icon", &IconTexture->object())) return failed("IconTexture");
            checker(IconTexture.get());
            engine::Log::Info("AdmobNativeAdObject: IconTexture Width: " + std::to_string(icon->width()) + ", Height: " +
                              std::to_string(icon->height()));
        } else {
            IconTexture->SetTexture(nullptr);
            engine::Log::Info("AdmobNativeAdObject: IconTexture is null");
        }
        _bound["IconTexture"] = ad;
    }
    if (AdChoicesLogoTexture) {
        if (auto logo = ad->GetAdChoicesLogoTexture()) {
            AdChoicesLogoTexture->SetTexture(logo);
            // Unlike the icon, the logo gets no click checker, so touching it raises no OnClickAd
            // here.
            if (!ad->Register("adchoices", &AdChoicesLogoTexture->object())) return failed("AdChoicesLogoTexture");
            engine::Log::Info("AdmobNativeAdObject: AdChoicesLogoTexture Width: " + std::to_string(logo->width()) +
                              ", Height: " + std::to_string(logo->height()));
        } else {
            AdChoicesLogoTexture->SetTexture(nullptr);
            engine::Log::Info("AdmobNativeAdObject: AdChoicesLogoTexture is null");
        }
        _bound["AdChoicesLogoTexture"] = ad;
    }
    // One row per label, so that all go through the same steps. An empty asset means the field is
    // not registered with the ad, as for the rating.
    struct Text {
        engine::Ref<UILabel>& label;
        const char* field;
        const char* asset;
        std::string text;
        bool shown;
        bool click;
    };
    const double rating = ad->GetStarRating();
    Text texts[] = {
        {HeadlineLabel, "HeadlineLabel", "headline", ad->GetHeadlineText(), true, true},
        {BodyLabel, "BodyLabel", "body", ad->GetBodyText(), true, false},
        {CallToActionLabel, "CallToActionLabel", "calltoaction", ad->GetCallToActionText(), true, true},
        {AdvertiserLabel, "AdvertiserLabel", "advertiser", ad->GetAdvertiserText(), true, true},
        {PriceLabel, "PriceLabel", "price", ad->GetPrice(), !ad->GetPrice().empty(), true},
        {StoreLabel, "StoreLabel", "store", ad->GetStore(), !ad->GetStore().empty(), true},
        {StarRatingLabel, "StarRatingLabel", "", FormatRating(rating), rating > 0, true},
    };
    for (Text& t : texts) {
        if (!t.label || !t.shown) continue;
        // Advertiser texts are shown as written, never read as markup.
        t.label->SetSupportEncoding(false);
        t.label->SetText(t.text);
        if (*t.asset && !ad->Register(t.asset, &t.label->object())) return failed(t.field);
        if (t.click) checker(t.label.get());
        _bound[t.field] = ad;
    }
    return true;
}

// ---------------------------------------------------------------- click checker

void AdmobNativeClickChecker::Update() {
    // The mouse stands for the one touch of the desktop.
    if (!engine::Input::GetMouseButtonUp(0)) return;
    if (UICamera::Raycast(engine::Input::mousePosition()) == &object())
        G::EventSystem().Trigger(OnClickAd{AdsType::AdmobNativeAd, _place});
}

// ---------------------------------------------------------------- refresher

AdmobNativeAdObject* AdmobNativeAdObject::Attach(AdmobNativeAdTarget* target, const std::string& place, bool autoShow,
                                                 std::optional<float> interval) {
    if (!target) return nullptr;
    if (!target->object().activeSelf()) target->object().SetActive(true);
    // An object keeps one refresher: a second Attach changes its settings and leaves its loaded
    // ads, State and retry count as they are.
    if (auto* existing = target->object().GetComponent<AdmobNativeAdObject>()) {
        existing->ReInit(target, place, autoShow, interval);
        return existing;
    }
    auto* refresher = target->object().AddComponent<AdmobNativeAdObject>();
    refresher->Init(target, place, autoShow, interval);
    return refresher;
}

void AdmobNativeAdObject::Init(AdmobNativeAdTarget* adTarget, const std::string& place, bool autoShow, std::optional<float> interval) {
    _adTarget = adTarget;
    _place = place;
    _isAutoShow = autoShow;
    _retryCount = 0;
    IsEnabled = true;
    RefreshInterval = interval ? *interval : G::AdsSettings().AdmobNativeAdRefreshInterval;
    // Elapsed time starts equal to the target, so the first Update with native ads enabled loads
    // at once, although the hidden view adds no time.
    _updateElapsedTime = _updateTargetTime = RefreshInterval;
    if (adTarget) {
        adTarget->object().SetActive(true);
        if (adTarget->ViewObject) adTarget->ViewObject->SetActive(false);
    }
    State = AdState::Initialized;
}

void AdmobNativeAdObject::ReInit(AdmobNativeAdTarget* adTarget, const std::string& place, bool autoShow,
                                 std::optional<float> interval) {
    _adTarget = adTarget;
    _place = place;
    _isAutoShow = autoShow;
    IsEnabled = true;
    // The elapsed time is kept: after 20 seconds on screen a new interval of 15 is already over,
    // and the next Update may refresh.
    RefreshInterval = _updateTargetTime = interval ? *interval : G::AdsSettings().AdmobNativeAdRefreshInterval;
    if (!autoShow && State == AdState::Showing && adTarget && adTarget->ViewObject) adTarget->ViewObject->SetActive(false);
}

void AdmobNativeAdObject::SetView(bool isVisible, bool isLoadedOnly) {
    if (!_adTarget) return;
    // Hiding works even with native ads switched off, while showing then only sets _isAutoShow.
    // Hiding returns before that field is touched, so a later refresh may show the view again.
    if (G::Ads().AdmobNativeAdEnabled() || !isVisible) {
        if (isLoadedOnly && State != AdState::Showing) return;
        if (_adTarget->ViewObject) _adTarget->ViewObject->SetActive(isVisible);
        if (!isVisible) return;
    }
    _isAutoShow = isVisible;
}

// Leaves State alone, so Restore can bring back an ad that is already bound without a new load. A
// load under way goes on, but does not open the view while IsEnabled is false.
void AdmobNativeAdObject::Hide() {
    if (_adTarget && _adTarget->ViewObject) _adTarget->ViewObject->SetActive(false);
    IsEnabled = false;
}

void AdmobNativeAdObject::Restore() {
    IsEnabled = true;
    if (State == AdState::Showing) SetView(true, false);
    else UpdateAds();
}

void AdmobNativeAdObject::UpdateAds() { StartTask(ProcessUpdateAds()); }

void AdmobNativeAdObject::Update() {
    if (!IsEnabled || !_adTarget || !G::Ads().AdmobNativeAdEnabled()) return;
    if (_adTarget->ViewObject && _adTarget->ViewObject->activeSelf()) _updateElapsedTime += engine::Time::deltaTime();
    if (_updateElapsedTime >= _updateTargetTime && !_isUpdating) {
        _updateElapsedTime = 0;
        UpdateAds();
    }
}

engine::Task AdmobNativeAdObject::ProcessUpdateAds() {
    // One load at a time: callers beside Update start this task too, and a second run would wait
    // on the same State.
    if (_isUpdating) co_return;
    _isUpdating = true;
    State = AdState::Loading;
    engine::Log::Info("Refresh Admob Native Ads");
    // The loader and its callbacks are made once and used for later loads. Both callbacks hold
    // this component weakly, so an answer that comes after its end touches nothing.
    if (!_adLoader) {
        _adLoader = std::make_unique<plugins::AdmobNative::AdLoader>(G::AdsSettings().AndroidAdmobNativeAdId);
        std::weak_ptr<char> life = _life;
        engine::Ref<AdmobNativeAdObject> self(this);
        // Called on the SDK's thread: handed to the main thread before anything is touched.
        _adLoader->OnUnifiedNativeAdLoaded = [life, self](AdmobNativeAdPtr ad) {
            ApplicationObject::ExecuteOnMainThread(life, [self, ad] {
                if (!self) return;
                engine::Log::Info("Unified Native ad loaded.");
                // _ads keeps each loaded ad until it is destroyed; _nativeAd is just the newest,
                // the one to bind next.
                self->_ads.push_back(ad);
                self->_nativeAd = ad;
                self->State = AdState::Loaded;
            });
        };
        _adLoader->OnAdFailedToLoad = [life, self](const std::string& message) {
            ApplicationObject::ExecuteOnMainThread(life, [self, message] {
                if (!self) return;
                engine::Log::Info("Native ad failed to load: " + message);
                self->State = AdState::FailedToLoad;
            });
        };
    }
    plugins::Admob::AdRequestBuilder builder;
    _adLoader->LoadAd(AdmobHelper::CheckRequest(builder).Build());
    while (State == AdState::Loading) co_await engine::NextFrame();
    if (State == AdState::Loaded && _adTarget) {
        engine::Task bind = _adTarget->OnProcessNativeAdLoaded(_nativeAd, _place, [this](bool ok) {
            if (!ok) State = AdState::FailedToShow;
        });
        co_await bind;
        // Only after the bind, because until then the fields still show the previous ad.
        ReleaseUnbound();
    }
    if (State == AdState::FailedToShow || State == AdState::FailedToLoad) {
        ++_retryCount;
        _updateElapsedTime = 0;
        // The wait grows with each failure in a row: with a fail interval of 10 it is 10, then 50,
        // then 60 seconds.
        _updateTargetTime = G::AdsSettings().AdmobNativeAdFailRefreshInterval * float(_retryCount) + (_retryCount >= 2 ? 30.f : 0.f);
        G::EventSystem().Trigger(OnShowAd{AdsType::AdmobNativeAd, _place, false});
    } else {
        // Set even when Hide came during the load, so that Restore shows this ad rather than
        // loading another.
        State = AdState::Showing;
        if (IsEnabled) {
            if (_isAutoShow && _adTarget && _adTarget->ViewObject && !_adTarget->ViewObject->activeSelf())
                _adTarget->ViewObject->SetActive(true);
            G::EventSystem().Trigger(OnShowAd{AdsType::AdmobNativeAd, _place, true});
            _retryCount = 0;
            _updateElapsedTime = 0;
            _updateTargetTime = RefreshInterval;
        }
    }
    // Each path past the guard at the top must reach this line; leaving earlier would block later
    // refreshes for good.
    _isUpdating = false;
}

// Destroys loaded ads that no field holds. When ad B has replaced ad A on all fields, A goes; when
// B failed before its first field was noted, B goes and A stays. Without a target all go.
void AdmobNativeAdObject::ReleaseUnbound() {
    const std::vector<AdmobNativeAdPtr> shown = _adTarget ? _adTarget->BoundAds() : std::vector<AdmobNativeAdPtr>{};
    for (auto it = _ads.begin(); it != _ads.end();) {
        if (std::find(shown.begin(), shown.end(), *it) == shown.end()) {
            (*it)->Destroy();
            it = _ads.erase(it);
        } else {
            ++it;
        }
    }
    if (_nativeAd && _nativeAd->destroyed()) _nativeAd.reset();
}

void AdmobNativeAdObject::OnEnable() {
    auto& bus = G::EventSystem();
    bus.RegisterListener<OnInternetReachabilityChanged>(this, &AdmobNativeAdObject::OnReachability);
    bus.RegisterListener<OnAdmobNativeAdStateChanged>(this, &AdmobNativeAdObject::OnSwitch);
}

void AdmobNativeAdObject::OnDisable() {
    // The bus may already be gone when this runs, and then there is nothing to unregister from.
    if (G::HasEventSystem()) G::EventSystem().UnregisterListenerAll(this);
}

void AdmobNativeAdObject::OnDestroy() {
    for (const AdmobNativeAdPtr& ad : _ads) ad->Destroy();
    _ads.clear();
    _nativeAd.reset();
}

void AdmobNativeAdObject::OnReachability(const OnInternetReachabilityChanged&) {
    // After a failed load the next try need not sit out its wait once reachability changes; after
    // a shown ad the count is 0 and nothing happens.
    if (_retryCount > 0 && !_isUpdating) UpdateAds();
}

void AdmobNativeAdObject::OnSwitch(const OnAdmobNativeAdStateChanged&) {
    if (!G::Ads().AdmobNativeAdEnabled()) Hide();
    else if (!_isUpdating) Restore();
}

// ---------------------------------------------------------------- view built in code

AdmobNativeAdTargetWidget* MakeAdmobNativeAdView(SceneObject* parent, const std::string& name) {
    SceneObject* root = SceneObject::Create(name, parent);
    root->AddComponent<UIPanel>();
    auto* view = root->AddComponent<AdmobNativeAdTargetWidget>();
    // Kept apart from the root, because hiding it must leave the root active: the target and the
    // refresher attached beside it sit there.
    SceneObject* shown = SceneObject::Create("View", root);
    view->ViewObject = shown;
    auto* frame = shown->AddComponent<UISprite>();
    frame->SetAtlas("Common");
    frame->SetSpriteName("panel_white");
    frame->SetType(UIBasicSprite::Type::Sliced);
    frame->SetDimensions(620, 520);
    auto at = [shown](const char* n, float x, float y) {
        SceneObject* o = SceneObject::Create(n, shown);
        o->transform().SetLocalPosition({x, y, 0});
        return o;
    };
    auto picture = [&](const char* n, float x, float y, int w, int h, bool touch) {
        SceneObject* o = at(n, x, y);
        auto* t = o->AddComponent<UITexture>();
        t->SetDimensions(w, h);
        t->SetDepth(2);
        // touch is set for exactly the fields to which Bind gives a click checker, in pictures and
        // labels alike.
        if (touch) o->AddComponent<UIBoxCollider>();
        return t;
    };
    auto label = [&](const char* n, float x, float y, int size, int w, uint32_t rgba, bool touch) {
        SceneObject* o = at(n, x, y);
        auto* l = o->AddComponent<UILabel>();
        l->SetSupportEncoding(false);
        l->SetFontSize(size);
        l->SetColor(Color::FromHex(rgba));
        l->SetDimensions(w, size + 8);
        l->SetDepth(3);
        if (touch) o->AddComponent<UIBoxCollider>();
        return l;
    };
    view->IconTexture = picture("Icon", -250, 200, 90, 90, true);
    view->HeadlineLabel = label("Headline", 40, 222, 30, 460, 0x1B2430FF, true);
    view->AdvertiserLabel = label("Advertiser", 40, 182, 22, 460, 0x56616EFF, true);
    view->AdChoicesLogoTexture = picture("AdChoices", 296, 246, 24, 24, false);
    // The width of 580 stays; Bind changes the height to fit the image.
    view->MainTexture = picture("Main", 0, 0, 580, 304, true);
    view->BodyLabel = label("Body", 0, -178, 22, 580, 0x333D48FF, false);
    view->StarRatingLabel = label("Rating", -230, -222, 24, 100, 0xE0A100FF, true);
    view->PriceLabel = label("Price", -110, -222, 24, 120, 0x2E7D32FF, true);
    view->StoreLabel = label("Store", 30, -222, 24, 150, 0x56616EFF, true);
    SceneObject* cta = at("CallToAction", 210, -222);
    auto* ctaSprite = cta->AddComponent<UISprite>();
    ctaSprite->SetAtlas("Common");
    ctaSprite->SetSpriteName("button_green");
    ctaSprite->SetType(UIBasicSprite::Type::Sliced);
    ctaSprite->SetDimensions(170, 56);
    ctaSprite->SetDepth(2);
    // A sibling of the button sprite, not its child, so it carries its own position; depth 3 puts
    // it over the sprite's 2.
    view->CallToActionLabel = label("Label", 210, -220, 24, 160, 0xFFFFFFFF, true);
    shown->SetActive(false);
    return view;
}
