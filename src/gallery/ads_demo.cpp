/*
 * Registers and builds an interactive scene for trying ads: three buttons or the I, R and B keys
 * ask for an interstitial, a rewarded video or the banner, and the digit keys choose how the next
 * ad request is answered. A pick loads one scripted answer into each plugin's queue, the request
 * then goes through the same G::Ads() hub, and its callback writes the result to the status label.
 * The scene builder makes the widgets first and then hands the demo component references to its
 * labels and popup parent. Callbacks hold engine::Ref handles, because an answer may come after
 * the scene is gone.
 */
#include "gallery/ads_demo.hpp"

#include <string>

#include "app/g.hpp"
#include "engine/input.hpp"
#include "engine/world.hpp"
#include "plugins/adcolony.hpp"
#include "plugins/admob.hpp"
#include "services/ads_manager.hpp"
#include "ui/stm.hpp"
#include "widgets/build.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using plugins::AdScript;
using namespace widgets;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);
const Color kLightText = Color::FromHex(0xC9D6E3FF);
constexpr const char* kInterstitialPlace = "전면광고 테스트";
constexpr const char* kRewardPlace = "(미디에이션)리워드 동영상 광고 테스트";
// Used only to fill in the result message; no stars are credited here.
constexpr int kRewardStars = 15;

struct Outcome {
    const char* name;
    AdScript script;
};

// Starts from the interactive script and keeps it interactive only when the ad completes without a
// scripted click. With(Filled) therefore stays interactive, while ClosesEarly, NeverOpens or click
// = true plays without a person.
AdScript With(AdScript::Fill fill, AdScript::Play play = AdScript::Play::Completes, bool click = false) {
    AdScript s = AdScript::Interactive();
    s.interactive = play == AdScript::Play::Completes && !click;
    s.fill = fill;
    s.play = play;
    s.click = click;
    s.delaySeconds = 0.3;
    return s;
}

// The order is part of the controls: entry i answers to digit key i + 1, and entry 0 is also the
// default script. A new entry needs the key loop in Update and the "Keys 1-6" label extended too.
const Outcome kOutcomes[] = {
    {"1 filled", With(AdScript::Fill::Filled)},
    {"2 no fill", With(AdScript::Fill::NoFill)},
    {"3 error", With(AdScript::Fill::Error)},
    {"4 closes early", With(AdScript::Fill::Filled, AdScript::Play::ClosesEarly)},
    {"5 click", With(AdScript::Fill::Filled, AdScript::Play::Completes, true)},
    {"6 never opens", With(AdScript::Fill::Filled, AdScript::Play::NeverOpens)},
};

using widgets::build::Child;
UILabel* Label(SceneObject* o, const std::string& text, int size, Color color, int depth) {
    return widgets::build::FreeLabel(o, text, size, color, depth);
}

class AdsDemo : public engine::Component, public DelegateTarget {
public:
    engine::Ref<UILabel> status;
    engine::Ref<UILabel> next;
    engine::Ref<SceneObject> popups;

    AdsDemo() {
        // Reward passes this name to PopupOk with the demo as target, so the two strings must
        // match. The body is empty because the demo has nothing to do afterwards.
        RegisterMethod("CallBack", [](const std::vector<std::string>&) {});
    }

    // Runs in a later step than the builder, so the label references are already set when Pick(0)
    // writes the first "Next answer" text.
    void Start() override {
        G::Init();
        G::Ads().BannerAd()->SetEnable(true);
        G::Ads().BannerAd()->Start();
        Pick(0);
    }

    void Update() override {
        using engine::Input;
        using engine::KeyCode;
        if (Input::GetKeyDown(KeyCode::I)) Interstitial();
        if (Input::GetKeyDown(KeyCode::R)) Reward();
        if (Input::GetKeyDown(KeyCode::B)) Banner();
        // Relies on the digit key codes being consecutive: i = 3 gives Alpha1 + 3, the 4 key, and
        // picks "4 closes early".
        for (int i = 0; i < 6; ++i)
            if (Input::GetKeyDown(KeyCode(int(KeyCode::Alpha1) + i))) Pick(i);
    }

    // The next request of each kind answers as picked; later ones as a person's default.
    void Pick(int i) {
        // Answers not yet used are dropped first, or they would be served before the new one:
        // pressing 2 and then 4 with no request between leaves only "closes early" queued.
        plugins::Admob::interstitialScripts().Clear();
        plugins::Admob::rewardScripts().Clear();
        plugins::AdColony::scripts().Clear();
        for (auto* q : {&plugins::Admob::interstitialScripts(), &plugins::Admob::rewardScripts(), &plugins::AdColony::scripts()}) {
            q->SetDefault(kOutcomes[0].script);
            q->Push(kOutcomes[i].script);
        }
        if (next) next->SetText(std::string("Next answer: ") + kOutcomes[i].name);
    }

    void Interstitial() {
        Say("Interstitial…");
        engine::Ref<AdsDemo> self(this);
        G::Ads().InterstitialAd()->Show(kInterstitialPlace, [self](bool shown) {
            if (self) self->Say(std::string("Interstitial: ") + (shown ? "shown" : "not shown"));
        });
    }

