#pragma once
// The stage the popup tests open their screens on: a UI root with its camera, a sky-blue
// background at depth 0 (so a capture shows the popup's shade over something), and the popup
// parent panel at depth 10 above it.
#include "engine/object.hpp"

namespace testing_support {

struct PopupStage {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* parent = nullptr;
};
PopupStage MakePopupStage();

}  // namespace testing_support
