#pragma once
// Registers the ranking, mail, options and picker popup templates under "Prefabs/Ui_Popup/" + name, so the main
// menu and the play scene's popup host open them by path. Calling it again changes nothing.
namespace menu {
void RegisterMenuPopupTemplates();
}
