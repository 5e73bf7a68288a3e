/*
 * Lays out a column of buttons from a table of captions and functions, each of which opens a popup
 * from its template under a common parent. Open lifts the new popup's panels above the rest of the
 * screen, and the function then finishes the setup that the particular popup needs. A star icon
 * serves as the counter object handed to three of the popups.
 */
#include "gallery/shop_gallery.hpp"

#include <functional>
#include <string>

#include "app/g.hpp"
#include "engine/world.hpp"
#include "shop/popup_gacha.hpp"
#include "shop/popup_money.hpp"
#include "shop/popup_shop.hpp"
#include "shop/popup_shop_lite.hpp"
#include "shop/shop_layout.hpp"
#include "shop/shop_templates.hpp"
#include "ui/popup_layout.hpp"
#include "ui/stm.hpp"
#include "widgets/button.hpp"
#include "widgets/label.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

// Brings the popup's own panel to depth 20 and shifts the panels inside it by the same amount,
// which keeps their order: depths 5 and 7 become 20 and 22. Inactive panels are included, so they
// are in place when shown later. Returns null if the template gives no object, which is why
// callers that go on to use the result test it.
SceneObject* Open(SceneObject* parent, const std::string& path) {
    SceneObject* o = engine::Templates::Instantiate(path, parent);
    if (auto* panel = o ? o->GetComponent<UIPanel>() : nullptr) {
        // Worked out once before the loop, because the loop changes the depth it is taken from.
        const int delta = 20 - panel->depth();
        for (auto* p : o->GetComponentsInChildren<UIPanel>(true)) p->SetDepth(p->depth() + delta);
    }
    return o;
}

void BuildShopGallery() {
    G::Init();
    // Must come before a button is pressed, since Open finds the popups by their template paths.
    shop::RegisterTemplates();
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    SceneObject* background = ui::layout::Child(root, "Background");
    background->AddComponent<UIPanel>()->SetDepth(0);
    auto* sky = background->AddComponent<UISprite>();
    sky->SetAtlas("Common");
    sky->SetSpriteName("white");
    sky->SetDimensions(720, 1280);
    sky->SetColor(Color::FromHex(0x24313FFF));
    SceneObject* parent = ui::layout::Child(root, "Popup Parent");
    // Layers from back to front: background 0, buttons 2, this parent 10, opened popups 20.
    parent->AddComponent<UIPanel>()->SetDepth(10);
    SceneObject* counter = ui::layout::Child(background, "Counter", {0, 560});
    ui::layout::Sprite(counter, "icon_star", 64, 64, 1, false);

    // References and not bare pointers, because the lambdas below copy them and run after this
    // function has returned.
    engine::Ref<SceneObject> parentRef(parent), counterRef(counter);
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"상점", [=] {
             if (auto* o = Open(parentRef.get(), "Prefabs/Ui_Popup/PopupShopLite"))
                 o->GetComponent<ScriptPopupShopLite>()->Link_Label(counterRef.get());
         }},
        {"패키지", [=] {
             if (auto* o = Open(parentRef.get(), "Prefabs/Ui_Popup/PopupShop"))
                 o->GetComponent<ScriptPopupShop>()->Link_fly_target(counterRef.get());
         }},
        {"인벤토리", [=] { Open(parentRef.get(), "Prefabs/Ui_Popup/PopupInven"); }},
        {"뽑기", [=] {
             if (auto* o = Open(parentRef.get(), "Prefabs/Ui_Popup/PopupGacha"))
                 o->GetComponent<ScriptPopupGacha>()->Init(STM::I().Trans("뽑기"), "normal");
         }},
        {"볼 상점", [=] { Open(parentRef.get(), "Prefabs/Ui_Popup/PopupBallShop"); }},
        {"보상", [=] {
             if (auto* o = Open(parentRef.get(), "Prefabs/Ui_Popup/PopupMoney"))
                 o->GetComponent<ScriptPopupMoney>()->Init(STM::I().Trans("보상"), "", 150, counterRef.get());
         }},
    };
    SceneObject* buttons = ui::layout::Child(root, "Buttons");
    buttons->AddComponent<UIPanel>()->SetDepth(2);
    // Six buttons go down from 380 in steps of 130 to -270; at 96 high they leave gaps of 34.
    float y = 380;
    for (const auto& [caption, open] : entries) {
        SceneObject* b = ui::layout::Child(buttons, std::string("Button ") + caption, {0, y});
        ui::layout::Sprite(b, "button_blue", 360, 96, 1, true);
        b->AddComponent<UIBoxCollider>();
        // Copies the function into the button, as the table is a local that ends with this call.
        b->AddComponent<UIButton>()->onClick.emplace_back(open);
        ui::layout::Label(ui::layout::Child(b, "Label", {0, 3}), caption, 34, Color::White(), 320, 70, 2);
        y -= 130;
    }
}

}  // namespace

void RegisterShopGallery() { engine::Scenes::Register("ShopGallery", BuildShopGallery); }
