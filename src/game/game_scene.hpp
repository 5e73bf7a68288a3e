#pragma once
// The play half's objects, as the "Game" scene and the main scene build them.
#include "engine/object.hpp"

class GameManager;

struct GameHalf {
    engine::SceneObject* camera = nullptr;  // the game's camera
    engine::SceneObject* world = nullptr;   // the field, the HUD labels, the background
    engine::SceneObject* uiRoot = nullptr;  // the play screen's UI root
    GameManager* manager = nullptr;
};

// The play objects; with a world root, the world objects go under it (the camera and the UI
// root stay top-level, as the main scene switches them on their own).
GameHalf BuildGameHalf(engine::SceneObject* worldRoot);
