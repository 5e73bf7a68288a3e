/*
 * Puts several kinds of ads and promotion widgets on one screen and fills the data they show. The
 * builder first prepares the app services, the stored lists and the popup template, then creates
 * the widgets, and last adds a NativeAdsDemo component with references to the parts it controls.
 * That component starts the banner and polls two keys: P opens the event popup, and A swaps the
 * view in the middle. SeedNativeAdsDemo can also be called from elsewhere with another picture
 * base.
 */
#include "gallery/native_ads_demo.hpp"

#include <cstdlib>

#include "app/core_links.hpp"
#include "app/g.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "plugins/audience_network.hpp"
#include "services/admob_native_ad.hpp"
#include "services/ads_manager.hpp"
#include "services/fb_native_ad_object.hpp"
#include "services/popup_banner_big.hpp"
#include "services/promo_widgets.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

// A variable that is set but empty counts as unset and gives the local default.
std::string Base() {
    const char* base = std::getenv("VOLLEY_PROMO_IMAGES");
    return base && *base ? base : "http://127.0.0.1:8765";
}

class NativeAdsDemo : public engine::Component, public DelegateTarget {
public:
    engine::Ref<SceneObject> popups;
    // Two views in the same place. SwapCover reads the state from the cover alone and sets both,
    // so they must start with one shown and one hidden.
    engine::Ref<SceneObject> cover, admob;
    NativeAdsDemo() {
        // The result of the popup is not used, but the method is registered so that the name given
        // to Init_Callback has a target.
        RegisterMethod("CallBack", [](const std::vector<std::string>&) {});
    }
    void Start() override { G::Ads().BannerAd()->Start(); }
    void Update() override {
        if (engine::Input::GetKeyDown(engine::KeyCode::P)) OpenPopup();
        if (engine::Input::GetKeyDown(engine::KeyCode::A)) SwapCover();
    }
    // The middle of the screen shows the Audience Network cover or an AdMob native view.
    void SwapCover() {
        if (!cover || !admob) return;
        // Read before either view is switched, since the next line changes what it depends on. The
        // first press finds the cover active and shows the AdMob view; the next one goes back.
        const bool toAdmob = cover->activeSelf();
        cover->SetActive(!toAdmob);
        admob->SetActive(toAdmob);
        // The ad is attached on each switch to the AdMob view, after that view has been made
        // active, and not on the way back.
        if (toAdmob)
            if (auto* view = admob->GetComponent<AdmobNativeAdTargetWidget>()) AdmobNativeAdObject::Attach(view, "애드몹 네이티브 데모", true);
    }
    void OpenPopup() {
        // One popup at a time: a second press of P does nothing while the first still hangs under
        // this parent.
        if (!popups || popups->transform().childCount() > 0) return;
        // May come back null, which is why both lookups below test it first. With the popup
        // counted as the single child, its panel gets depth 10 * 1 + 100 = 110.
        SceneObject* o = engine::Templates::Instantiate(ScriptPopupBannerBig::kTemplate, popups.get());
        // The depth the menu's popup factory gives: above every panel of the screen.
        if (auto* panel = o ? o->GetComponent<UIPanel>() : nullptr) panel->SetDepth(10 * popups->transform().childCount() + 100);
        if (auto* popup = o ? o->GetComponent<ScriptPopupBannerBig>() : nullptr) popup->Init_Callback(this, "CallBack", "ok_전면팝업종료");
    }
};

SceneObject* Child(SceneObject* parent, const std::string& name, Vec2 at) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->transform().SetLocalPosition(Vec3(at));
    return o;
}

// Depth 2 keeps the text above the background picture, which is on the same panel.
void Caption(SceneObject* parent, const std::string& text, Vec2 at) {
    auto* l = Child(parent, "Caption", at)->AddComponent<UILabel>();
    l->SetFontSize(22);
    l->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
    l->SetText(text);
    l->SetColor(Color::FromHex(0xC9D6E3FF));
    l->SetDepth(2);
}

