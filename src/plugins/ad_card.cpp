/*
 * Draws what a player sees of an ad, a full-screen card or a banner strip, as widgets under the
 * live UI root. Open builds the card's layer, face and close button and, for a rewarded ad,
 * attaches a component that counts down frame by frame and then calls onGranted once. Neither the
 * button nor the countdown removes the card: they run the caller's callbacks, and the caller ends
 * the card with Close. Without a live UI root both open functions return null, and the caller
 * carries on without a card.
 */
#include "plugins/ad_card.hpp"

#include <cmath>

#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/time.hpp"
#include "plugins/overlay.hpp"
#include "widgets/build.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace plugins {
namespace {

// Above every screen of the program, its loading overlay and its curtain included.
constexpr int kCardDepth = 3000;
constexpr int kStripDepth = 2900;

using build::Child;

UISprite* Box(SceneObject* o, const std::string& sprite, int w, int h, int depth, Color color) {
    UISprite* s = build::AtlasSprite(o, sprite, w, h, depth, sprite != "white");
    s->SetColor(color);
    return s;
}

UILabel* Text(SceneObject* o, const std::string& text, int size, Color color, int depth) {
    return build::FreeLabel(o, text, size, color, depth);
}

// Counts the rewarded card down on the unscaled clock, so a frozen game still gets its reward.
class CardCountdown : public engine::Component {
public:
    engine::Ref<UILabel> label;
    std::function<void()> onGranted;
    // Must be set before the first Update: left at 0, the reward would be granted at once.
    double endTime = 0;
    bool granted = false;

    void Update() override {
        if (granted) return;
        const double left = endTime - engine::Time::unscaledTime();
        if (left > 0) {
            // Rounded up, so 4.2 s left reads 5 and the text does not show 0 while time remains.
            if (label) label->SetText("Reward in " + std::to_string(int(std::ceil(left))) + " s");
            return;
        }
        // Set before the callback so the reward is given once. The callback runs last because it
        // may close the card this component sits on.
        granted = true;
        if (label) label->SetText("Reward granted");
        if (onGranted) onGranted();
    }
};

// The screen's UI root, unless it is on its way out (a scene change).
UIRoot* LiveRoot() {
    UIRoot* root = UIRoot::Find();
    if (!root || root->isDestroying() || root->object().isDestroying()) return nullptr;
    return root;
}

}  // namespace

SceneObject* AdCard::Open(Options options) {
    UIRoot* root = LiveRoot();
    if (!root) return nullptr;
    // The game below takes no touches.
    SceneObject* card = overlay::Layer(&root->object(), "AdCard " + options.network + " " + options.kind, kCardDepth,
                                       Color(0.05f, 0.06f, 0.09f, 1), engine::Screen::kDesignWidth,
                                       engine::Screen::kDesignHeight);

    SceneObject* face = Child(card, "Face", {0, 40});
    Box(face, "white", 600, 820, 1, Color::FromHex(0xF4F1E8FF));
    Box(Child(face, "Band", {0, 330}), "white", 600, 160, 2, Color::FromHex(0x2E7D32FF));
    Text(Child(face, "Network", {0, 350}), options.network, 56, Color::White(), 3);
    Text(Child(face, "Kind", {0, 295}), options.kind, 30, Color::White(), 3);
    Text(Child(face, "Test", {0, 140}), "Test ad (local stand-in)", 30, Color::FromHex(0x37474FFF), 3);
    Text(Child(face, "Unit", {0, 80}), options.unit, 26, Color::FromHex(0x546E7AFF), 3);
    UILabel* status = Text(Child(face, "Status", {0, -60}), options.countdown ? "" : "Ad is playing", 40,
                           Color::FromHex(0x263238FF), 3);

    // Hung on the card, not on the face: its lower edge is at 530 - 48 = 482, clear of the face's
    // top edge at 40 + 410 = 450.
    SceneObject* close = Child(card, "Close", {250, 530});
    Box(close, "button_red", 96, 96, 4, Color::White());
    close->AddComponent<UIBoxCollider>();
    Text(Child(close, "X", {0, 2}), "X", 44, Color::White(), 5);
    auto* button = close->AddComponent<UIButton>();
    button->onClick.emplace_back([cb = options.onCloseButton] {
        if (cb) cb();
    });

    if (options.countdown) {
        auto* countdown = card->AddComponent<CardCountdown>();
        countdown->label = status;
        countdown->onGranted = options.onGranted;
        countdown->endTime = engine::Time::unscaledTime() + kCountdownSeconds;
        // Fills the status label, created empty above, without waiting for the next frame; endTime
        // has to be set by then.
        countdown->Update();
    }
    return card;
}

// Accepts null and an object already being destroyed, so callers can close without checking first.
void AdCard::Close(SceneObject* card) {
    if (card && !card->isDestroying()) SceneObject::Destroy(card);
}

SceneObject* AdCard::OpenStrip(const std::string& unit, int widthDp, int heightDp, bool bottom) {
    UIRoot* root = LiveRoot();
    if (!root) return nullptr;
    // Density-independent pixels to the UI root's design pixels.
    const int density = std::max(1, int(std::nearbyint(engine::Device::screenDpi() / 160.0)));
    const float toDesign = float(engine::Screen::kDesignWidth) / float(std::max(1, engine::Screen::width()));
    // At 320 dpi the density is 2, so 320 dp are 640 screen pixels; on a screen twice the design
    // width that makes 320 design pixels.
    const int w = int(std::lround(widthDp * density * toDesign));
    const int h = int(std::lround(heightDp * density * toDesign));
    // The strip is placed by its centre: with a design height of 1000 and h of 100, y would be 450
    // or -450, flush with the edge.
    const float y = (engine::Screen::kDesignHeight - h) / 2.0f * (bottom ? -1 : 1);
    SceneObject* strip = Child(&root->object(), "AdBanner", {0, y});
    strip->AddComponent<UIPanel>()->SetDepth(kStripDepth);
    Box(strip, "white", w, h, 0, Color::FromHex(0x1565C0FF));
    Text(Child(strip, "Caption", {0, 0}), "AdMob banner " + std::to_string(widthDp) + "x" + std::to_string(heightDp) +
                                           " · " + unit, std::min(24, std::max(12, h / 3)), Color::White(), 1);
    return strip;
}

}  // namespace plugins
