#pragma once
// The shop's templates ("Prefabs/Ui_Popup/PopupShopLite" and the rest, and their row templates).
// Openers call this once before they instantiate a shop screen; a second call does nothing new.
namespace shop {
void RegisterTemplates();
}