void BuildNativeAdsDemo() {
    G::Init();
    // Comes before the widgets are made, so that lists and picture base are in place when they
    // look for them. The popup template likewise has to be registered before P can open it.
    SeedNativeAdsDemo(Base());
    services::RegisterPopupBannerBigTemplate();
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();

    SceneObject* background = Child(root, "Background", {});
    background->AddComponent<UIPanel>()->SetDepth(0);
    auto* fill = background->AddComponent<UISprite>();
    fill->SetAtlas("Common");
    fill->SetSpriteName("white");
    fill->SetDimensions(720, 1280);
    fill->SetColor(Color::FromHex(0x24313FFF));
    Caption(background, "Native Ads Demo  (P: event banners, A: AdMob native)", {0, 470});
    Caption(background, "Audience Network cover", {0, 440 - 16});
    Caption(background, "Promotion strip", {0, -150});
    Caption(background, "More games", {0, -345});

    SceneObject* content = Child(root, "Content", {});
    content->AddComponent<UIPanel>()->SetDepth(2);
    auto* banner = MakeFbNativeAdBannerWidget(content, "FbNativeAdBanner");
    // The middle of the screen is 0 and the top edge of the 1280 high layout is 640, so this
    // centre is 55 units below the edge.
    banner->transform().SetLocalPosition({0, 640 - 55, 0});
    banner->object().AddComponent<FbNativeAdBanner>()->m_BannerName = "페이스북 배너 데모";
    auto* cover = MakeFbNativeAdCoverWidget(content, "FbNativeAdCover");
    cover->transform().SetLocalPosition({0, 150, 0});
    cover->object().AddComponent<FbNativeAdCover>()->BannerName = "페이스북 커버 데모";
    auto* admob = MakeAdmobNativeAdView(content, "AdmobNativeAd");
    admob->transform().SetLocalPosition({0, 150, 0});
    // Hidden at the start because it covers the same spot as the cover; SwapCover counts on this.
    admob->object().SetActive(false);
    MakeWidgetBanner(content, {0, -240}, 660, 140);
    MakeWidgetMoreGameAd(content, {0, -440}, 660, WidgetMoreGameAd::AD_TYPE::ICON_ANI);

    SceneObject* popups = Child(root, "Popups", {});
    popups->AddComponent<UIPanel>()->SetDepth(10);
    auto* demo = root->AddComponent<NativeAdsDemo>();
    demo->popups = popups;
    // The locals are widgets, while the component keeps their scene objects, which are what it
    // switches on and off.
    demo->cover = &cover->object();
    demo->admob = &admob->object();
}

}  // namespace

void SeedNativeAdsDemo(const std::string& base) {
    // Set on each call, unlike the lists below.
    plugins::AudienceNetwork::SetImageBase(base);
    // Writes a list just when nothing is stored under its key. Lists from an earlier run therefore
    // stay, with the picture addresses they were saved with, even if base has changed since.
    auto seed = [](const std::string& key, const std::string& value) {
        if (LocalStore::LOADTEXT(key, "").empty()) LocalStore::SAVETEXT(key, value);
    };
    // The text is a name, a count and then three fields per entry: title, picture, link. The
    // second entry ends in a bar because its link is empty; dropping that bar would leave it one
    // field short. Since the bar separates fields, base must not contain one.
    seed("PUBLIC_VALUE_event_urls|big_google", "event_urls|2|Spring Cup|" + base + "/promo/event_1.png|https://example.com/spring|Summer League|" +
                                                   base + "/promo/event_2.png|");
    seed("PUBLIC_VALUE_event_urls|small", "event_urls|3|a|" + base + "/promo/small_1.png|https://example.com/1|b|" + base +
                                              "/promo/small_2.png|https://example.com/2|c|" + base + "/promo/small_3.png|");
    // The leading count must agree with the loop's bound. Each game adds five fields, so the whole
    // text has 1 + 5 * 5 = 26, and the first game's picture is games/game1.png under base.
    std::string games = "5";
    for (int i = 1; i <= 5; ++i)
        games += "|Game " + std::to_string(i) + "|com.maker.game" + std::to_string(i) + "|x|" + base + "/games/game" + std::to_string(i) + ".png|y";
    seed("OFFERWALL_LIST", games);
}

void RegisterNativeAdsDemo() { engine::Scenes::Register("NativeAdsDemo", BuildNativeAdsDemo); }
