/*
 * Builds cards and a toast strip from widgets and tracks them in one static State. Open records a
 * card with its buttons; a click on its widget and a call to Press both end in PressAt, which
 * closes the card and then runs the action. The records hold references to scene objects that can
 * vanish on their own, so Press and OpenTitles drop dead entries first.
 */
#include "plugins/service_card.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "plugins/overlay.hpp"
#include "plugins/script.hpp"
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

constexpr int kCardWidth = 640;
constexpr int kLineHeight = 44;
constexpr int kButtonHeight = 80;
// Cards are stacked 10 apart, so with two already recorded the next lies at 5120. The toast lies
// at 5600, above the first 50.
constexpr int kDepth = 5100;  // above the game's popups and the store sheet

struct Card {
    engine::Ref<SceneObject> root;
    std::string title;
    std::vector<ServiceCard::Button> buttons;
};

struct State {
    std::vector<Card> cards;
    engine::Ref<SceneObject> toast;
    std::string toastText;
    int toastSerial = 0;
    bool headless = false;
};

State& S() {
    static State s;
    return s;
}

SceneObject* UiParent() { return overlay::UiParent("Service Card Root"); }

// Removes the given card and also entries whose object is gone. With null it only clears out those
// dead entries.
void Forget(SceneObject* card) {
    auto& cards = S().cards;
    cards.erase(std::remove_if(cards.begin(), cards.end(),
                               [&](const Card& c) { return !c.root || c.root.get() == card; }),
                cards.end());
}

void PressAt(SceneObject* card, size_t index) {
    for (const Card& c : S().cards) {
        if (c.root.get() != card || index >= c.buttons.size()) continue;
        // Copied before Close, which erases the record that c refers to. The loop must not go on
        // after that either, hence the return. As the card is already gone, the action can open
        // another one.
        auto action = c.buttons[index].onPress;
        ServiceCard::Close(card);
        if (action) action();
        return;
    }
}

}  // namespace

bool ServiceCard::Shown() {
    if (!engine::Engine::Exists()) return false;
    return S().headless || engine::Engine::I().options().video == engine::EngineOptions::Video::Window;
}

void ServiceCard::SetShownHeadless(bool shown) { S().headless = shown; }

// Needs only a running engine and does not consult Shown, so whether a card should appear is left
// to the caller.
SceneObject* ServiceCard::Open(const std::string& title, const std::vector<std::string>& lines,
                               std::vector<Button> buttons) {
    if (!engine::Engine::Exists()) return nullptr;
    // Two lines and two buttons give 150 + 2 * 44 + 2 * 96 = 430.
    const int height = 150 + int(lines.size()) * kLineHeight + int(buttons.size()) * (kButtonHeight + 16);
    SceneObject* root =
        overlay::Layer(UiParent(), "ServiceCard", kDepth + int(S().cards.size()) * 10, Color(0, 0, 0, 0.5f), 1000, 1800);

    SceneObject* card = build::Child(root, "Card", {0, 0});
    build::AtlasSprite(card, "panel_white", kCardWidth, height, 1, true);
    const Color dark = Color::FromHex(0x263238FF);
    // Positions are measured from the card's centre, upwards positive. At height 430 the title is
    // at 155, the lines at 85 and 41, and the buttons at -33 and -129, which leaves the lower
    // button's edge at -169, inside the card's bottom at -215.
    float y = height / 2.0f - 60;
    build::FreeLabel(build::Child(card, "Title", {0, y}), title, 36, dark, 2);
    y -= 70;
    for (size_t i = 0; i < lines.size(); ++i, y -= kLineHeight)
        build::FreeLabel(build::Child(card, "Line" + std::to_string(i), {0, y}), lines[i], 28,
                         Color::FromHex(0x455A64FF), 2);
    y -= kButtonHeight / 2.0f - 10;
    for (size_t i = 0; i < buttons.size(); ++i, y -= kButtonHeight + 16) {
        SceneObject* b = build::Child(card, "Button" + std::to_string(i), {0, y});
        // The last button is the green one, so a lone button is green too.
        build::AtlasSprite(b, i + 1 == buttons.size() ? "button_green" : "button_blue", 460, kButtonHeight, 3, true);
        b->AddComponent<UIBoxCollider>();
        // The click handler holds a reference instead of a raw pointer, so a click after the card
        // has been destroyed does nothing.
        engine::Ref<SceneObject> ref(root);
        b->AddComponent<UIButton>()->onClick.emplace_back([ref, i] {
            if (ref) PressAt(ref.get(), i);
        });
        build::FreeLabel(build::Child(b, "Label", {0, 3}), buttons[i].text, 30, Color::White(), 4);
    }
    // The buttons are moved only here, because the loop above still reads their texts. Appending
    // keeps the list oldest first, which OpenTitles and Press rely on.
    S().cards.push_back({engine::Ref<SceneObject>(root), title, std::move(buttons)});
    return root;
}

void ServiceCard::Close(SceneObject* card) {
    if (!card) return;
    Forget(card);
    SceneObject::Destroy(card);
}

bool ServiceCard::Press(const std::string& buttonText) {
    Forget(nullptr);
    // Searches from the newest card back, so when two open cards share a button text the later one
    // is pressed.
    for (auto it = S().cards.rbegin(); it != S().cards.rend(); ++it)
        for (size_t i = 0; i < it->buttons.size(); ++i)
            if (it->buttons[i].text == buttonText) {
                // PressAt changes the card list, so the iterator must not be used after it.
                PressAt(it->root.get(), i);
                return true;
            }
    return false;
}

std::vector<std::string> ServiceCard::OpenTitles() {
    Forget(nullptr);
    std::vector<std::string> titles;
    for (const Card& c : S().cards) titles.push_back(c.title);
    return titles;
}

void ServiceCard::Toast(const std::string& text, double seconds) {
    if (!engine::Engine::Exists()) return;
    if (S().toast) SceneObject::Destroy(S().toast.get());
    SceneObject* strip = build::Child(UiParent(), "ToastStrip", {0, -480});
    strip->AddComponent<UIPanel>()->SetDepth(kDepth + 500);
    build::AtlasSprite(strip, "white", 660, 72, 0, true)->SetColor(Color(0.1f, 0.1f, 0.1f, 0.85f));
    build::FreeLabel(build::Child(strip, "Text", {0, 2}), text, 28, Color::White(), 1);
    S().toast = engine::Ref<SceneObject>(strip);
    S().toastText = text;
    // Ties the timer to this toast. If a 3-second toast is replaced after 1 second, its timer
    // still fires but finds a newer serial and leaves the new strip alone.
    const int serial = ++S().toastSerial;
    DeliverAfterSeconds(seconds, [serial] {
        if (serial != S().toastSerial) return;
        if (S().toast) SceneObject::Destroy(S().toast.get());
        S().toast = nullptr;
        S().toastText.clear();
    });
}

// Checks the object as well as the text, since the strip may have been destroyed before its timer
// cleared the text.
std::string ServiceCard::ToastText() { return S().toast ? S().toastText : ""; }

}  // namespace plugins
