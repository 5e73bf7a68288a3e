#pragma once
// "MainScene": the menu half (SceneMain and its HUD under the menu's UI root) and the play half
// (the "Game" objects), switched by the scene's SceneController.
namespace menu {
void RegisterMainScene();
}
