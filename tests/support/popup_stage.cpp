/*
 * Builds a small scene in code: a root with two child objects, each with its own panel, whose
 * depths decide which is drawn on top. The struct returned holds plain pointers and frees nothing
 * when it goes out of scope.
 */
#include "support/popup_stage.hpp"

#include "widgets/events.hpp"
#include "widgets/panel.hpp"
#include "widgets/sprite.hpp"

namespace testing_support {

PopupStage MakePopupStage() {
    using engine::SceneObject;
    PopupStage stage;
    stage.root = SceneObject::Create("UI Root");
    stage.root->AddComponent<widgets::UIRoot>();
    stage.root->AddComponent<widgets::UICamera>();
    SceneObject* background = SceneObject::Create("Background", stage.root);
    background->AddComponent<widgets::UIPanel>()->SetDepth(0);
    auto* sky = background->AddComponent<widgets::UISprite>();
    sky->SetAtlas("Common");
    sky->SetSpriteName("white");
    sky->SetDimensions(720, 1280);
    sky->SetColor(widgets::Color(0.44f, 0.66f, 0.86f, 1));
    stage.parent = SceneObject::Create("Popup Parent", stage.root);
    // Left without children, so a test can attach its screen here.
    stage.parent->AddComponent<widgets::UIPanel>()->SetDepth(10);
    return stage;
}

}  // namespace testing_support
