/*
 * Provides the object tree that on-top screens hang from: an existing or new UI root, and beneath
 * it a panel layer with a tinted cover that has a collider.
 */
#include "plugins/overlay.hpp"

#include "widgets/build.hpp"
#include "widgets/events.hpp"
#include "widgets/panel.hpp"

namespace plugins::overlay {

using engine::SceneObject;
using namespace widgets;

SceneObject* UiParent(const std::string& rootName) {
    if (UIRoot* root = UIRoot::Find()) return &root->object();
    SceneObject* parent = SceneObject::Create(rootName);
    parent->AddComponent<UIRoot>();
    parent->AddComponent<UICamera>();
    return parent;
}

SceneObject* Layer(SceneObject* parent, const std::string& name, int depth, Color shade, int w, int h) {
    SceneObject* layer = build::Child(parent, name, {0, 0});
    layer->AddComponent<UIPanel>()->SetDepth(depth);
    SceneObject* cover = build::Child(layer, "Shade", {0, 0});
    build::AtlasSprite(cover, "white", w, h, 0, false)->SetColor(shade);
    // The sprite only tints the view; the collider is there to take touches before they reach
    // widgets below.
    cover->AddComponent<UIBoxCollider>();
    return layer;
}

}  // namespace plugins::overlay