    void Reward() {
        Say("Rewarded video…");
        engine::Ref<AdsDemo> self(this);
        // Made before Show so that the callback can capture it, however soon the answer comes.
        // popups must be set by now; the builder does that in its last line.
        engine::Ref<SceneObject> overlay = STM::I().PopupLoading(&popups->transform());
        G::Ads().RewardAd()->Show(
            [self, overlay](RewardAdResult r) {
                // Removed before the check on self, so the loading overlay goes away even if the
                // demo component no longer exists.
                if (overlay) SceneObject::Destroy(overlay.get());
                if (!self) return;
                self->Say(std::string("Rewarded video: ") + (r.IsSuccess ? "rewarded" : r.IsUserCancelled ? "cancelled" : "failed"));
                STM::I().PopupOk(self.get(), &self->popups->transform(), "리워드 동영상 광고", r.GetAdResultMessage(kRewardStars),
                                 "CallBack", "ok_확인");
            },
            kRewardPlace);
    }

    void Banner() {
        // Reads the state from the ad hub instead of keeping a flag here, so the toggle stays
        // right if something else switched the banner.
        const bool on = !G::Ads().BannerAdEnabled();
        G::Ads().SetBannerAdEnabled(on);
        Say(std::string("Banner ") + (on ? "on" : "off"));
    }

    void Say(const std::string& text) {
        if (status) status->SetText(text);
    }
};

// The label's depth of 2 puts the text over the sprite at 1. Buttons are 90 high and the builder
// places them 120 apart, which leaves gaps of 30.
void Button(SceneObject* parent, const std::string& text, const std::string& sprite, Vec2 at, std::function<void()> click) {
    SceneObject* o = Child(parent, "Button " + text, at);
    auto* s = o->AddComponent<UISprite>();
    s->SetAtlas("Common");
    s->SetSpriteName(sprite);
    s->SetType(UIBasicSprite::Type::Sliced);
    s->SetDimensions(300, 90);
    s->SetDepth(1);
    o->AddComponent<UIBoxCollider>();
    o->AddComponent<UIButton>()->onClick.emplace_back(std::move(click));
    Label(Child(o, "Label", {0, 3}), text, 30, Color::White(), 2)->SetEffectStyle(UILabel::Effect::Shadow);
}

void BuildAdsDemo() {
    // A person answers the ads: set before the ad hub starts, so its first loads use it too.
    plugins::Admob::interstitialScripts().SetDefault(kOutcomes[0].script);
    plugins::Admob::rewardScripts().SetDefault(kOutcomes[0].script);
    plugins::AdColony::scripts().SetDefault(kOutcomes[0].script);
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();

    SceneObject* background = Child(root, "Background", {});
    background->AddComponent<UIPanel>()->SetDepth(0);
    auto* fill = background->AddComponent<UISprite>();
    fill->SetAtlas("Common");
    fill->SetSpriteName("white");
    fill->SetDimensions(720, 1280);
    fill->SetColor(kBackground);
    Label(Child(background, "Title", {0, 540}), "Ads Demo", 52, Color::White(), 2)->SetEffectStyle(UILabel::Effect::Outline);
    const bool adColony = G::BuildSettings().IsAdColonyOnly();
    Label(Child(background, "Network", {0, 484}), adColony ? "AdColony (publisher 7/8)" : "AdMob", 26, kLightText, 2);

    SceneObject* controls = Child(root, "Controls", {});
    controls->AddComponent<UIPanel>()->SetDepth(2);
    auto* demo = controls->AddComponent<AdsDemo>();
    demo->status = Label(Child(controls, "Status", {0, 330}), "Tap a button or press I, R, B", 28, Color::White(), 1);
    demo->next = Label(Child(controls, "Next", {0, -330}), "", 26, kLightText, 1);
    Label(Child(controls, "Keys", {0, -380}), "Keys 1-6: filled, no fill, error, closes early, click, never opens", 20,
          kLightText, 1);
    // The click handlers hold a Ref, not the raw pointer, so a click after the component is
    // destroyed does nothing.
    engine::Ref<AdsDemo> ref(demo);
    Button(controls, "Interstitial (I)", "button_blue", {0, 180}, [ref] { if (ref) ref->Interstitial(); });
    Button(controls, "Rewarded (R)", "button_green", {0, 60}, [ref] { if (ref) ref->Reward(); });
    Button(controls, "Banner (B)", "button_grey", {0, -60}, [ref] { if (ref) ref->Banner(); });

    SceneObject* popups = Child(root, "Popups", {});
    popups->AddComponent<UIPanel>()->SetDepth(10);
    demo->popups = popups;
}

}  // namespace

// Only stores the builder under its name; nothing is built until that scene is loaded, so call
// this before asking for "AdsDemo".
void RegisterAdsDemo() { engine::Scenes::Register("AdsDemo", BuildAdsDemo); }
