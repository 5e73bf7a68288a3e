#pragma once
// The stand-ins' own screens (service cards, the store sheet, ad cards) lie over everything the
// program shows: a layer under the scene's UI root with a shade that takes every touch below it.
#include <string>

#include "engine/object.hpp"
#include "widgets/sprite.hpp"

namespace plugins::overlay {

// The scene's UI root, or, when the scene has none, a new one of that name.
engine::SceneObject* UiParent(const std::string& rootName);

// A layer drawn at depth over the rest of parent, shaded w × h in that colour at its centre.
engine::SceneObject* Layer(engine::SceneObject* parent, const std::string& name, int depth, widgets::Color shade,
                           int w, int h);

}  // namespace plugins::overlay
