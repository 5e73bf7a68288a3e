#pragma once
// "SpriteGallery": every shipped sprite-animation file playing in a row of a clipping scroll
// list, titled from the lang table (Korean or English, switched by the button at the top);
// tapping a row plays its file's next animation. A development aid, like the widget gallery.
void RegisterSpriteGallery();
