#pragma once
// Builds the play screen's UI root (the HUD, the panels, the continue and game-over screens, the
// pause panel and the popup host) and hands back what the scene wires further.
#include "engine/object.hpp"

class PopupParent;
class ContinueUI;
class GameOverUI;
class ItemUseUI;
class UpgradeUI;
namespace widgets {
class UIWidget;
}

struct PlayHud {
    engine::SceneObject* root = nullptr;
    PopupParent* host = nullptr;
    ContinueUI* continueUI = nullptr;
    GameOverUI* gameOverUI = nullptr;
    engine::SceneObject* itemPanel = nullptr;
    ItemUseUI* itemUse = nullptr;
    engine::SceneObject* upgradePanel = nullptr;
    UpgradeUI* upgrade = nullptr;
    widgets::UIWidget* screenWidget = nullptr;
};

PlayHud BuildPlayScreen();
