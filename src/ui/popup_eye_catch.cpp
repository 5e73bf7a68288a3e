#include "ui/popup_eye_catch.hpp"

#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "widgets/panel.hpp"

using engine::SceneObject;
using namespace widgets;

namespace {

constexpr float kSeconds = 0.4f;

}  // namespace

void ScriptPopupEyeCatch::Select(bool isOut) {
    m_isOut = isOut;
    if (m_frame_back) m_frame_back->SetActive(!isOut);
    if (fade_) {
        fade_->from = isOut ? 0.f : 1.f;
        fade_->to = isOut ? 1.f : 0.f;
        fade_->Sample(0, false);
    }
}

void ScriptPopupEyeCatch::Init(bool _isOut, const std::string& _moveScene) {
    Select(_isOut);
    m_moveScene = _moveScene;
}

void ScriptPopupEyeCatch::Init(bool _isOut, std::function<void()> callback) {
    Select(_isOut);
    m_callback = std::move(callback);
}

void ScriptPopupEyeCatch::Start() {
    banner_.Hide();
    if (fade_) {
        fade_->ResetToBeginning();
        fade_->PlayForward();
    }
}

void ScriptPopupEyeCatch::Update() {
    if (m_pause || (fade_ && fade_->enabled())) return;
    if (!m_moveScene.empty()) {
        // The curtain goes with the old scene.
        std::string scene = std::move(m_moveScene);
        m_moveScene.clear();
        engine::Scenes::LoadScene(scene);
        return;
    }
    if (m_callback) {
        auto action = std::move(m_callback);
        m_callback = nullptr;
        m_pause = true;
        action();
    }
    SceneObject::Destroy(&object());
}

void ScriptPopupEyeCatch::OnDestroy() { banner_.Restore(); }

SceneObject* BuildEyeCatch(SceneObject* parent) {
    SceneObject* root = SceneObject::Create("PopupEyeCatch", parent);
    // Above every popup.
    root->AddComponent<UIPanel>()->SetDepth(1000);
    auto* curtain = root->AddComponent<ScriptPopupEyeCatch>();

    SceneObject* back = ui::layout::Child(root, "FrameBack");
    ui::layout::Sprite(back, "white", ui::layout::kCoverWidth, ui::layout::kCoverHeight, 0, false)
        ->SetColor(Color::FromHex(0x000000FF));
    back->AddComponent<UIBoxCollider>();
    curtain->m_frame_back = back;

    SceneObject* sprite = ui::layout::Child(root, "Curtain");
    ui::layout::Sprite(sprite, "white", ui::layout::kCoverWidth, ui::layout::kCoverHeight, 1, false)
        ->SetColor(Color::FromHex(0x1E2430FF));
    sprite->AddComponent<UIBoxCollider>();
    curtain->m_sprite = sprite;

    auto* fade = UITweener::Begin<TweenAlpha>(root, kSeconds);
    fade->method = UITweener::Method::EaseInOut;
    fade->SetEnabled(false);
    curtain->fade_ = fade;
    curtain->Select(true);
    return root;
}

namespace ui {
void RegisterPopupEyeCatchTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupEyeCatch", BuildEyeCatch); }
}  // namespace ui
