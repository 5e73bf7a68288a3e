/*
 * Asks the player for a store rating and records the answer in the local store. The three button
 * methods end in StoreAndClose, which saves a value and starts the close; the opener is told
 * through the sender and method handed to Init_Callback. The builder lays out the dialog and ties
 * its buttons to these methods by name.
 */
#include "ui/popup_five_star.hpp"

#include "app/core_links.hpp"
#include "app/g.hpp"
#include "app/settings.hpp"
#include "engine/device.hpp"
#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/play_tween.hpp"

using engine::SceneObject;
using namespace widgets;

ScriptPopupFiveStar::ScriptPopupFiveStar() {
    // These names are the strings BuildFiveStar passes to Bind, so the two places have to change
    // together.
    RegisterMethod("Button_RATING", [this](const std::vector<std::string>&) { Button_RATING(); });
    RegisterMethod("Button_AFTER", [this](const std::vector<std::string>&) { Button_AFTER(); });
    RegisterMethod("Button_NEVER", [this](const std::vector<std::string>&) { Button_NEVER(); });
}

void ScriptPopupFiveStar::Init_Callback(engine::Component* _sender, const std::string& _Ok_method,
                                        const std::string& _Ok_return) {
    m_Callback_return = _Ok_return;
    InitAfterCloseResult(_sender, _Ok_method);
}

void ScriptPopupFiveStar::StoreAndClose(const char* value) {
    if (!IsReadyTouch()) return;
    LocalStore::SAVETEXT(kKey, value);
    Close();
}

void ScriptPopupFiveStar::Button_RATING() {
    // StoreAndClose makes the same check, but too late for this button: without this one, a tap
    // while the popup is not ready would still open the store page.
    if (!IsReadyTouch()) return;
    const BuildSettings& s = G::BuildSettings();
    // The iPhone's "itms-apps" page is refused (and logged) by the opener here; the answer
    // is stored all the same.
    engine::Device::OpenURL(engine::Device::platform() == engine::RuntimePlatform::IPhonePlayer ? s.PatchUrl_APPLE()
                                                                                                 : s.PatchUrl_GOOGLE());
    StoreAndClose("end");
}

void ScriptPopupFiveStar::Button_AFTER() { StoreAndClose("0"); }

void ScriptPopupFiveStar::Button_NEVER() { StoreAndClose("end"); }

namespace ui {

namespace {

constexpr int kWidth = 600, kHeight = 520;

SceneObject* BuildFiveStar(SceneObject* parent) {
    UIPlayTween* player = nullptr;
    SceneObject* root = layout::Root("PopupFiveStar", parent, &player);
    auto* popup = root->AddComponent<ScriptPopupFiveStar>();
    // Shell ties the backdrop to Close, not to StoreAndClose, so a tap outside the frame leaves
    // the stored value as it was.
    SceneObject* body = layout::Shell(root, player, popup);
    layout::Frame(body, kWidth, kHeight);

    layout::Label(layout::Child(body, "Title", {0, 200}), "게임 평가", 40, layout::kTitleColor, kWidth - 80, 56, 3);
    SceneObject* stars = layout::Child(body, "Stars", {0, 110});
    // Centres lie at -168, -84, 0, 84 and 168; with 72-wide sprites that leaves gaps of 12.
    for (int i = 0; i < 5; ++i)
        layout::Sprite(layout::Child(stars, "Star" + std::to_string(i), {float(i - 2) * 84, 0}), "icon_star", 72, 72, 3,
                       false);
    layout::Label(layout::Child(body, "Text", {0, 20}), "게임이 재미있으셨다면 별점을 남겨 주세요!", 30,
                  layout::kTextColor, kWidth - 80, 90, 3);

    SceneObject* rate = layout::Button(body, "BtnRating", "button_blue", "평가하기", {0, -90}, 400, 84, popup);
    layout::Bind(rate, popup, "Button_RATING");
    // The lower pair spans -200 to -10 and 10 to 200, which lines its outer edges up with the
    // 400-wide rating button above.
    SceneObject* later = layout::Button(body, "BtnAfter", "button_grey", "나중에", {-105, -192}, 190, 76, popup);
    layout::Bind(later, popup, "Button_AFTER");
    SceneObject* never = layout::Button(body, "BtnNever", "button_grey", "다시 보지 않기", {105, -192}, 190, 76, popup);
    layout::Bind(never, popup, "Button_NEVER");
    return root;
}

}  // namespace

void RegisterPopupFiveStarTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupFiveStar", BuildFiveStar); }

}  // namespace ui
