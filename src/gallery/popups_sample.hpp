#pragma once
// "PopupsSample": the quit question, the recommended games, both pauses and the options popup,
// each opened by a button; the options open at start. The last result an opener received is
// shown at the top. A development aid, like the galleries.
void RegisterPopupsSample();
