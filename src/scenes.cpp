#include "scenes.hpp"

#include "ci_scene.hpp"

void RegisterScenes() { RegisterCiScene(); }
