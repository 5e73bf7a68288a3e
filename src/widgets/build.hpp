#pragma once
// Small builders for screens written in code: a placed child, an atlas sprite, a label that sizes
// itself. Templates, galleries and the stand-ins' cards all start from these.
#include <string>

#include "engine/object.hpp"
#include "widgets/label.hpp"
#include "widgets/sprite.hpp"

namespace widgets::build {

engine::SceneObject* Child(engine::SceneObject* parent, const std::string& name, Vec2 at = {});

// A sprite of the atlas (by default "Common"), sliced when asked, w × h at the given depth.
UISprite* AtlasSprite(engine::SceneObject* o, const std::string& sprite, int w, int h, int depth, bool sliced,
                      const std::string& atlas = "Common");

// A label that grows with its text; the pivot keeps the object where it was placed.
UILabel* FreeLabel(engine::SceneObject* o, const std::string& text, int size, Color color, int depth,
                   Pivot pivot = Pivot::Center);

}  // namespace widgets::build
