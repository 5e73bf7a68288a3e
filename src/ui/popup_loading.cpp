// The loading overlay "PopupLoading": a shade over the screen that swallows touches, and a
// turning spinner, until its opener destroys it.
#include "engine/world.hpp"
#include "ui/popup_layout.hpp"
#include "ui/templates.hpp"
#include "widgets/panel.hpp"
#include "widgets/tween.hpp"

using engine::SceneObject;
using namespace widgets;

namespace ui {

namespace {

SceneObject* BuildLoading(SceneObject* parent) {
    SceneObject* root = SceneObject::Create("PopupLoading", parent);
    // Above the dialogs of any screen, below the scene curtain.
    root->AddComponent<UIPanel>()->SetDepth(900);

    SceneObject* shade = layout::Child(root, "Shadow");
    layout::Sprite(shade, "white", layout::kCoverWidth, layout::kCoverHeight, 0, false)->SetColor(Color(0, 0, 0, 0.5f));
    shade->AddComponent<UIBoxCollider>();

    SceneObject* spinner = layout::Child(root, "Spinner");
    layout::Sprite(spinner, "spinner", 96, 96, 1, false);
    auto* spin = UITweener::Begin<TweenRotation>(spinner, 1.0f);
    spin->from = 0;
    spin->to = -360;
    spin->style = UITweener::Style::Loop;
    return root;
}

}  // namespace

void RegisterPopupLoadingTemplate() { engine::Templates::Register("Prefabs/Ui_Popup/PopupLoading", BuildLoading); }

}  // namespace ui
