#pragma once
// "ShopGallery": a development screen with one button per shop screen (item shop, three-tab
// shop, inventory, gacha, ball-skin shop, reward popup), each opened as its opener would. The
// server-fed screens ask the configured game server; without one they show its error dialogs.
void RegisterShopGallery();
