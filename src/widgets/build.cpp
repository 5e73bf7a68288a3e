/*
 * Shortens the setup of screens made in code: Child makes a placed object, and the other two add a
 * configured widget to an object and return it for further changes. A typical use passes Child's
 * result straight to AtlasSprite or FreeLabel.
 */
#include "widgets/build.hpp"

namespace widgets::build {

engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name, Vec2 at) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    // The place is relative to the parent, not to the screen.
    o->transform().SetLocalPosition(Vec3(at));
    return o;
}

UISprite* AtlasSprite(engine::SceneObject* o, const std::string& sprite, int w, int h, int depth, bool sliced,
                      const std::string& atlas) {
    auto* s = o->AddComponent<UISprite>();
    s->SetAtlas(atlas);
    s->SetSpriteName(sprite);
    // When not sliced, the sprite keeps the type it was created with.
    if (sliced) s->SetType(UIBasicSprite::Type::Sliced);
    s->SetDimensions(w, h);
    s->SetDepth(depth);
    return s;
}

UILabel* FreeLabel(engine::SceneObject* o, const std::string& text, int size, Color color, int depth, Pivot pivot) {
    auto* l = o->AddComponent<UILabel>();
    // A new pivot keeps the rectangle in place by moving the object; here the object's place is
    // the pivot's.
    const Vec3 at = o->transform().localPosition();
    l->SetPivot(pivot);
    o->transform().SetLocalPosition(at);
    l->SetFontSize(size);
    l->SetOverflowMethod(UILabel::Overflow::ResizeFreely);
    l->SetText(text);
    l->SetColor(color);
    l->SetDepth(depth);
    return l;
}

}  // namespace widgets::build
