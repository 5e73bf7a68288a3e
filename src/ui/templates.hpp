#pragma once
// Registers the templates of the common popups under "Prefabs/Ui_Popup/" + name. STM does it
// when it is made; calling it again changes nothing.
namespace ui {
void RegisterTemplates();
void RegisterPopupLoadingTemplate();
}  // namespace ui
