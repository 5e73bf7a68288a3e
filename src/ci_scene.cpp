/*
 * Registers a scene builder that creates one object named "Title".
 */
#include "ci_scene.hpp"

#include "engine/engine.hpp"

void RegisterCiScene() {
    engine::Scenes::Register("CiScene", [] { engine::SceneObject::Create("Title"); });
}
