/*
 * Builds the sheet out of widgets and keeps the open one in a single static record. Show fills
 * that record once the widgets exist; a button's click or Press ends in Answer, which empties the
 * record, destroys the widgets and calls the stored callback. IsShown and ShownText just read the
 * record.
 */
#include "plugins/store_sheet.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"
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

struct Sheet {
    engine::Ref<SceneObject> root;
    std::function<void(bool)> onAnswer;
    std::string text;
};

Sheet& S() {
    static Sheet s;
    return s;
}

using build::Child;
UISprite* Sprite(SceneObject* o, const std::string& sprite, int w, int h, int depth) {
    return build::AtlasSprite(o, sprite, w, h, depth, true);
}
UILabel* Label(SceneObject* o, const std::string& text, int size, Color color, int depth) {
    return build::FreeLabel(o, text, size, color, depth);
}

// Takes the callback out and empties the record before calling it, so a callback that opens the
// next sheet finds none shown and its new record is not wiped afterwards.
void Answer(bool buy) {
    Sheet& s = S();
    auto onAnswer = std::move(s.onAnswer);
    s.onAnswer = nullptr;
    if (s.root) SceneObject::Destroy(s.root.get());
    s.root = nullptr;
    s.text.clear();
    if (onAnswer) onAnswer(buy);
}

// The text names the button's object as well as its label; buy is captured by value and goes to
// Answer on a click.
void AddButton(SceneObject* parent, const std::string& text, const std::string& sprite, Vec2 at, bool buy) {
    SceneObject* o = Child(parent, text, at);
    Sprite(o, sprite, 220, 84, 3);
    o->AddComponent<UIBoxCollider>();
    o->AddComponent<UIButton>()->onClick.emplace_back([buy] { Answer(buy); });
    Label(Child(o, "Label", {0, 3}), text, 32, Color::White(), 4);
}

}  // namespace

PurchaseOutcome DefaultPurchaseOutcome() {
    // The engine's existence is tested first, so the options are read only when there is an engine
    // to ask.
    const bool window = engine::Engine::Exists() &&
                        engine::Engine::I().options().video == engine::EngineOptions::Video::Window;
    return window ? PurchaseOutcome::Ask : PurchaseOutcome::Success;
}

void StoreSheet::Show(const std::string& vendor, const std::string& product, const std::string& price,
                      std::function<void(bool)> onAnswer) {
    if (!engine::Engine::Exists()) return;
    // The old callback runs here, before any part of the new sheet exists.
    if (IsShown()) Answer(false);

    // Above the game's popups and the loading overlay: the vendor's sheet is the system's.
    SceneObject* sheet =
        overlay::Layer(overlay::UiParent("Store Sheet Root"), "StoreSheet", 5000, Color(0, 0, 0, 0.55f), 1000, 1800);

    SceneObject* card = Child(sheet, "Card", {0, -300});
    Sprite(card, "panel_white", 660, 420, 1);
    const Color dark = Color::FromHex(0x263238FF);
    Label(Child(card, "Vendor", {0, 160}), vendor, 26, Color::FromHex(0x607D8BFF), 2);
    Label(Child(card, "Product", {0, 90}), product, 38, dark, 2);
    Label(Child(card, "Price", {0, 20}), price, 44, Color::FromHex(0x1B5E20FF), 2);
    AddButton(card, "Cancel", "button_red", {-140, -110}, false);
    AddButton(card, "Buy", "button_green", {140, -110}, true);

    Sheet& s = S();
    s.root = sheet;
    s.onAnswer = std::move(onAnswer);
    s.text = vendor + " | " + product + " | " + price;
}

// Show may be given an empty callback; the root alone then keeps the sheet counted as shown.
bool StoreSheet::IsShown() { return bool(S().root) || bool(S().onAnswer); }
std::string StoreSheet::ShownText() { return S().text; }
void StoreSheet::Press(bool buy) {
    if (IsShown()) Answer(buy);
}

}  // namespace plugins
