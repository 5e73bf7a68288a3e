/*
 * Registers two scenes that share one look through Screen and Button. The main scene puts a
 * SceneGame on the root, hands it the popup parent and the gem label through its fields, and lets
 * the buttons call its methods. The stage number goes from the input field to SceneGame as a scene
 * object when the button is clicked. The second scene holds no controller, just a button that
 * loads the first one again by name.
 */
#include "gallery/server_value_sample.hpp"

#include "engine/world.hpp"
#include "net/scene_game.hpp"
#include "net/script_offline_guard.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/button.hpp"
#include "widgets/events.hpp"
#include "widgets/input.hpp"
#include "widgets/panel.hpp"

using namespace widgets;
using engine::SceneObject;
namespace layout = ui::layout;

namespace {

const Color kBackground = Color::FromHex(0x24313FFF);
const Color kLightText = Color::FromHex(0xE8EEF4FF);
const Color kDarkText = Color::FromHex(0x263238FF);

// The screen: a camera, a root panel and the background with the scene's title.
SceneObject* Screen(const std::string& title) {
    SceneObject* root = SceneObject::Create("UI Root");
    root->AddComponent<UIRoot>();
    root->AddComponent<UICamera>();
    root->AddComponent<UIPanel>()->SetDepth(0);
    layout::Sprite(layout::Child(root, "Background"), "white", layout::kCoverWidth, layout::kCoverHeight, 0, false)
        ->SetColor(kBackground);
    layout::Label(layout::Child(root, "Title", {0, 520}), title, 48, kLightText, 640, 70, 2);
    return root;
}

// Returns the button's object so the caller can add more to it; the offline guard is not part of
// this helper, and a button that needs one gets it at the call.
SceneObject* Button(SceneObject* parent, const std::string& name, const std::string& caption, const std::string& sprite,
                    Vec2 at, std::function<void()> onClick) {
    SceneObject* o = layout::Child(parent, name, at);
    layout::Sprite(o, sprite, 420, 96, 3, true);
    o->AddComponent<UIBoxCollider>();
    o->AddComponent<UIButton>()->onClick.emplace_back(std::move(onClick));
    layout::Label(layout::Child(o, "Label", {0, 4}), caption, 34, Color::White(), 400, 60, 4);
    return o;
}

void BuildServerValueSample() {
    // Has to precede the guards added to the buttons below, which rely on the icon template.
    ScriptOfflineGuard::RegisterIconTemplate();
    SceneObject* root = Screen("서버 값 예제");
    auto* scene = root->AddComponent<SceneGame>();
    scene->m_PopupParent = layout::Child(root, "PopupParent");

    SceneObject* wallet = layout::Child(root, "Wallet", {0, 330});
    layout::Sprite(wallet, "panel", 360, 110, 1, true);
    layout::Sprite(layout::Child(wallet, "Gem", {-110, 0}), "icon_gem", 64, 64, 2, false);
    // The label returned here is the one SceneGame keeps, and "0" stands until something sets
    // another text.
    scene->m_Label_Gem = layout::Label(layout::Child(wallet, "Count", {40, 0}), "0", 44, kDarkText, 200, 60, 2);

    SceneObject* inputObject = layout::Child(root, "StageInput", {0, 160});
    layout::Sprite(inputObject, "input", 420, 80, 1, true);
    inputObject->AddComponent<UIBoxCollider>();
    UILabel* typed = layout::Label(layout::Child(inputObject, "Text"), "", 34, kDarkText, 380, 60, 2);
    auto* input = inputObject->AddComponent<UIInput>();
    input->label = typed;
    // Nine digits give at most 999999999, which is below 2147483647, the largest 32-bit signed
    // integer.
    input->characterLimit = 9;
    input->activeTextColor = kDarkText;
    input->caretColor = kDarkText;

    // The handlers copy these references and test the controller before calling it, since they
    // outlive this function.
    engine::Ref<SceneGame> controller = scene;
    engine::Ref<SceneObject> stageInput = inputObject;
    // The two that need the server carry the offline guard.
    Button(root, "AddGem", "보석 +10", "button_blue", {0, 20}, [controller] {
        if (controller) controller->AddGem_10();
    })->AddComponent<ScriptOfflineGuard>();
    // Passes the input's object and not its text, so nothing typed after the scene was built is
    // missed.
    Button(root, "DeathStage", "스테이지 저장", "button_green", {0, -110}, [controller, stageInput] {
        if (controller) controller->Send_Death_Stage(stageInput.get());
    })->AddComponent<ScriptOfflineGuard>();
    // Has no guard, unlike the two above, so it is not tied to the connection.
    Button(root, "AddPoint", "점수 +50", "button_red", {0, -240}, [controller] {
        if (controller) controller->AddPoint_50();
    });
}

// The way back captures nothing and loads by name, so the string must stay equal to the one used
// in RegisterServerValueSample.
void BuildGuide() {
    SceneObject* root = Screen("가이드 화면");
    Button(root, "Back", "돌아가기", "button_blue", {0, 0}, [] { engine::Scenes::LoadScene("ServerValueSample"); });
}

}  // namespace

void RegisterServerValueSample() {
    engine::Scenes::Register("ServerValueSample", BuildServerValueSample);
    // Takes the name from SceneGame itself, so the scene registered here and the constant there
    // cannot drift apart.
    engine::Scenes::Register(SceneGame::kGuideScene, BuildGuide);
}
