#include "gallery/purchase_sample.hpp"

#include <string>
#include <vector>

#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/world.hpp"
#include "plugins/molpay_handler.hpp"
#include "plugins/onestore_adapter.hpp"
#include "plugins/store_billing.hpp"
#include "shop/store_manager.hpp"
#include "ui/stm.hpp"
#include "widgets/build.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);
const Color kLightText = Color::FromHex(0xC9D6E3FF);

using build::Child;
UILabel* Label(SceneObject* o, const std::string& text, int size, Color color, int depth) {
    return build::FreeLabel(o, text, size, color, depth);
}

SceneObject* Button(SceneObject* parent, const std::string& text, const std::string& sprite, Vec2 at, int width,
                    std::function<void()> onClick) {
    SceneObject* o = Child(parent, "Button " + text, at);
    build::AtlasSprite(o, sprite, width, 80, 1, true);
    o->AddComponent<UIBoxCollider>();
    o->AddComponent<UIButton>()->onClick.emplace_back(std::move(onClick));
    Label(Child(o, "Label", {0, 3}), text, 28, Color::White(), 2);
    return o;
}

// Names the payment service for the heading only; the choice itself is not made here. Publisher
// types other than the two listed fall under "Store billing".
std::string BackEndName() {
    switch (G::BuildSettings().PublisherType) {
        case PublisherType::Zivodadarivav: return "ONE store";
        case PublisherType::Vezerurizovidu: return "MolPay";
        default: return "Store billing";
    }
}

// Makes the line shown for a payment: key "a" with message "Paid" gives "a: Paid  (OK)" on
// success. Without a key the prefix and its colon are left out.
std::string Describe(const PaymentResult& r) {
    return (r.InAppProductKey.empty() ? std::string() : r.InAppProductKey + ": ") + r.Message +
           (r.IsSuccess ? "  (OK)" : "  (X)");
}

// Hosts the screen's start: the first purchase waits (up to a second) for the store's product
// list, so that it is not refused before the list is there.
class PurchaseSampleScreen : public engine::Component {};

// Takes its arguments by value: the coroutine goes on after the builder has returned, so
// references to the builder's locals would be dead by then. prices and keys run in parallel, one
// entry per product in the same order.
engine::Task StartBuying(engine::Ref<SceneObject> root, std::vector<engine::Ref<UILabel>> prices,
                         std::vector<std::string> keys, std::function<void(const std::string&)> show) {
    // Ends as soon as the list is loaded, or after 60 frames, about a second at 60 frames per
    // second. On a timeout it carries on all the same.
    for (int i = 0; i < 60 && !G::Store().IsLoaded(); ++i) co_await engine::NextFrame();
    // The labels were first filled during the build, perhaps before the list arrived, so their
    // prices are read again. A label that is gone is passed over.
    for (size_t i = 0; i < prices.size(); ++i)
        if (prices[i]) prices[i]->SetText(G::Store().GetLocalizedPrice(keys[i]));
    // The scene may have been left during the wait, and the purchase needs the root's transform as
    // parent.
    if (!root) co_return;
    G::Store().BuyItem("InAppProductConsumable1", &root->transform(), [show](const PaymentResult& r) { show(Describe(r)); });
}

void BuildPurchaseSample() {
    // Every store answers through its sheet here, in a window or not.
    plugins::StoreBilling::script().purchase = plugins::PurchaseOutcome::Ask;
    // The scripts of the three stores are all set, so the screen behaves alike whichever one the
    // build uses.
    plugins::MolPayHandler::script().pay = plugins::PurchaseOutcome::Ask;
    plugins::OneStoreAdapter::script().payment = plugins::PurchaseOutcome::Ask;

    STM& stm = STM::I();
    StoreManager& store = G::Store();

    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    SceneObject* background = Child(root, "Background", {});
    background->AddComponent<UIPanel>()->SetDepth(0);
    auto* shade = background->AddComponent<UISprite>();
    shade->SetAtlas("Common");
    shade->SetSpriteName("white");
    shade->SetDimensions(720, 1280);
    shade->SetColor(kBackground);
    Label(Child(background, "Title", {0, 560}), stm.Trans("별 구매"), 52, Color::White(), 2)
        ->SetEffectStyle(UILabel::Effect::Outline);
    Label(Child(background, "BackEnd", {0, 500}), stm.Trans("결제 수단") + ": " + BackEndName(), 28, kLightText, 2);

    SceneObject* controls = Child(root, "Controls", {});
    controls->AddComponent<UIPanel>()->SetDepth(2);
    engine::Ref<UILabel> message = Label(Child(controls, "Message", {0, -560}), "", 26, Color::FromHex(0xFFE082FF), 3);
    engine::Ref<engine::SceneObject> rootRef = root;
    // Holds a Ref to the label, not a pointer, since the stores may keep copies of this function
    // longer than the screen lives.
    auto show = [message](const std::string& text) {
        if (message) message->SetText(text);
    };

    float y = 400;
    std::vector<engine::Ref<UILabel>> prices;
    std::vector<std::string> keys;
    for (const auto& product : G::GameSettings().InAppProducts) {
        // A copy for the click handler, which runs long after the loop. The button shows the
        // store's SKU, but the purchase is made with this key.
        const std::string key = product.Key;
        SceneObject* button = Button(controls, product.PlatformSku(), "button_blue", {-60, y}, 440, [key, rootRef, show] {
            if (!rootRef) return;
            G::Store().BuyItem(key, &rootRef->transform(), [show](const PaymentResult& r) { show(Describe(r)); });
        });
        // A child of the button, so 290 is measured from the button's middle: 70 units past its
        // right edge, which is at 220.
        prices.push_back(Label(Child(button, "Price", {290, 3}), store.GetLocalizedPrice(key), 28, Color::White(), 2));
        // Pushed together with the price label, so that StartBuying can match them by index.
        keys.push_back(key);
        y -= 100;
    }
    Button(controls, stm.Trans("복원"), "button_green", {0, y - 20}, 300, [show] {
        // A new list for each press, shared by both callbacks, as they may run after this handler
        // has returned. One callback adds the restored keys and the other prints them, so the
        // result is complete if the products are reported first. Two keys a and b give "Restore
        // OK: a, b", and none gives just "Restore OK".
        auto restored = std::make_shared<std::string>();
        G::Store().Restore(
            [show, restored](const StoreRestoreResult& r) {
                show(std::string("Restore ") + (r.IsSuccess ? "OK" : "failed") + (restored->empty() ? "" : ": " + *restored));
            },
            [restored](const RestoreProductParam& p) {
                if (p.IsSuccess) *restored += (restored->empty() ? "" : ", ") + p.InAppProductKey;
            });
    });

    // Set before the first purchase starts, so that a payment reported outside a purchase made
    // here also reaches the message line.
    store.OnUnclaimedPayment = [show](const std::string& key) { show(key + ": Success (unclaimed)"); };
    root->AddComponent<PurchaseSampleScreen>()->StartTask(StartBuying(rootRef, prices, keys, show));
}

}  // namespace

void RegisterPurchaseSample() { engine::Scenes::Register("PurchaseSample", BuildPurchaseSample); }
